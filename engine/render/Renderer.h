#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/PoseWatcher.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

// Base of everything drawn. It can be switched off without touching its object, knows
// its box in world space, and keeps the visibility state that the world updates once a
// frame after the late updates.
//
// Materials: a renderer draws its shared material (scene field "material") until code
// asks for material(), which makes the renderer's own copy once; from then on it draws
// that copy, so recolouring one object never recolours the others. A clone starts on
// the shared material again.
class Renderer : public Behaviour, private PoseWatcher {
public:
    // World-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;
    // False when there is nothing to draw (a line with fewer than two points).
    virtual bool hasGeometry() const { return true; }

    // Seen by at least one camera in the last visibility pass.
    bool isVisible() const { return visible_; }

    // The material shared with other renderers; may be null.
    Material* sharedMaterial() const { return sharedMaterial_.get(); }
    // Draws `material` from now on (shared); an own copy made before is dropped.
    void setSharedMaterial(Material* material);
    // This renderer's own copy of its shared material (a fresh white material when it
    // has none), made on the first call and returned thereafter.
    Material& material();
    bool hasOwnMaterial() const { return ownMaterial_ != nullptr; }
    // What is drawn: the own copy if there is one, else the shared material.
    Material* drawnMaterial() const { return ownMaterial_ ? ownMaterial_.get() : sharedMaterial_.get(); }

    static void describe(Schema<Renderer>& s);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The world box of a box of `size` centred on `center` in this object's local space.
    Bounds boxBounds(Vec3 center, Vec3 size) const;
    // The world box of an ellipsoid with diameters `size` centred on `center` locally.
    Bounds ellipsoidBounds(Vec3 center, Vec3 size) const;

private:
    friend class Visibility;
    void poseChanged(Transform&) override { poseStale_ = true; }
    // The transform's local-to-world matrix, rebuilt only after the pose changed.
    const Mat4& localToWorld() const;

    Ref<Material> sharedMaterial_;
    std::unique_ptr<Material> ownMaterial_;
    bool visible_ = false;
    std::uint64_t visibilitySerial_ = 0; // 0: not yet known to the visibility pass
    bool watching_ = false;              // told of pose changes (from the first activation on)
    mutable bool poseStale_ = true;
    mutable Mat4 localToWorld_{1.0f};
};

} // namespace engine
