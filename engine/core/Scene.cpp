/*
 * Finds what belongs to one scene: objects by scanning the world's lists for those that point back
 * here, assets in the list this scene owns.
 */
#include "engine/core/Scene.h"

#include <typeinfo>

#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {

Scene::Scene(World& world, std::string name, int buildIndex, std::string path)
    : world_(world), name_(std::move(name)), buildIndex_(buildIndex), path_(std::move(path)) {}

std::vector<Object*> Scene::rootObjects() const {
    std::vector<Object*> out;
    // Objects pending destruction are left out, so a root disappears from this result as soon as
    // it is marked.
    for (Object* o : world_.objects())
        if (o && o->scene() == this && !o->parent() && !o->isDestroyPending()) out.push_back(o);
    return out;
}

std::vector<Object*> Scene::templates() const {
    std::vector<Object*> out;
    for (Object* o : world_.templates())
        if (o && o->scene() == this && !o->parent()) out.push_back(o);
    return out;
}

Asset& Scene::addAsset(std::unique_ptr<Asset> asset) {
    // Assets made by name or by code learn their registered type here.
    Asset& made = *asset;
    if (!made.type_) made.type_ = TypeRegistry::find(typeid(made));
    assets_.push_back(std::move(asset));
    return *assets_.back();
}

Asset* Scene::findAsset(std::string_view name) const {
    // With duplicate names the asset added first wins.
    for (const auto& a : assets_)
        if (a->name() == name) return a.get();
    return nullptr;
}

} // namespace engine
