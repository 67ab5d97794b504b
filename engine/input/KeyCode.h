#pragma once
#include <optional>
#include <string_view>

#include "engine/core/Enum.h"

namespace engine {

// Keyboard keys by their position on a desktop keyboard. The names are what scene fields and
// scripted input files write ("Space", "W", "Escape", "Digit1").
ENGINE_ENUM(KeyCode,
            None,
            A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
            Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
            Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
            Up, Down, Left, Right,
            LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
            F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
            Minus, Equals, Comma, Period, Slash, Semicolon, Quote, LeftBracket, RightBracket, Backslash,
            Backquote)

// Reads a key name: the exact name first, then ignoring case; "0".."9" mean the digit keys,
// "Enter" is Return, "Esc" is Escape. None (the empty optional) for anything else.
std::optional<KeyCode> parseKeyCode(std::string_view name);

} // namespace engine
