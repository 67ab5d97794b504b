/*
 * Turns the game clock's time into a texture offset each frame and writes it to the shared
 * material.
 */
#include "game/Custom/Scripts/Background.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(Background);

void Background::describe(engine::Schema<Background>& s) { s.field("speed", &Background::speed); }

void Background::onUpdate() {
    // Looked up every frame: the renderer or its material may be swapped at run time.
    engine::Renderer* renderer = object().getComponent<engine::Renderer>();
    engine::Material* material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material) {
        if (!missingReported_)
            engine::Log::error("Background on " + object().name() + " needs a renderer with a material to scroll.");
        missingReported_ = true;
        return;
    }
    // Allows a new report, should the material go missing again later.
    missingReported_ = false;
    // Taken from the total time, so no error adds up over frames, and wrapped in double before
    // narrowing to float: speed 0.1 after 25 seconds gives 2.5, which wraps to 0.5.
    const float v = static_cast<float>(engine::repeat(clock().timePrecise() * static_cast<double>(speed), 1.0));
    material->setMainTextureOffset(engine::Vec2(0.0f, v));
}
