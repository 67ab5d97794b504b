/*
 * Builds the location text for read errors from the stack of path segments, and rejects references
 * unless a derived context overrides that.
 */
#include "engine/core/SchemaContext.h"

namespace engine {

void ReadContext::reference(const std::string&, const std::string&, Assign) {
    fail("no reference here (references are resolved only in scene files)");
}

std::string ReadContext::path() const {
    std::string out;
    for (const auto& segment : path_) {
        // Segments "slots", "[2]" and "muzzle" join as slots[2].muzzle.
        if (!out.empty() && segment.front() != '[') out += '.';
        out += segment;
    }
    return out;
}

void ReadContext::fail(const std::string& expected) const {
    std::string where = path();
    throw FieldError(where.empty() ? expected : where + ": " + expected);
}

} // namespace engine
