#pragma once
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Object;
class ParticleEmitter;
class Transform;
struct Particle;
} // namespace engine

namespace Stravane {

// The demonstrations' one door to the scene's particle registry. Every call goes through the
// registry's process-wide reference; with no registry in the scene a call does nothing and a
// warning is written once, so a title scene or a half-built test scene cannot crash a demo.
namespace DemoRegistry {

bool available();
// A muzzle shot: `count` on emitter `number` at the muzzle's pose, then that emitter's pose
// back at the origin with no rotation.
void muzzleShot(int number, int count, const engine::Transform& muzzle);
void emit(int number, int count);
void emit(int number, int count, engine::Vec3 position);
void emit(int number, int count, engine::Vec3 position, engine::Quat rotation);
void clearAll();
int emitterCount();
// How many emitters have a registry buffer, so the index forms of steering can take them.
int bufferCount();
engine::ParticleEmitter* emitter(int number);

// Steering, index forms.
void rotateTowards(int number, engine::Vec3 target, float maxRadians);
void addSpeed(int number, float speed);
void rotate(int number, float degrees, engine::Vec3 axis);
void addVelocity(int number, engine::Vec3 velocity);
void setVelocity(int number, engine::Vec3 velocity);
void lookPosition(int number, engine::Vec3 target);
// Direct form on a caller's emitter and buffer.
void lookPosition(engine::ParticleEmitter* emitter, engine::Vec3 target, std::vector<engine::Particle>& buffer);

} // namespace DemoRegistry
} // namespace Stravane
