#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

// The consent launcher of the launch scene. With a stored consent answer it removes the
// consent canvas, initialises adverts and opens the game scene at once; without one it
// leaves the popup to ask.
class GPDRScript : public engine::Behaviour {
public:
    static constexpr int kGameSceneIndex = 2;

    engine::Ref<engine::Object> GDPRPopup;  // kept for the scene; the popup acts through its buttons
    engine::Ref<engine::Object> GPDRCanvas; // the consent canvas, holding the popup
    int coins = 0;                          // kept for the scene

    // Loads the game scene in its first step and ends at its next.
    engine::Routine LoadNextScene();

    static void describe(engine::Schema<GPDRScript>& s);

protected:
    void onStart() override;
};
