#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Scene;
class World;

struct SceneLoadResult {
    bool ok = false;
    std::string error;      // one line naming file, object, component, field and what was expected
    Scene* scene = nullptr; // the new scene (active) when ok
};

struct SceneLoadOptions {
    int buildIndex = -1;
    // Runs once everything is built and every value checked, before any hook of the new
    // objects runs: the place to unload the scene being replaced.
    std::function<void(Scene&)> beforeStart;
};

// Builds a scene from a scene file into a fresh Scene: its assets, its live objects (in
// file order, parents before children, every one created before any onCreate/onEnable)
// and its templates. The first fault stops the load; nothing of it stays in the world and
// no hook of it has run. On success the new scene is the active one.
class SceneLoader {
public:
    static SceneLoadResult loadFile(World& world, const std::string& path, const SceneLoadOptions& options = {});
    // `label` names the text in messages (normally its path); it also gives the scene's
    // default name (the file name without ".json").
    static SceneLoadResult loadText(World& world, std::string_view text, const std::string& label,
                                    const SceneLoadOptions& options = {});

    // The name a scene file gives its scene: its "scene" entry, else the file name
    // without ".json".
    static std::string defaultName(const std::string& path);
};

} // namespace engine
