#pragma once
#include "engine/math/Color.h"

// The widgets' own look where a scene gives them no image. Tests compare drawn pixels with
// these, so the picture and its checks keep to one palette.
namespace engine::uiPalette {

inline constexpr Color kFace{0.92f, 0.92f, 0.92f, 1.0f};
inline constexpr Color kFrame{0.25f, 0.25f, 0.25f, 1.0f};
inline constexpr Color kTrack{0.35f, 0.35f, 0.35f, 1.0f};
inline constexpr Color kFilled{0.25f, 0.55f, 0.95f, 1.0f};
inline constexpr Color kKnob = kColorWhite;
inline constexpr Color kCheck{0.15f, 0.15f, 0.15f, 1.0f};
inline constexpr Color kListBack = kColorWhite;
inline constexpr Color kListChosen{0.8f, 0.88f, 1.0f, 1.0f};
inline constexpr Color kHeld{0.0f, 0.0f, 0.0f, 0.2f};
inline constexpr Color kInactive{1.0f, 1.0f, 1.0f, 0.45f};

} // namespace engine::uiPalette
