#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

// Scrolls the main texture of its renderer's shared material along v from the game clock,
// keeping the u offset the material had; disabling puts the original offset back.
class OffsetScroller : public engine::Behaviour {
public:
    float scrollSpeed = 0.0f;                // texture lengths per second
    engine::Vec2 savedOffset{0.0f};          // runtime
    engine::Ref<engine::Renderer> _renderer; // runtime

    static void describe(engine::Schema<OffsetScroller>& s);

protected:
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    engine::Material* SharedMaterial();

    bool started_ = false;
    bool missingReported_ = false;
};
