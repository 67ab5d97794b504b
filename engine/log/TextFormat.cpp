/*
 * Turns booleans and numbers into text through overloads that either return a new string or append
 * to an existing one, and formats whole numbers with grouped digits. Apart from booleans, the
 * appending overloads and the floating-point ones use std::to_chars, which ignores the locale. The
 * group separator is one value shared by the whole process.
 */
#include "engine/log/TextFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Without a precision, to_chars writes the fewest digits that read back as the same value. NaN and
// infinities are spelled out first, as it would write "nan" and "inf".
template <typename T>
void appendShortest(std::string& out, T value) {
    if (std::isnan(value)) {
        out += "NaN";
    } else if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
    } else {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.append(buffer, result.ptr);
    }
}

template <typename T>
std::string shortest(T value) {
    std::string out;
    appendShortest(out, value);
    return out;
}

template <typename T>
void appendWhole(std::string& out, T value) {
    // The longest 64-bit value, "-9223372036854775808", takes 20 characters.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string& separatorStore() {
    static std::string separator = ",";
    return separator;
}
} // namespace

std::string toText(bool value) { return value ? "True" : "False"; }
std::string toText(int value) { return std::to_string(value); }
std::string toText(long value) { return std::to_string(value); }
std::string toText(long long value) { return std::to_string(value); }
std::string toText(unsigned value) { return std::to_string(value); }
std::string toText(unsigned long value) { return std::to_string(value); }
std::string toText(unsigned long long value) { return std::to_string(value); }
// A float is printed as a float, never widened first: 0.1f reads "0.1", not "0.100000001".
std::string toText(float value) { return shortest(value); }
std::string toText(double value) { return shortest(value); }

void appendText(std::string& out, bool value) { out += value ? "True" : "False"; }
void appendText(std::string& out, int value) { appendWhole(out, value); }
void appendText(std::string& out, long value) { appendWhole(out, value); }
void appendText(std::string& out, long long value) { appendWhole(out, value); }
void appendText(std::string& out, unsigned value) { appendWhole(out, value); }
void appendText(std::string& out, unsigned long value) { appendWhole(out, value); }
void appendText(std::string& out, unsigned long long value) { appendWhole(out, value); }
void appendText(std::string& out, float value) { appendShortest(out, value); }
void appendText(std::string& out, double value) { appendShortest(out, value); }

// With the default separator, 1234567.5 rounds to 1234568 and comes out as "1,234,568".
std::string formatN0(double value) {
    if (!std::isfinite(value)) return shortest(value);
    double rounded = std::round(value); // half away from zero
    bool negative = rounded < 0;
    std::string digits = shortest(std::fabs(rounded));
    // The shortest form may be an exponent: 100000 gives "1e+05", which cannot be grouped. It is
    // then written again in fixed notation, where the largest double needs 309 digits.
    if (digits.find_first_of("e.") != std::string::npos) {
        char buffer[400];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(rounded), std::chars_format::fixed, 0);
        digits.assign(buffer, r.ptr);
    }
    const std::string& sep = separatorStore();
    std::string out;
    int count = 0;
    // Builds from the last digit forwards. For 1234, a separator goes in once 4, 3 and 2 are
    // placed, just before the 1, so none ever leads the number.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0) out.insert(0, sep);
        out.insert(out.begin(), *it);
        ++count;
    }
    // -0.4 rounds to negative zero, which is not below zero, so it prints as "0" without a sign.
    if (negative && rounded != 0) out.insert(out.begin(), '-');
    return out;
}

void setGroupSeparator(std::string separator) { separatorStore() = std::move(separator); }
// Refers to the stored string itself, so a later setGroupSeparator changes what the caller sees.
const std::string& groupSeparator() { return separatorStore(); }

} // namespace engine
