#pragma once

namespace engine {

class DebugDraw;

// A behaviour that draws development-editor aids derives from this as well. Each frame,
// while the development-editor flag is set, every such behaviour on an active object gets
// onDrawGizmos, and also onDrawGizmosSelected while its object (or one above it) is
// selected. Both run on disabled behaviours too, as an editor draws whatever is in the scene.
class Gizmos {
public:
    virtual ~Gizmos() = default;
    virtual void onDrawGizmos(DebugDraw& draw) { (void)draw; }
    virtual void onDrawGizmosSelected(DebugDraw& draw) { (void)draw; }
};

} // namespace engine
