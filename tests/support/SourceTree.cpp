/*
 * Builds source file paths without checking the disk.
 */
#include "tests/support/SourceTree.h"

#include <filesystem>

namespace test {

std::string sourcePath(const std::string& relative) {
    // An absolute `relative` replaces the root.
    return (std::filesystem::path(KORVATH_SOURCE_DIR) / relative).string();
}

} // namespace test
