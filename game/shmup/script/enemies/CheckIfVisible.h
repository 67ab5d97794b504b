#pragma once
// Keeps the listed behaviours on only while this object's renderer is seen by a camera.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"

class CheckIfVisible : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Behaviour>> components;

    void onBecameVisible() override;
    void onBecameInvisible() override;

    static void describe(engine::Schema<CheckIfVisible>& s);

protected:
    void onCreate() override;

private:
    void switchAll(bool on);
};
