#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"
#include "engine/math/Math.h"

// Slides its object along world Z from where it stood before its first frame, jumping back
// after every tile length, from the game clock (it stops while the clock does).
class Done_BGScroller : public engine::Behaviour {
public:
    float scrollSpeed = 0.0f;         // world units per second
    float tileSizeZ = 0.0f;           // must be above 0
    engine::Vec3 startPosition{0.0f}; // runtime

    static void describe(engine::Schema<Done_BGScroller>& s);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    bool badTileReported_ = false;
};
