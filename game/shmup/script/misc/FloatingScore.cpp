/*
 * Shows a text for the length of its animation clip, then deactivates it and parks it under the
 * manager's holder instead of destroying it.
 */
#include "game/shmup/script/misc/FloatingScore.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/render/AnimationClip.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::FloatingScore);

namespace shmup {

void FloatingScore::describe(engine::Schema<FloatingScore>& s) {
    s.field("myText", &FloatingScore::myText).message("DestroyMe", &FloatingScore::DestroyMe);
}

void FloatingScore::onCreate() { anim = object().getComponent<engine::Animation>(); }

// The timer is set with each enable, so a text shown again runs its full clip; with no animation
// or clip the delay is 0.
void FloatingScore::onEnable() {
    float length = 0.0f;
    if (engine::Animation* player = anim.get()) {
        player->play();
        if (engine::AnimationClip* clip = player->clip.get()) length = clip->length;
    }
    invoke("DestroyMe", length);
}

void FloatingScore::SetText(const std::string& text) {
    if (engine::Text* label = myText.get()) label->text = text;
}

void FloatingScore::DestroyMe() {
    object().setActive(false);
    SceneManager* manager = SceneManager::sceneManager;
    // Without a manager or a holder the text is left with no parent.
    object().setParent(manager && manager->scoreGarbage ? &manager->scoreGarbage->object() : nullptr, false);
}

} // namespace shmup
