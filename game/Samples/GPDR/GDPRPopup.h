#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"

// The consent popup: its Yes and No buttons (bound by the scene) store the answer with
// the advertising service, initialise it and open the game scene. Only the first press
// counts; it also makes every button of the popup non-interactable.
class GDPRPopup : public engine::Behaviour {
public:
    static constexpr int kGameSceneIndex = 2;

    void YesButtonPressed();
    void NoButtonPressed();

    static void describe(engine::Schema<GDPRPopup>& s);

private:
    void Answer(bool consent);

    bool answered_ = false;
};
