#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"
#include "engine/time/Routine.h"

// Thins a line from `startWidth` by `speed` per game second, from each enabling until the
// width reaches `endWidth` (the last width set is at or just below it).
class KvLRDecreaseWidth : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    float startWidth = 0.0f;
    float speed = 0.0f;
    float endWidth = 0.0f;

    float mWidth = 0.0f; // runtime: the current width

    static void describe(engine::Schema<KvLRDecreaseWidth>& s);

protected:
    void onEnable() override;

private:
    engine::Routine DecreaseWidth();
};
