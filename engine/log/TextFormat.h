#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Text forms the game's debug lines and labels use: True/False for bools, plain
// decimal for whole numbers, the shortest form that reads back as the same float
// for reals (0.5, 1, 0.1).
std::string toText(bool value);
std::string toText(int value);
std::string toText(long value);
std::string toText(long long value);
std::string toText(unsigned value);
std::string toText(unsigned long value);
std::string toText(unsigned long long value);
std::string toText(float value);
std::string toText(double value);
inline std::string toText(std::string_view value) { return std::string(value); }
inline std::string toText(const char* value) { return value; }
inline std::string toText(const std::string& value) { return value; }

// The "n0" number format: rounded half away from zero to a whole number, digits grouped
// by the culture's separator (",", settable; empty turns grouping off).
std::string formatN0(double value);
void setGroupSeparator(std::string separator);
const std::string& groupSeparator();

// Concatenates the text forms of its arguments: str("Setting sfx: ", 0.5f).
template <typename... Args>
std::string str(const Args&... args) {
    std::string out;
    (out += ... += toText(args));
    return out;
}

} // namespace engine
