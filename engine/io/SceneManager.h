#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/io/SceneLoader.h"

namespace engine {

// The scene list (content/scenes.json, by build index) and scene changes. A change asked
// for during a frame happens at the end of that frame; of several in one frame the last
// one wins. A change unloads the active scene (objects kept across loads live on), then
// the new scene's objects are created; a scene that does not load leaves the old one in
// place with an error line.
class SceneManager final : public Subsystem {
public:
    explicit SceneManager(World& world);

    // After every other end-of-frame step.
    int order() const override { return 1000; }
    void frameEnd() override;

    // {"scenes": ["launch.json", ...]}, paths relative to the list.
    bool loadList(const std::string& path, std::string& error);
    void setList(std::vector<std::string> scenePaths);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    std::string scenePath(int index) const;
    std::string sceneName(int index) const;
    // The index of a scene by name, or of a file by path; -1 if it is not listed.
    int indexOf(std::string_view nameOrPath) const;

    // Scene changes at the end of the frame.
    void loadScene(int index);
    void loadScene(std::string_view name);
    bool loadPending() const { return pending_.has_value(); }

    // Scene changes at once (start-up, tools): by index, by listed name, or by file path.
    SceneLoadResult loadSceneNow(int index);
    SceneLoadResult loadSceneNow(std::string_view nameOrPath);
    SceneLoadResult loadFileNow(const std::string& path, int buildIndex = -1);

    int activeSceneIndex() const;
    const std::string& activeSceneName() const;

    // Quitting: every live behaviour's onApplicationQuit, then the run stops.
    void quit();

private:
    struct Entry {
        std::string path;
        std::string name;
    };
    std::vector<Entry> scenes_;
    std::optional<int> pending_;
};

} // namespace engine
