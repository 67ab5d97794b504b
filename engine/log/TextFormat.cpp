#include "engine/log/TextFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {
template <typename T>
std::string shortest(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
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

std::string formatN0(double value) {
    if (!std::isfinite(value)) return shortest(value);
    double rounded = std::round(value); // half away from zero
    bool negative = rounded < 0;
    std::string digits = shortest(std::fabs(rounded));
    if (digits.find_first_of("e.") != std::string::npos) {
        char buffer[400];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(rounded), std::chars_format::fixed, 0);
        digits.assign(buffer, r.ptr);
    }
    const std::string& sep = separatorStore();
    std::string out;
    int count = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (count > 0 && count % 3 == 0) out.insert(0, sep);
        out.insert(out.begin(), *it);
        ++count;
    }
    if (negative && rounded != 0) out.insert(out.begin(), '-');
    return out;
}

void setGroupSeparator(std::string separator) { separatorStore() = std::move(separator); }
const std::string& groupSeparator() { return separatorStore(); }

} // namespace engine
