#pragma once
#include <string>

#include "engine/core/HandleTable.h"

namespace engine {

struct TypeInfo;

// A plain resource that components reference: an audio clip, an animation clip, a
// material, a font. Scenes own the assets their files declare; code may make more.
class Asset : public Handled {
public:
    ~Asset() override = default;
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& typeName() const;
    const TypeInfo* typeInfo() const { return type_; }

private:
    friend class World;
    friend class Scene;
    std::string name_;
    const TypeInfo* type_ = nullptr;
};

} // namespace engine
