#pragma once
#include "engine/core/Enum.h"
#include "engine/render/Renderer.h"

namespace engine {

ENGINE_ENUM(MeshShape, Box, Sphere)

// A solid of a simple shape centred on its object: a box of `size`, or a sphere (an
// ellipsoid when the size differs per axis) whose diameters are `size`, in local units.
class MeshRenderer : public Renderer {
public:
    MeshShape shape = MeshShape::Box;
    Vec3 size = kVec3One;

    Bounds bounds() const override;

    static void describe(Schema<MeshRenderer>& s);
};

} // namespace engine
