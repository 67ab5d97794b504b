#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

// Relays the drags of its object: each drag's movement since the previous frame is passed to
// the method named `functionName` on `messageTarget`, by name, no receiver required.
class KvDragReport : public engine::Behaviour, public engine::PointerHandler {
public:
    engine::Ref<engine::Object> messageTarget;
    std::string functionName;

    void onPointerDrag(const engine::PointerEvent& event) override;

    static void describe(engine::Schema<KvDragReport>& s);

private:
    bool warned_ = false;
};
