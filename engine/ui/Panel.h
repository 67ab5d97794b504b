#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Schema.h"

namespace engine {

ENGINE_ENUM(PanelState, Closed, Opening, Open, Closing)

// A screen of widgets that a panel switcher shows and hides. Opening activates the object
// at once and plays the in-animation for openDuration; closing plays the out-animation for
// closeDuration and deactivates the object at its end. Both run on real time, so panels
// work while the game clock is stopped; a duration of 0 or less acts at once. The animation
// is the panel's visibility going from 0 to 1 and back (a renderer may fade or slide by it).
// Opening a closing panel turns it round from where it is, and the other way round.
//
// The state is the switcher's view of the panel. Plain activation does not change it, but
// open() always activates the object again, even when the panel counts as open already.
// A panel whose object is active when it is first created counts as open.
class Panel : public Behaviour {
public:
    float openDuration = 0.0f;
    float closeDuration = 0.0f;

    PanelState state() const { return state_; }
    bool isOpen() const { return state_ == PanelState::Opening || state_ == PanelState::Open; }
    float visibility() const { return visibility_; }

    void open();
    void close();

    // The widget system: moves the animation on; false once it has ended.
    bool advance(double realDelta);

    static void describe(Schema<Panel>& s);

protected:
    void onCreate() override;

private:
    void finishClose();

    PanelState state_ = PanelState::Closed;
    float visibility_ = 0.0f;
};

} // namespace engine
