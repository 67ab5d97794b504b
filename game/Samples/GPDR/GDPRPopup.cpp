/*
 * Turns either button press into a stored consent answer and a scene change. Both handlers end in
 * Answer, which sets the flag they test first, locks the buttons, hands the answer to the
 * advertising service and then requests the game scene.
 */
#include "game/Samples/GPDR/GDPRPopup.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/services/Advertising.h"
#include "engine/ui/Button.h"

ENGINE_COMPONENT(GDPRPopup);

void GDPRPopup::describe(engine::Schema<GDPRPopup>& s) {
    s.message("YesButtonPressed", &GDPRPopup::YesButtonPressed)
        .message("NoButtonPressed", &GDPRPopup::NoButtonPressed);
}

void GDPRPopup::YesButtonPressed() {
    if (answered_) return;
    engine::Log::log("Yes Pressed");
    Answer(true);
}

void GDPRPopup::NoButtonPressed() {
    if (answered_) return;
    engine::Log::log("No Pressed");
    Answer(false);
}

void GDPRPopup::Answer(bool consent) {
    // A double tap, or Yes then No, before the scene changes must not store two answers.
    answered_ = true;
    for (engine::Button* button : object().getComponentsInChildren<engine::Button>(true)) button->interactable = false;
    engine::Advertising& ads = engine::Advertising::current();
    // Stored before initialise runs, so the service already has an answer when it starts.
    ads.storeConsent(consent);
    ads.initialise();
    world().subsystem<engine::SceneManager>().loadScene(kGameSceneIndex);
}
