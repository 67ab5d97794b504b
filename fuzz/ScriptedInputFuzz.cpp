// Feeds arbitrary bytes to the scripted-input reader as an input file. A load either fails
// with one line naming the file, or gives a script that plays through a few seconds of
// frames into the input state; anything else (a crash, a hang, undefined behaviour) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silenceLog();
    std::string_view text = fuzz::asText(data, size);
    engine::World world;
    world.createObject("Target");
    auto& script = world.subsystem<engine::ScriptedInput>();
    std::string error;
    if (!script.loadText(text, "fuzz.json", error)) {
        if (error.rfind("fuzz.json", 0) != 0 || error.find('\n') != std::string::npos || script.size() != 0)
            std::abort();
        return 0;
    }
    for (int i = 0; i < 240 && !world.quitRequested(); ++i) world.step(1.0 / 60.0);
    return 0;
}
