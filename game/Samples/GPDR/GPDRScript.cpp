/*
 * Skips the consent question when an answer is already stored, whether that was yes or no, and
 * otherwise does nothing.
 */
#include "game/Samples/GPDR/GPDRScript.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/Advertising.h"

ENGINE_COMPONENT(GPDRScript);

void GPDRScript::describe(engine::Schema<GPDRScript>& s) {
    s.field("GDPRPopup", &GPDRScript::GDPRPopup)
        .field("GPDRCanvas", &GPDRScript::GPDRCanvas)
        .field("coins", &GPDRScript::coins);
}

void GPDRScript::onStart() {
    engine::Advertising& ads = engine::Advertising::current();
    if (!ads.consentStored()) return;
    if (engine::Object* canvas = GPDRCanvas.get()) world().destroy(*canvas);
    ads.initialise();
    // Comes after initialise, so the advertising service has been started before the game scene is
    // asked for.
    startRoutine(LoadNextScene());
}

engine::Routine GPDRScript::LoadNextScene() {
    world().subsystem<engine::SceneManager>().loadScene(kGameSceneIndex);
    co_await engine::nextFrame();
}
