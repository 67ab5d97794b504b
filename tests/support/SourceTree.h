#pragma once
#include <string>

namespace test {

// A file of the source tree (content, scripted input) by its path from the tree's root.
// The build passes the root in, so a test finds its content from any working directory.
std::string sourcePath(const std::string& relative);

} // namespace test
