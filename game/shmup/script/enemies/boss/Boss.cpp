/*
 * Drives a boss fight as a chain of stages: ActivateMe starts the intro, then each tactic plays an
 * optional transformation clip before its looping animation and its elements begin. Stages that
 * wait for a clip are scheduled by message name with the clip's length as the delay. Damage lowers
 * a shared pool of hit points summed from the elements, and either that pool or the count of
 * elements left moves currentTactic on. Death cancels the pending stages, plays the last clip and
 * hands the win to the scene manager. ResetMe puts the boss back to wait for another ActivateMe.
 */
#include "game/shmup/script/enemies/boss/Boss.h"

#include <algorithm>

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::Boss);
ENGINE_RECORD(shmup::Boss::tactic);
ENGINE_RECORD(shmup::Boss::damageFx);

namespace shmup {

void Boss::tactic::describe(engine::Schema<tactic>& s) {
    s.field("hpTrigger", &tactic::hpTrigger)
        .field("transformationAnim", &tactic::transformationAnim)
        .field("tacticAnimTransitionDuration", &tactic::tacticAnimTransitionDuration)
        .field("tacticAnim", &tactic::tacticAnim)
        .field("bossElements", &tactic::bossElements);
}

void Boss::damageFx::describe(engine::Schema<damageFx>& s) {
    s.field("hpTrigger", &damageFx::hpTrigger).field("triggred", &damageFx::triggred).field("objFx", &damageFx::objFx);
}

void Boss::describe(engine::Schema<Boss>& s) {
    s.base<Enemy>()
        .field("bossName", &Boss::bossName)
        .field("bossNameText", &Boss::bossNameText)
        .field("secondaryAnim", &Boss::secondaryAnim)
        .field("introAnimation", &Boss::introAnimation)
        .field("dieAnimation", &Boss::dieAnimation)
        .field("nextTacticTrigger", &Boss::nextTacticTrigger)
        .field("bossElementsToDamageInThisTactic", &Boss::bossElementsToDamageInThisTactic)
        .field("tactics", &Boss::tactics)
        .field("currentTactic", &Boss::currentTactic)
        .field("damageFxs", &Boss::damageFxs)
        .field("tranformationIsPlaying", &Boss::tranformationIsPlaying)
        .field("anim", &Boss::anim)
        .field("startPosition", &Boss::startPosition)
        .field("movableElements", &Boss::movableElements)
        .field("originalPositions", &Boss::originalPositions)
        .field("originalRotations", &Boss::originalRotations)
        .field("hpSlider", &Boss::hpSlider)
        .field("hpGui", &Boss::hpGui)
        .message("ActivateMe", &Boss::ActivateMe)
        .message("PlayIntro", &Boss::PlayIntro)
        .message("PlayTransformationAnim", &Boss::PlayTransformationAnim)
        .message("EndTranformation", &Boss::EndTranformation)
        .message("ActivateCurrentTactic", &Boss::ActivateCurrentTactic)
        .message("CheckIfChangeTactic", &Boss::CheckIfChangeTactic)
        .message("FxCheck", &Boss::FxCheck)
        .message("PlayDie", &Boss::PlayDie)
        .message("ResetMe", &Boss::ResetMe);
}

// Gives null for an index outside the list, which also covers a boss with no tactics, so callers
// test the result before use.
Boss::tactic* Boss::current() {
    if (currentTactic < 0 || currentTactic >= static_cast<int>(tactics.size())) return nullptr;
    return &tactics[static_cast<std::size_t>(currentTactic)];
}

void Boss::onStart() {
    Enemy::onStart();
    enemyType = EnemyType::boss;
    if (engine::Text* label = bossNameText.get()) label->text = bossName;
    deactivateMeWhenDestroyed = true;
    originalPositions.clear();
    originalRotations.clear();
    for (engine::Ref<engine::Transform>& part : movableElements) {
        // An empty reference still gets a placeholder, which keeps the three lists aligned by
        // index for ResetMe.
        originalPositions.push_back(part ? part->localPosition() : engine::Vec3(0.0f));
        originalRotations.push_back(part ? part->localRotation() : engine::kQuatIdentity);
    }
    tranformationIsPlaying = false;
    anim = object().getComponent<engine::Animation>();
    // The clips are added to the players here because later stages start them by name.
    if (engine::Animation* player = anim.get(); player && introAnimation) player->addClip(introAnimation.get());
    if (engine::Animation* player = secondaryAnim.get(); player && dieAnimation) player->addClip(dieAnimation.get());
    float total = 0.0f;
    for (tactic& t : tactics) {
        if (engine::Animation* player = secondaryAnim.get(); player && t.transformationAnim)
            player->addClip(t.transformationAnim.get());
        if (engine::Animation* player = anim.get(); player && t.tacticAnim) player->addClip(t.tacticAnim.get());
        for (engine::Ref<BossElement>& element : t.bossElements)
            if (element) total += element->hp;
    }
    // The boss's pool is the sum over the elements of its tactics: two with 100 and 50 in the
    // first and one with 50 in the second give 200.
    startHp = total;
    // Hits are ignored until PlayTransformationAnim opens the boss to damage.
    vulnerable = false;
    hp = startHp;
    startPosition = transform().position();
    if (SceneManager* manager = SceneManager::sceneManager) manager->stageBoss = this;
}

void Boss::onUpdate() {
    if (engine::Object* panel = hpGui.get(); panel && panel->activeSelf())
        if (engine::Slider* bar = hpSlider.get()) bar->setValue(hp);
}

void Boss::ActivateMe() {
    // The bar's range is set before the panel is shown, since onUpdate starts to write hp into it
    // once the panel is active.
    if (engine::Slider* bar = hpSlider.get()) bar->setMaxValue(startHp);
    if (engine::Object* panel = hpGui.get()) panel->setActive(true);
    // Must come before PlayIntro, because the stages that follow look up their tactic through this
    // index.
    currentTactic = 0;
    PlayIntro();
}

void Boss::PlayIntro() {
    engine::Log::log("PlayIntro()");
    engine::Animation* player = anim.get();
    // With no intro clip or no player for it the fight goes straight to the first transformation.
    if (!introAnimation || !player) {
        PlayTransformationAnim();
        return;
    }
    vulnerable = false;
    destroyable = false;
    player->wrapMode = engine::WrapMode::Once;
    if (!tactics.empty()) player->clip = tactics.front().tacticAnim;
    player->play(introAnimation->name());
    invoke("PlayTransformationAnim", introAnimation->length);
}

void Boss::PlayTransformationAnim() {
    engine::Log::log("PlayTransformationAnim");
    // A second call during the clip would schedule another EndTranformation.
    if (tranformationIsPlaying) return;
    // The boss can be hurt while it transforms: hp still falls, but the flag set below holds back
    // any change of tactic until the clip ends.
    vulnerable = true;
    destroyable = true;
    tactic* t = current();
    engine::Animation* player = secondaryAnim.get();
    if (!t || !t->transformationAnim || !player) {
        ActivateCurrentTactic();
        return;
    }
    engine::Log::log("PlayIntro: " + engine::toText(currentTactic) + " = " + t->transformationAnim->name());
    tranformationIsPlaying = true;
    player->wrapMode = engine::WrapMode::Once;
    player->play(t->transformationAnim->name());
    invoke("EndTranformation", t->transformationAnim->length);
}

void Boss::EndTranformation() {
    engine::Log::log("EndTranformation()");
    // Cleared first, since ActivateCurrentTactic returns at once while the flag is set.
    tranformationIsPlaying = false;
    ActivateCurrentTactic();
}

void Boss::ActivateCurrentTactic() {
    if (tranformationIsPlaying) return;
    tactic* t = current();
    if (!t) return;
    if (nextTacticTrigger == NextTacticTrigger::bossElemetsDestroyed)
        bossElementsToDamageInThisTactic = static_cast<int>(t->bossElements.size());
    engine::Log::log("Boss start tactic: " + engine::toText(currentTactic) + " = " +
                     (t->tacticAnim ? t->tacticAnim->name() : std::string()));
    if (engine::Animation* player = anim.get(); player && t->tacticAnim) {
        // Undoes the Once mode that the intro may have left on this same player, so the tactic's
        // clip repeats.
        player->wrapMode = engine::WrapMode::Loop;
        player->clip = t->tacticAnim;
        player->crossFade(t->tacticAnim->name(), t->tacticAnimTransitionDuration);
    }
    for (engine::Ref<BossElement>& element : t->bossElements)
        if (element) element->ActiveteMe();
}

// Tests for a change of tactic on the hit points before this hit. With startHp 200 and a next
// trigger of 50, a hit of 10 at 105 sees 52.5 percent and changes nothing; the following hit, at
// 95, sees 47.5 and moves on.
void Boss::TakeDamage(float damage) {
    if (!vulnerable) return;
    CheckIfChangeTactic();
    hp -= damage;
    // Each element's share is summed apart from the boss's tally, so fractions can leave a
    // hair of hit points after every element is gone.
    if (hp <= startHp * 1e-4f && destroyable) DestroyMe();
}

void Boss::CheckIfChangeTactic() {
    // Stops at the last tactic. The cast to int matters with an empty list: the bound becomes -1
    // and the method returns, where an unsigned size would wrap to a huge number and let the index
    // below run past the end.
    if (tranformationIsPlaying || currentTactic >= static_cast<int>(tactics.size()) - 1) return;
    const float percentage = startHp != 0.0f ? hp * 100.0f / startHp : 0.0f;
    FxCheck(percentage);
    const tactic& next = tactics[static_cast<std::size_t>(currentTactic + 1)];
    if (nextTacticTrigger == NextTacticTrigger::bossElemetsDestroyed) {
        if (bossElementsToDamageInThisTactic != 0) return;
    } else {
        engine::Log::log("hp " + engine::toText(percentage) + "%   <= " + engine::toText(next.hpTrigger));
        if (!(percentage <= next.hpTrigger)) return;
    }
    // The index moves before the call, because PlayTransformationAnim reads the new tactic through
    // it.
    currentTactic += 1;
    PlayTransformationAnim();
}

// Moves on once no element of the current tactic is alive, whichever kind of trigger the boss
// uses. Empty references count as gone.
void Boss::CheckIfTacticCleared() {
    // The change is tested on the hit points before a hit, so the hit that takes the last
    // element of a tactic down to the next trigger changes nothing: with no element left to
    // hit, the fight would stall for good.
    if (dying || !vulnerable || tranformationIsPlaying || currentTactic >= static_cast<int>(tactics.size()) - 1) return;
    const tactic* t = current();
    if (!t) return;
    for (const engine::Ref<BossElement>& element : t->bossElements)
        if (element && element->alive()) return;
    // The damage effects passed on the way show as the next hit would have shown them.
    FxCheck(startHp != 0.0f ? hp * 100.0f / startHp : 0.0f);
    currentTactic += 1;
    PlayTransformationAnim();
}

void Boss::FxCheck(float percentage) {
    for (damageFx& fx : damageFxs) {
        // Triggers count down with the hit points: one at 50 fires at 47.5 percent but not at
        // 52.5. The flag limits each effect to one start until ResetMe clears it.
        if (fx.hpTrigger >= percentage && !fx.triggred) {
            fx.triggred = true;
            for (engine::Ref<engine::Object>& obj : fx.objFx)
                if (obj) obj->setActive(true);
        }
    }
}

void Boss::DestroyMe() {
    Enemy::DestroyMe();
    vulnerable = false;
    // A transformation still pending must not re-arm the tactic during the death clip.
    cancelInvoke();
    // Follows the cancel so that nothing scheduled for the fight can interrupt the death clip.
    PlayDie();
    // At zero percent, effects with a trigger of zero or more that have not yet shown are switched
    // on.
    FxCheck(0.0f);
}

void Boss::PlayDie() {
    SceneManager* manager = SceneManager::sceneManager;
    engine::Animation* player = secondaryAnim.get();
    if (!dieAnimation || !player) {
        // With no death clip to wait for, the win comes at once.
        if (manager) manager->Win();
        return;
    }
    // The object has to be active for its death clip to be seen, and the boss is marked in onStart
    // to be deactivated when destroyed.
    object().setActive(true);
    // Leaving the Playing status also stops code that checks for it, such as AutoAiming's turning
    // and a mine's explosion.
    if (manager) manager->currentSceneStatus = SceneManager::SceneStatus::sceneEnd;
    player->wrapMode = engine::WrapMode::Once;
    player->play(dieAnimation->name());
    // Scheduled on the manager, not on the boss, so cancelling the boss's own calls does not drop
    // it; ResetMe has to cancel it there by name.
    if (manager) manager->invoke("Win", dieAnimation->length);
}

void Boss::ResetMe() {
    engine::Log::log("Boss reset");
    object().setActive(true);
    // A stage left over from the old fight would otherwise start in the middle of the new one.
    cancelInvoke();
    // A win pending from a death clip of the previous run must not end the new one.
    if (SceneManager* manager = SceneManager::sceneManager) manager->cancelInvoke("Win");
    if (engine::Object* panel = hpGui.get()) panel->setActive(false);
    currentTactic = 0;
    if (engine::Animation* player = anim.get()) player->stop();
    if (engine::Animation* player = secondaryAnim.get()) player->stop();
    tranformationIsPlaying = false;
    if (engine::Slider* bar = hpSlider.get()) bar->setMaxValue(startHp);
    // Closed to damage again, as after onStart, until the next ActivateMe leads to
    // PlayTransformationAnim.
    vulnerable = false;
    hp = startHp;
    transform().setPosition(startPosition);
    for (damageFx& fx : damageFxs) {
        fx.triggred = false;
        for (engine::Ref<engine::Object>& obj : fx.objFx)
            if (obj) obj->setActive(false);
    }
    for (tactic& t : tactics)
        for (engine::Ref<BossElement>& element : t.bossElements)
            if (element) element->ResetMe();
    // A separate pass after all the resets, so the first tactic's elements end up active even if a
    // later tactic lists them too.
    if (!tactics.empty())
        for (engine::Ref<BossElement>& element : tactics.front().bossElements)
            if (element) element->object().setActive(true);
    // The shortest list sets the bound, so parts without a stored pose are left where they are.
    const std::size_t parts = std::min({movableElements.size(), originalPositions.size(), originalRotations.size()});
    for (std::size_t i = 0; i < parts; ++i) {
        if (engine::Transform* part = movableElements[i].get()) {
            // Poses were stored relative to the parent, so they are put back the same way.
            part->setLocalPosition(originalPositions[i]);
            part->setLocalRotation(originalRotations[i]);
        }
    }
}

} // namespace shmup
