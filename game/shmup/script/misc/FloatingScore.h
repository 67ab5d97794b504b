#pragma once
// One floating text shown where points or bonus seconds were earned; it plays its default
// clip when shown and goes back to the stage manager's holder when the clip is over.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/render/Animation.h"
#include "engine/ui/Text.h"

namespace shmup {

class FloatingScore : public engine::Behaviour {
public:
    engine::Ref<engine::Text> myText;
    engine::Ref<engine::Animation> anim;

    void SetText(const std::string& text);
    void DestroyMe();

    static void describe(engine::Schema<FloatingScore>& s);

protected:
    void onCreate() override;
    void onEnable() override;
};

} // namespace shmup
