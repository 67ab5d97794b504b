#pragma once
// Starts a pick-up every time its object is enabled, which is how a dropped pick-up handed
// out by the pool comes to life.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class Picker;

class KvPickerSelfInit : public engine::Behaviour {
public:
    // The pick-up to start; when empty, the Picker on this object is looked up and kept.
    engine::Ref<Picker> picker;

    static void describe(engine::Schema<KvPickerSelfInit>& s);

protected:
    void onEnable() override;
};
