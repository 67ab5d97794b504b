// Feeds arbitrary bytes to the scene loader as a scene file. A load either fails with a
// one-line message naming the file and leaves the world as it was, or gives a scene that
// can be dumped, cloned and unloaded; anything else (a crash, a leak, a stray object) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/HandleTable.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/SceneDump.h"
#include "engine/io/SceneLoader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silenceLog();
    std::string_view text = fuzz::asText(data, size);
    std::uint32_t handlesBefore = engine::HandleTable::liveCount();
    {
        engine::World world;
        auto result = engine::SceneLoader::loadText(world, text, "fuzz.json");
        if (!result.ok) {
            if (result.error.rfind("fuzz.json:", 0) != 0 || result.error.find('\n') != std::string::npos ||
                !world.objects().empty() || !world.templates().empty() || &world.activeScene() == result.scene)
                std::abort();
        } else {
            (void)engine::SceneDump::line(world);
            for (engine::Object* t : result.scene->templates()) world.instantiate(*t);
            world.step(1.0 / 60.0);
            (void)engine::SceneDump::line(world);
            world.unloadScene(*result.scene);
        }
    }
    if (engine::HandleTable::liveCount() != handlesBefore) std::abort();
    return 0;
}
