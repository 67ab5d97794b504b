/*
 * Ties the cursor to the life cycle of the menu object and loads scenes by name. Creation,
 * enabling and disabling each apply their own pair of visibility and lock fields, so the hook that
 * ran last decides the cursor. The message handlers differ only in the scene name they hand to
 * load, which finds the scene manager through the object's world.
 */
#include "game/Stravane/Example/script/mainTitle.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/SceneManager.h"

ENGINE_COMPONENT(Stravane::mainTitle);

namespace Stravane {

namespace {
void applyCursor(bool visible, engine::CursorLock lock) {
    engine::Input::setCursorVisible(visible);
    engine::Input::setCursorLock(lock);
}
void load(engine::Object& from, const char* name) { from.world().subsystem<engine::SceneManager>().loadScene(name); }
} // namespace

void mainTitle::describe(engine::Schema<mainTitle>& s) {
    s.field("inMainTitle", &mainTitle::inMainTitle)
        .field("cursorView_Create", &mainTitle::cursorView_Create)
        .field("cursorView_Enable", &mainTitle::cursorView_Enable)
        .field("cursorView_Disable", &mainTitle::cursorView_Disable)
        .field("clm_Create", &mainTitle::clm_Create)
        .field("clm_Enable", &mainTitle::clm_Enable)
        .field("clm_Disable", &mainTitle::clm_Disable)
        .message("Demo1", &mainTitle::Demo1)
        .message("Demo2", &mainTitle::Demo2)
        .message("Demo3", &mainTitle::Demo3)
        .message("Demo4", &mainTitle::Demo4)
        .message("Title", &mainTitle::Title);
}

void mainTitle::onCreate() {
    applyCursor(cursorView_Create, clm_Create);
    // Comes after the cursor call, so that a cursor state set by onDisable during the deactivation
    // is not overwritten by the creation pair.
    if (!inMainTitle) object().setActive(false);
}

void mainTitle::onEnable() { applyCursor(cursorView_Enable, clm_Enable); }

void mainTitle::onDisable() { applyCursor(cursorView_Disable, clm_Disable); }

void mainTitle::Demo1() { load(object(), "demo1"); }
void mainTitle::Demo2() { load(object(), "demo2"); }
void mainTitle::Demo3() { load(object(), "demo3"); }
void mainTitle::Demo4() { load(object(), "demo4"); }
void mainTitle::Title() { load(object(), "title"); }

} // namespace Stravane
