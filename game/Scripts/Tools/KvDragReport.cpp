/*
 * Forwards pointer drags to a method chosen by name in the scene, fetching the target anew for
 * each event.
 */
#include "game/Scripts/Tools/KvDragReport.h"

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"

ENGINE_COMPONENT(KvDragReport);

void KvDragReport::describe(engine::Schema<KvDragReport>& s) {
    s.field("messageTarget", &KvDragReport::messageTarget).field("functionName", &KvDragReport::functionName);
}

void KvDragReport::onPointerDrag(const engine::PointerEvent& event) {
    engine::Object* target = messageTarget.get();
    if (!target || functionName.empty()) {
        // A drag comes every frame the pointer moves: say it once.
        if (!warned_)
            engine::Log::warning("KvDragReport on " + object().name() + " has no messageTarget or functionName");
        // Never cleared, so a target lost after a first warning, even one since corrected, is not
        // reported again.
        warned_ = true;
        return;
    }
    target->sendMessage(functionName, event.delta, engine::SendMode::DontRequireReceiver);
}
