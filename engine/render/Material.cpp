/*
 * Keeps a material's values and looks them up by property name. The main colour has a field of its
 * own, so the colour accessors test for its name before turning to the map, while the main
 * texture's offset is an ordinary map entry. The shader is held as a name and resolved at each
 * request.
 */
#include "engine/render/Material.h"

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/render/Shader.h"

namespace engine {

ENGINE_ASSET(Material);

void Material::describe(Schema<Material>& s) {
    s.field("color", &Material::color_)
        .field("shader", &Material::shaderName_)
        .field("texture", &Material::texture_)
        .field("colors", &Material::colors_)
        .field("textureOffsets", &Material::textureOffsets_);
}

Color Material::getColor(std::string_view property) const {
    if (property == kMainColor) return color_;
    auto it = colors_.find(property);
    // A missing name and a stored clear colour read the same; hasColor tells them apart.
    return it != colors_.end() ? it->second : kColorClear;
}

void Material::setColor(std::string_view property, Color color) {
    if (property == kMainColor) {
        color_ = color;
        return;
    }
    // The map's transparent comparator lets find take the string_view directly, so a std::string
    // is built only when a new name is inserted.
    auto it = colors_.find(property);
    if (it != colors_.end())
        it->second = color;
    else
        colors_.emplace(std::string(property), color);
}

bool Material::hasColor(std::string_view property) const {
    return property == kMainColor || colors_.find(property) != colors_.end();
}

Vec2 Material::getTextureOffset(std::string_view property) const {
    auto it = textureOffsets_.find(property);
    return it != textureOffsets_.end() ? it->second : kVec2Zero;
}

void Material::setTextureOffset(std::string_view property, Vec2 offset) {
    auto it = textureOffsets_.find(property);
    if (it != textureOffsets_.end())
        it->second = offset;
    else
        textureOffsets_.emplace(std::string(property), offset);
}

const Shader* Material::shader() const { return Shader::find(shaderName_); }

void Material::setShader(const Shader* shader) {
    if (!shader) {
        Log::warning("Material \"" + name() + "\": no shader given, keeping \"" + shaderName_ + "\"");
        return;
    }
    // Only the name is kept, so shader() finds this shader again through Shader::find and not
    // through the pointer.
    shaderName_ = shader->name();
}

// Copies field by field, so a property added to the class must be added here too or clones fall
// back to its default. The caller owns the result.
std::unique_ptr<Material> Material::clone() const {
    auto copy = std::make_unique<Material>();
    // The suffix accumulates: cloning "Red (Instance)" gives "Red (Instance) (Instance)".
    copy->setName(name() + " (Instance)");
    copy->color_ = color_;
    copy->shaderName_ = shaderName_;
    copy->texture_ = texture_;
    copy->colors_ = colors_;
    copy->textureOffsets_ = textureOffsets_;
    return copy;
}

} // namespace engine
