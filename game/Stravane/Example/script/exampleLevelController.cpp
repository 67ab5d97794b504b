/*
 * Moves a demo level forward on messages: the schema publishes CountUp, Dead and Clear by name, so
 * senders need not know this type, and both Dead and the K key end in RestartScene.
 */
#include "game/Stravane/Example/script/exampleLevelController.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/SceneManager.h"

ENGINE_COMPONENT(Stravane::exampleLevelController);

namespace Stravane {

void exampleLevelController::describe(engine::Schema<exampleLevelController>& s) {
    s.field("count", &exampleLevelController::count)
        .field("object1", &exampleLevelController::object1)
        .field("object2", &exampleLevelController::object2)
        .field("ClearUI", &exampleLevelController::ClearUI)
        .state("cleared", [](const exampleLevelController& c) { return c.cleared(); })
        .message("CountUp", &exampleLevelController::CountUp)
        .message("Dead", &exampleLevelController::Dead)
        .message("Clear", &exampleLevelController::Clear);
}

void exampleLevelController::onUpdate() {
    if (engine::Input::getKeyDown(engine::KeyCode::K)) RestartScene();
}

void exampleLevelController::CountUp() {
    const int c = count;
    count = c + 1;
    // Tests the count from before this call: starting at 0, the third call sees c == 2 and shows
    // object1, the sixth sees c == 5 and shows object2. A scene that starts count at 1 gets both
    // one call earlier.
    if (c == 5) {
        if (object2) object2->setActive(true);
    } else if (c == 2) {
        if (object1) object1->setActive(true);
    }
}

void exampleLevelController::Dead() { RestartScene(); }

void exampleLevelController::Clear() {
    if (ClearUI) ClearUI->setActive(true);
}

void exampleLevelController::RestartScene() {
    auto& scenes = object().world().subsystem<engine::SceneManager>();
    scenes.loadScene(scenes.activeSceneIndex());
}

} // namespace Stravane
