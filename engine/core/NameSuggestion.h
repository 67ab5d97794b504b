#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// "Did you mean" for names typed into content (component types, field names): the known
// name closest to a mistyped one. A name that differs only in case, or that is the known
// name without its namespace ("Bullet" for "shmup::Bullet"), comes first; then one a few
// edits away (a letter missing, extra, wrong or two swapped). Empty when none is close.
std::string closestName(std::string_view typed, const std::vector<std::string_view>& known);

// ", did you mean \"KvRotate\"?" for the closest name, else nothing.
std::string didYouMean(std::string_view typed, const std::vector<std::string_view>& known);

} // namespace engine
