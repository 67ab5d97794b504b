#pragma once
// What every fuzz target does first with an input.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// Silences the log for the rest of the process (once, at the first input): fuzzed files are
// refused with messages millions of times over.
void silenceLog();

// The input's bytes as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
