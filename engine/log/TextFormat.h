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

// Appends the text form of a value, through no string of its own.
void appendText(std::string& out, bool value);
void appendText(std::string& out, int value);
void appendText(std::string& out, long value);
void appendText(std::string& out, long long value);
void appendText(std::string& out, unsigned value);
void appendText(std::string& out, unsigned long value);
void appendText(std::string& out, unsigned long long value);
void appendText(std::string& out, float value);
void appendText(std::string& out, double value);
inline void appendText(std::string& out, std::string_view value) { out += value; }
inline void appendText(std::string& out, const char* value) { out += value; }
inline void appendText(std::string& out, const std::string& value) { out += value; }

// Concatenates the text forms of its arguments: str("Setting sfx: ", 0.5f).
template <typename... Args>
std::string str(const Args&... args) {
    std::string out;
    (appendText(out, args), ...);
    return out;
}

// The same into a caller's string (cleared first), whose room is kept: a line written
// every so often takes nothing from the heap once it has grown to its length.
template <typename... Args>
void strInto(std::string& out, const Args&... args) {
    out.clear();
    (appendText(out, args), ...);
}

} // namespace engine
