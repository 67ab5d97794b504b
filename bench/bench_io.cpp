// Listing scenes: SceneManager::loadList over the content's own scene list (run from the
// source folder), and over a list of large scene files, each naming its scene first and
// then holding many objects, where reading a file only as far as its name pays.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/log/SilentSink.h"

namespace {

namespace fs = std::filesystem;

void listScenes(benchmark::State& state, const std::string& list) {
    engine::Log::clearSinks();
    engine::Log::addSink(std::make_shared<engine::SilentSink>());
    engine::World world;
    auto& scenes = world.subsystem<engine::SceneManager>();
    for (auto _ : state) {
        std::string error;
        if (!scenes.loadList(list, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(scenes.sceneName(scenes.sceneCount() - 1));
    }
    state.SetItemsProcessed(state.iterations() * scenes.sceneCount());
}

void contentList(benchmark::State& state) { listScenes(state, "content/scenes.json"); }
BENCHMARK(contentList)->Unit(benchmark::kMicrosecond);

// Ten scene files of `objects` objects each, in a folder of their own for this process.
class LargeScenes {
public:
    explicit LargeScenes(int objects) {
        folder_ = fs::temp_directory_path() / ("korvath-bench-io-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(objects));
        fs::create_directories(folder_);
        std::string names;
        for (int i = 0; i < 10; ++i) {
            const std::string file = "scene" + std::to_string(i) + ".json";
            std::ofstream out(folder_ / file);
            out << "{\n  \"scene\": \"large" << i << "\",\n  \"objects\": [\n";
            for (int k = 0; k < objects; ++k)
                out << (k ? ",\n" : "") << R"(    {"id": "o)" << k
                    << R"(", "position": [1.5, 0, -2.25], "components": [{"type": "Nothing", "value": 12}]})";
            out << "\n  ]\n}\n";
            names += (i ? ", \"" : "\"") + file + "\"";
        }
        std::ofstream(folder_ / "scenes.json") << "{\"scenes\": [" << names << "]}\n";
    }
    ~LargeScenes() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string list() const { return (folder_ / "scenes.json").string(); }

private:
    fs::path folder_;
};

void largeSceneList(benchmark::State& state) {
    LargeScenes files(static_cast<int>(state.range(0)));
    listScenes(state, files.list());
}
BENCHMARK(largeSceneList)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
