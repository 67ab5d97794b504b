/*
 * Adds the silent sink from a function-local static's initialiser, so later calls do nothing.
 */
#include "fuzz/FuzzInput.h"

#include <memory>

#include "engine/log/Log.h"
#include "engine/log/SilentSink.h"

namespace fuzz {

void silenceLog() {
    static const bool silenced = [] {
        engine::Log::addSink(std::make_shared<engine::SilentSink>());
        return true;
    }();
    (void)silenced;
}

} // namespace fuzz
