#pragma once
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// The two firing acts the ship models share. Shots are fresh clones, never pooled: the fired
// templates carry their own movers and lifetimes.
namespace EnemyFire {

// A clone of `shot` at the spawn point's world pose, with no parent. Nothing without both.
engine::Object* fireAt(const engine::Ref<engine::Object>& shot, const engine::Ref<engine::Transform>& spawn);
// A clone of `flash` at the spawn point's world pose under `ship`, so it moves with the ship.
engine::Object* flashAt(const engine::Ref<engine::Object>& flash, const engine::Ref<engine::Transform>& spawn,
                        engine::Object& ship);
// A shot and its muzzle flash at one spawn point: the gun fire every model shares.
void fireWithFlash(const engine::Ref<engine::Object>& shot, const engine::Ref<engine::Object>& flash,
                   const engine::Ref<engine::Transform>& spawn, engine::Object& ship);
// The time the firing timers compare: the step's own time inside a physics step.
float stepTime(const engine::Object& ship);

} // namespace EnemyFire
