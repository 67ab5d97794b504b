#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// "line L, column C" of the byte where nlohmann's parser stopped (its byte counts from 1).
std::string jsonErrorPosition(std::string_view text, std::size_t byte);
// The reason in a parse error's message, without nlohmann's own prefix and position.
std::string jsonErrorReason(const std::string& what);

} // namespace engine
