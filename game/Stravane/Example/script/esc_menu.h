#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Stravane {

// Shows and hides a menu with the Escape key.
class esc_menu : public engine::Behaviour {
public:
    engine::Ref<engine::Object> menu;
    bool active = false;

    static void describe(engine::Schema<esc_menu>& s);

protected:
    void onUpdate() override;
};

} // namespace Stravane
