#pragma once
#include "engine/core/Behaviour.h"
#include "engine/time/Routine.h"

// Gives its object back to the object pool `time` game seconds after each enabling. The wait
// belongs to the object: disabled sooner (returned early), it ends and nothing is returned;
// the next enabling waits the full time anew.
class KvDestroyTimeUp : public engine::Behaviour {
public:
    float time = 0.0f;

    static void describe(engine::Schema<KvDestroyTimeUp>& s);

protected:
    void onEnable() override;

private:
    engine::Routine TimeUp();
};
