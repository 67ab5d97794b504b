/*
 * Remembers the material's texture offset at the start, overwrites its v part each frame from the
 * game clock, and writes the remembered offset back when disabled.
 */
#include "game/Custom/Scripts/OffsetScroller.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(OffsetScroller);

void OffsetScroller::describe(engine::Schema<OffsetScroller>& s) {
    s.field("scrollSpeed", &OffsetScroller::scrollSpeed);
}

void OffsetScroller::onStart() {
    _renderer = object().getComponent<engine::Renderer>();
    // Must be read before the first update, which overwrites the offset on the shared material.
    if (engine::Material* material = SharedMaterial()) savedOffset = material->mainTextureOffset();
    started_ = true;
}

// Looks the material up at each call and reports a missing one once in the component's life, as
// the flag is not cleared.
engine::Material* OffsetScroller::SharedMaterial() {
    engine::Renderer* renderer = _renderer.get();
    engine::Material* material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material) {
        if (!missingReported_)
            engine::Log::error("OffsetScroller on " + object().name() + " needs a renderer with a material to scroll.");
        missingReported_ = true;
    }
    return material;
}

void OffsetScroller::onUpdate() {
    engine::Material* material = SharedMaterial();
    if (!material) return;
    // Time 15 at speed 0.1 gives 1.5, wrapped to 0.5. The saved v is not added in.
    const double v = engine::repeat(clock().timePrecise() * static_cast<double>(scrollSpeed), 1.0);
    material->setMainTextureOffset(engine::Vec2(savedOffset.x, static_cast<float>(v)));
}

void OffsetScroller::onDisable() {
    // Before the first frame there is no offset of ours to take back.
    if (!started_) return;
    // The material is shared, so without this the other objects drawn with it would keep the last
    // scrolled offset.
    if (engine::Material* material = SharedMaterial()) material->setMainTextureOffset(savedOffset);
}
