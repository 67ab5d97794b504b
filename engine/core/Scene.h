#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class Object;
class World;

// A loaded scene: its name and build index, and the assets its file declared. Objects
// point at the scene they belong to; the world owns both.
class Scene {
public:
    Scene(World& world, std::string name, int buildIndex, std::string path);

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& path() const { return path_; }
    bool isLoaded() const { return loaded_; }

    std::vector<Object*> rootObjects() const;
    std::vector<Object*> templates() const;

    Asset& addAsset(std::unique_ptr<Asset> asset);
    Asset* findAsset(std::string_view name) const;
    const std::vector<std::unique_ptr<Asset>>& assets() const { return assets_; }

private:
    friend class World;
    World& world_;
    std::string name_;
    int buildIndex_;
    std::string path_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<Asset>> assets_;
};

} // namespace engine
