#pragma once
#include "engine/core/Subsystem.h"

namespace engine {

// Runs the main-thread queue at the start of every frame, before any onStart or update.
class ServicesSystem final : public Subsystem {
public:
    explicit ServicesSystem(World& world) : Subsystem(world) {}
    int order() const override { return -50; }
    void frameBegin() override;
};

} // namespace engine
