/*
 * Narrows a line frame by frame in a routine that each enabling starts from the full width.
 */
#include "game/Scripts/Tools/KvLRDecreaseWidth.h"

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(KvLRDecreaseWidth);

void KvLRDecreaseWidth::describe(engine::Schema<KvLRDecreaseWidth>& s) {
    s.field("lineRenderer", &KvLRDecreaseWidth::lineRenderer)
        .field("startWidth", &KvLRDecreaseWidth::startWidth)
        .field("speed", &KvLRDecreaseWidth::speed)
        .field("endWidth", &KvLRDecreaseWidth::endWidth);
}

void KvLRDecreaseWidth::onEnable() {
    mWidth = startWidth;
    if (!lineRenderer) {
        engine::Log::error("Not LineRenderer");
        return;
    }
    startRoutine(DecreaseWidth());
}

engine::Routine KvLRDecreaseWidth::DecreaseWidth() {
    for (;;) {
        engine::LineRenderer* line = lineRenderer.get();
        if (!line) co_return; // the line was destroyed under us
        mWidth -= speed * clock().deltaTime();
        line->startWidth = mWidth;
        line->endWidth = mWidth;
        // Tested after the width is written, so the last step may pass the end: from 0.25 with a
        // step of 0.1 and endWidth 0.2, the line stays at 0.15.
        if (endWidth >= mWidth) co_return;
        co_await engine::nextFrame();
    }
}
