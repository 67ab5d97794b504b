#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"

// Scrolls the main texture of its object's shared material endlessly along v, from the
// game clock, so the backdrop stops while the clock does. Every object drawn with that
// material scrolls with it.
class Background : public engine::Behaviour {
public:
    float speed = 0.1f; // texture lengths per second

    static void describe(engine::Schema<Background>& s);

protected:
    void onUpdate() override;

private:
    bool missingReported_ = false;
};
