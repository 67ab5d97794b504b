#pragma once
// The on-screen fire button: held while the pointer that pressed it stays down.
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/PointerHandler.h"

class TouchFire : public engine::Behaviour, public engine::PointerHandler {
public:
    bool touched = false;
    int pointerID = -1;
    bool canFire = false;

    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    bool CanFire() const { return canFire; }

    static void describe(engine::Schema<TouchFire>& s);

protected:
    void onCreate() override;
};
