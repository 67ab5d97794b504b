#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Schema.h"
#include "engine/math/Math.h"
#include "engine/render/MapCodec.h"

namespace engine {

class Shader;

// How a surface is drawn: a shader by name, a main colour, named colour properties
// ("_EmissionColor") and named texture offsets ("_MainTex"). Renderers share a material
// until one asks for its own copy, so changing a shared material changes every object
// drawn with it.
//
// Scene fields: "color" [r, g, b, a], "shader" (name), "texture" (image file),
// "colors" {"name": [r, g, b, a]}, "textureOffsets" {"name": [x, y]}. The main colour is
// written as "color", not as a "_Color" entry of "colors".
class Material final : public Asset {
public:
    // The main colour is also the colour property "_Color".
    static constexpr std::string_view kMainColor = "_Color";
    // The main texture's property; its offset is the main texture offset.
    static constexpr std::string_view kMainTexture = "_MainTex";

    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

    // Named colours. An unknown name reads as (0, 0, 0, 0).
    Color getColor(std::string_view property) const;
    void setColor(std::string_view property, Color color);
    bool hasColor(std::string_view property) const;

    // Named texture offsets. An unknown name reads as (0, 0).
    Vec2 getTextureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, Vec2 offset);
    Vec2 mainTextureOffset() const { return getTextureOffset(kMainTexture); }
    void setMainTextureOffset(Vec2 offset) { setTextureOffset(kMainTexture, offset); }

    const std::string& texture() const { return texture_; }
    void setTexture(std::string imageFile) { texture_ = std::move(imageFile); }

    // The shader named by the material; nullptr when the name is not a known shader.
    const Shader* shader() const;
    const std::string& shaderName() const { return shaderName_; }
    // Changes the shader only; every property keeps its value. A null shader is refused
    // with a warning.
    void setShader(const Shader* shader);

    // A copy with every property and the name "<name> (Instance)".
    std::unique_ptr<Material> clone() const;

    static void describe(Schema<Material>& s);

private:
    using ColorMap = std::map<std::string, Color, std::less<>>;
    using OffsetMap = std::map<std::string, Vec2, std::less<>>;

    Color color_ = kColorWhite;
    std::string shaderName_ = "Standard";
    std::string texture_;
    ColorMap colors_;
    OffsetMap textureOffsets_;
};

} // namespace engine
