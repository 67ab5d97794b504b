/*
 * Describes the scene fields of a box or sphere renderer and gives spheres the tighter ellipsoid
 * fit for their world box.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_COMPONENT(MeshRenderer);

void MeshRenderer::describe(Schema<MeshRenderer>& s) {
    s.base<Renderer>();
    s.field("shape", &MeshRenderer::shape).field("size", &MeshRenderer::size);
}

Bounds MeshRenderer::bounds() const {
    return shape == MeshShape::Sphere ? ellipsoidBounds(kVec3Zero, size) : boxBounds(kVec3Zero, size);
}

} // namespace engine
