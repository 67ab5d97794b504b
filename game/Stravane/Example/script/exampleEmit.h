#pragma once
#include "engine/core/Behaviour.h"

namespace Stravane {

// A plain emitter on a timer: `count` particles on emitter `number` every `repeatTimer` seconds,
// the first in its first frame.
class exampleEmit : public engine::Behaviour {
public:
    int number = 0;
    int count = 0;
    float repeatTimer = 0.0f;
    float timerCount = 0.0f;

    void SetRepeatTime(float c);
    void SetCount(float c);
    void Shot();

    static void describe(engine::Schema<exampleEmit>& s);

protected:
    void onUpdate() override;
};

} // namespace Stravane
