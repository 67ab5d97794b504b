/*
 * Describes a sprite's scene fields and derives its world box from its size.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_COMPONENT(SpriteRenderer);

void SpriteRenderer::describe(Schema<SpriteRenderer>& s) {
    s.base<Renderer>();
    s.field("sprite", &SpriteRenderer::sprite)
        .field("size", &SpriteRenderer::size)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
}

// Depth is zero in local z; once the object is rotated, the box still gets reach along the world
// axes it leans into.
Bounds SpriteRenderer::bounds() const { return boxBounds(kVec3Zero, Vec3(size, 0.0f)); }

} // namespace engine
