/*
 * Holds an ordered list of scene files and swaps the active scene for one of them, or for a file
 * outside the list. Both loadScene overloads only note an index in pending_; frameEnd takes it out
 * and loads it through the immediate path, where loadSceneNow settles on a file and loadFileNow
 * hands it to SceneLoader. Unloading the old scene travels along as the beforeStart callback, so
 * the loader decides when it happens. The deferred route reports failures to the log, the
 * immediate one in its result.
 */
#include "engine/io/SceneManager.h"

#include <filesystem>

#include "engine/core/Scene.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/io/JsonFile.h"
#include "engine/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// equivalent needs both files on disk and also sees through links; the error code turns a missing
// file into false instead of an exception. The canonical comparison then settles paths that don't
// exist, so "a/../b.json" still matches "b.json".
bool samePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}
} // namespace

SceneManager::SceneManager(World& world) : Subsystem(world) {}

// Entries are gathered in a local vector and handed to setList only after the last one passes, so
// a bad file leaves the current list as it was. error is written only on failure.
bool SceneManager::loadList(const std::string& path, std::string& error) {
    static constexpr JsonLimits kSceneList{"scene list", 4u << 20, true};
    JsonFile file = JsonFile::read(path, kSceneList);
    if (!file.ok()) {
        error = file.error;
        return false;
    }
    const Json& root = file.root;
    if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array()) {
        error = JsonFile::message(path, file.lineOf(root), 0, "expected {\"scenes\": [scene file, ...]}");
        return false;
    }
    fs::path base = fs::path(path).parent_path();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < root["scenes"].size(); ++i) {
        const Json& entry = root["scenes"][i];
        if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) {
            // The line given is that of the whole array, so the message carries the entry's index
            // to tell which one is wrong.
            error = JsonFile::message(path, file.lineOf(root["scenes"]), 0,
                                      "scenes[" + std::to_string(i) + "]: expected a scene file path, got " +
                                          codec::kindOf(entry));
            return false;
        }
        // With the list at "content/scenes.json", the entry "x/../launch.json" becomes
        // "content/launch.json". An absolute entry replaces the base. Normalising is purely
        // textual and needs no file.
        paths.push_back((base / entry.get<std::string>()).lexically_normal().string());
    }
    setList(std::move(paths));
    return true;
}

void SceneManager::setList(std::vector<std::string> scenePaths) {
    scenes_.clear();
    for (auto& p : scenePaths) {
        // Has to come before the push below, which moves p away.
        std::string name = SceneLoader::defaultName(p);
        scenes_.push_back({std::move(p), std::move(name)});
    }
}

std::string SceneManager::scenePath(int index) const {
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)].path : std::string();
}

std::string SceneManager::sceneName(int index) const {
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)].name : std::string();
}

// Names are tried over the whole list before any path, so a name match at index 5 beats a path
// match at index 0. Among duplicates the lowest index wins.
int SceneManager::indexOf(std::string_view nameOrPath) const {
    for (int i = 0; i < sceneCount(); ++i)
        if (scenes_[static_cast<std::size_t>(i)].name == nameOrPath) return i;
    std::string asPath(nameOrPath);
    for (int i = 0; i < sceneCount(); ++i)
        if (samePath(scenes_[static_cast<std::size_t>(i)].path, asPath)) return i;
    return -1;
}

// A rejected index leaves an earlier pending request standing.
void SceneManager::loadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        Log::error("Scene " + std::to_string(index) + " is not in the scene list (" + std::to_string(sceneCount()) +
                   " scenes)");
        return;
    }
    pending_ = index;
}

void SceneManager::loadScene(std::string_view name) {
    int index = indexOf(name);
    if (index < 0) {
        Log::error("Scene '" + std::string(name) + "' is not in the scene list");
        return;
    }
    pending_ = index;
}

void SceneManager::frameEnd() {
    if (!pending_) return;
    int index = *pending_;
    // Cleared before loading, so a request made while the new scene starts is kept for the next
    // frame end. It also means a quit drops the request.
    pending_.reset();
    if (world().quitRequested()) return;
    SceneLoadResult result = loadSceneNow(index);
    // A scene change asked for during play shows in the log, so a run's log tells which
    // scenes it went through.
    if (result.ok) Log::log("Scene '" + sceneName(index) + "' loaded");
    else Log::error(result.error);
}

SceneLoadResult SceneManager::loadSceneNow(int index) {
    if (index < 0 || index >= sceneCount())
        return {false, "Scene " + std::to_string(index) + " is not in the scene list", nullptr};
    // Passing the index on keeps the build index asked for even when the same file is listed
    // twice; a lookup by path would give the first.
    return loadFileNow(scenePath(index), index);
}

SceneLoadResult SceneManager::loadSceneNow(std::string_view nameOrPath) {
    int index = indexOf(nameOrPath);
    if (index >= 0) return loadSceneNow(index);
    std::error_code ec;
    std::string path(nameOrPath);
    if (fs::is_regular_file(path, ec)) return loadFileNow(path);
    return {false, "Scene '" + path + "' is neither in the scene list nor a scene file", nullptr};
}

SceneLoadResult SceneManager::loadFileNow(const std::string& path, int buildIndex) {
    if (buildIndex < 0) buildIndex = indexOf(path);
    World& w = world();
    // Fetched before the load, because the loader makes the new scene the active one.
    Scene* old = &w.activeScene();
    SceneLoadOptions options;
    options.buildIndex = buildIndex;
    // The old scene goes only once the new one is known to be good.
    options.beforeStart = [&w, old](Scene&) {
        w.unloadScene(*old);
        w.clock().markSceneLoaded();
    };
    return SceneLoader::loadFile(w, path, options);
}

int SceneManager::activeSceneIndex() const { return world().activeScene().buildIndex(); }

const std::string& SceneManager::activeSceneName() const {
    return world().activeScene().name();
}

void SceneManager::quit() { world().quit(); }

} // namespace engine
