#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonFile;
class Scene;
class World;

struct SceneLoadResult {
    SceneLoadResult() = default;
    SceneLoadResult(bool loaded, std::string message, Scene* made, std::vector<std::string> found = {})
        : ok(loaded), error(std::move(message)), scene(made), faults(std::move(found)) {}

    bool ok = false;
    std::string error;      // one line naming file, object, component, field and what was expected
    Scene* scene = nullptr; // the new scene (active) when ok
    // With checkOnly: every fault found in the file's entries, in file order (the first is
    // `error`); empty when the file itself cannot be read or parsed.
    std::vector<std::string> faults;
};

struct SceneLoadOptions {
    int buildIndex = -1;
    // Runs once everything is built and every value checked, before any hook of the new
    // objects runs: the place to unload the scene being replaced.
    std::function<void(Scene&)> beforeStart;
    // Checks the file and keeps nothing of it: a fault does not stop the load, every one is
    // reported (in `faults`), and the scene is taken away again, sound or not, before any hook
    // of it runs.
    bool checkOnly = false;
};

// Builds a scene from a scene file into a fresh Scene: its assets, its live objects (in
// file order, parents before children, every one created before any onCreate/onEnable)
// and its templates. The first fault stops the load; nothing of it stays in the world and
// no hook of it has run. On success the new scene is the active one. Errors read
// "file:line: where: what", the line being that of the entry at fault.
class SceneLoader {
public:
    static SceneLoadResult loadFile(World& world, const std::string& path, const SceneLoadOptions& options = {});
    // `label` names the text in messages (normally its path); it also gives the scene's
    // default name (the file name without ".json").
    static SceneLoadResult loadText(World& world, std::string_view text, const std::string& label,
                                    const SceneLoadOptions& options = {});

    // The name a scene file gives its scene: its "scene" entry, else the file name
    // without ".json". The file is read only as far as that entry.
    static std::string defaultName(const std::string& path);

private:
    static SceneLoadResult load(World& world, const JsonFile& file, const std::string& label,
                                const SceneLoadOptions& options);
};

} // namespace engine
