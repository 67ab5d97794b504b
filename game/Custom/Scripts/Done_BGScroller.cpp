/*
 * Places its object each frame at the start position plus a wrapped distance along z. The start is
 * recorded once in onStart(), and every update counts from it, not from the last position.
 */
#include "game/Custom/Scripts/Done_BGScroller.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(Done_BGScroller);

void Done_BGScroller::describe(engine::Schema<Done_BGScroller>& s) {
    s.field("scrollSpeed", &Done_BGScroller::scrollSpeed).field("tileSizeZ", &Done_BGScroller::tileSizeZ);
}

void Done_BGScroller::onStart() { startPosition = transform().position(); }

void Done_BGScroller::onUpdate() {
    // Written as a negated comparison so that a tile length that is not a number is refused too.
    if (!(tileSizeZ > 0.0f)) {
        // No tile length to wrap at: the backdrop stands where it started.
        if (!badTileReported_)
            engine::Log::error(engine::str("Done_BGScroller on ", object().name(), ": tileSizeZ must be above 0, not ",
                                           tileSizeZ, "."));
        badTileReported_ = true;
        transform().setPosition(startPosition);
        return;
    }
    badTileReported_ = false;
    // With speed 2, tile length 30 and 20 seconds on the clock, 40 wraps to 10 units from the
    // start.
    const double z = engine::repeat(clock().timePrecise() * static_cast<double>(scrollSpeed),
                                    static_cast<double>(tileSizeZ));
    transform().setPosition(startPosition + engine::Vec3(0.0f, 0.0f, static_cast<float>(z)));
}
