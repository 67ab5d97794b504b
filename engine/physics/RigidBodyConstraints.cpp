/*
 * Puts the two per-axis freeze arrays into the type's schema, each under the name of its member.
 */
#include "engine/physics/RigidBodyConstraints.h"

#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_RECORD(RigidBodyConstraints);

void RigidBodyConstraints::describe(Schema<RigidBodyConstraints>& s) {
    s.field("freezePosition", &RigidBodyConstraints::freezePosition)
        .field("freezeRotation", &RigidBodyConstraints::freezeRotation);
}

} // namespace engine
