#pragma once
#include "engine/core/Behaviour.h"
#include "engine/input/CursorLock.h"

namespace Stravane {

// The title menu: sets the cursor as it is created, shown and hidden, and opens the four
// demonstration scenes (and, from a demo's menu, the title again). Outside the title scene
// it hides itself at once (an in-game menu).
class mainTitle : public engine::Behaviour {
public:
    bool inMainTitle = false;
    bool cursorView_Create = false;
    bool cursorView_Enable = true;
    bool cursorView_Disable = false;
    engine::CursorLock clm_Create = engine::CursorLock::Locked;
    engine::CursorLock clm_Enable = engine::CursorLock::Free;
    engine::CursorLock clm_Disable = engine::CursorLock::Locked;

    void Demo1();
    void Demo2();
    void Demo3();
    void Demo4();
    // The way back from a demo's menu to the title scene.
    void Title();

    static void describe(engine::Schema<mainTitle>& s);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace Stravane
