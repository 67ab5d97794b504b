/*
 * Collects reset functions and runs them in the order added; the list is made on first use, so
 * static initialisers can add to it.
 */
#include "engine/core/ProcessReset.h"

#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
} // namespace

void ProcessReset::add(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void ProcessReset::runAll() {
    for (auto& r : resets()) r();
}

} // namespace engine
