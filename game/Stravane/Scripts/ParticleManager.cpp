/*
 * Keeps a numbered list of particle emitters, fires bullet patterns from them and steers the
 * bullets in flight. A firing call finds its emitter by number or pointer, reduces a transform or
 * some vectors to one Origin and hands both to a pattern family, which fills the shared `em` and
 * emits bullet by bullet. A steering call pairs an emitter with a buffer and applies a small rule
 * to the live particles. onCreate must run first, because it builds the buffers and shotTransform.
 * Working values such as `em`, `pos` and `angle` are members that later calls overwrite.
 */
#include "game/Stravane/Scripts/ParticleManager.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/TurnTowards.h"

ENGINE_RECORD(Stravane::ShotParameter);
ENGINE_COMPONENT(Stravane::ParticleManager);

namespace Stravane {

using engine::Log;
using engine::Quat;
using engine::Vec3;

engine::Ref<ParticleManager> ParticleManager::manager;

// A static member is not tied to the life of any one registry object, so the reset hook clears it
// independently of onDestroy.
ENGINE_PROCESS_RESET([] { ParticleManager::manager.reset(); });

namespace {

constexpr float kPi = 3.1415927f;

// Turns a vector laid out in an origin's local axes into world axes. It is a pure rotation:
// lengths are kept, and callers add the origin's position themselves.
Vec3 local(const Quat& frame, Vec3 v) { return engine::rotate(frame, v); }

// Unit vector, or zero when too short to have a direction.
Vec3 unitOrZero(Vec3 v) {
    // The threshold keeps the division away from zero. A zero result means "no direction", which
    // the steering rules below turn into no change of velocity.
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : Vec3(0.0f);
}

} // namespace

void ShotParameter::describe(engine::Schema<ShotParameter>& s) {
    s.field("number", &ShotParameter::number)
        .field("speed", &ShotParameter::speed)
        .field("speedRate", &ShotParameter::speedRate)
        .field("size", &ShotParameter::size)
        .field("sizeRate", &ShotParameter::sizeRate)
        .field("figureSize", &ShotParameter::figureSize)
        .field("lifeTime", &ShotParameter::lifeTime)
        .field("rows", &ShotParameter::rows)
        .field("cols", &ShotParameter::cols);
}

// Only these two lists are configured from outside; the buffers, particleObject and shotTransform
// are built in onCreate.
void ParticleManager::describe(engine::Schema<ParticleManager>& s) {
    s.field("particle", &ParticleManager::particle).field("power", &ParticleManager::power);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ParticleManager::onCreate() {
    // Each new registry takes over the static reference, so `manager` gives the newest one. That
    // is why onDestroy compares before it clears: an older registry that goes away later must not
    // wipe out its successor.
    manager = this;
    engine::World& world = object().world();

    // Holds the emitter count only during set-up. steer stores the result of each steering pass in
    // the same member, so later code must not read it as the size of the list.
    length = static_cast<int>(particle.size());
    particles.assign(particle.size(), Buffer{});
    for (int i = 0; i < length; ++i) {
        // An empty slot is filled and not removed, because the index is the emitter's number for
        // callers. Dropping slot 1 would turn emitter 2 into emitter 1 and pair it with the wrong
        // power and buffer.
        if (!particle[i]) {
            const std::string name = "Particle" + std::to_string(i);
            Log::log(name + " is null");
            engine::Object& replacement = world.createObject(name);
            particle[i] = &replacement.addComponent<Emitter>();
        }
        // The size is taken from the capacity at this moment and serves as the limit in steer, so
        // a capacity raised later is not followed. The max keeps a negative capacity from turning
        // into a huge unsigned size.
        particles[i].resize(static_cast<std::size_t>(std::max(0, particle[i]->capacity)));
    }

    // One transform shared by the vector forms, which need a rotation to lay out their figures. It
    // holds no more than what the latest of those calls left in it, so nothing should depend on
    // its pose between calls.
    engine::Object& shot = world.createObject("shotTransform", &object());
    shotTransform = &shot.transform();

    particleObject.clear();
    // Has to follow the loop above: only after every empty slot has been filled can each entry be
    // dereferenced without a check.
    for (const auto& e : particle) particleObject.emplace_back(&e->object());

    // With 4 emitters and powers {5, 3} the list becomes {5, 3, 0, 0}. A list longer than the
    // emitters is left as it is.
    if (power.size() < particle.size()) {
        // The configured damages stay; only the emitters without one deal 0.
        power.resize(particle.size(), 0.0f);
        // One log entry is one line.
        Log::log("Require add size in ParticleManager's power variable.");
        Log::log("power's size is the need greater than or equal to the particle's size.");
    }
    hogeEmitParam = emitParamsDefault;
}

void ParticleManager::onDestroy() {
    // A later scene without a registry must read null, not this registry.
    if (manager.get() == this) manager.reset();
}

// Resolves an emitter number for the index forms. Null means that the reason is already in the
// log, so callers simply stop. A number outside the list and a listed emitter that no longer
// exists get different messages.
ParticleManager::Emitter* ParticleManager::emitterAt(int number, const char* op) {
    if (number < 0 || number >= static_cast<int>(particle.size())) {
        Log::error(std::string("ParticleManager.") + op + ": emitter number " + std::to_string(number) +
                   " is outside the emitter list (" + std::to_string(particle.size()) + ")");
        return nullptr;
    }
    Emitter* e = particle[static_cast<std::size_t>(number)].get();
    if (!e) Log::error(std::string("ParticleManager.") + op + ": emitter " + std::to_string(number) + " is gone");
    return e;
}

// Checked apart from emitterAt because the two lists can differ in length: AddParticle extends the
// emitters and powers but not the buffers. With 3 emitters at set-up, an added one becomes number
// 3, which can fire but is refused here when steered by number.
ParticleManager::Buffer* ParticleManager::bufferAt(int number, const char* op) {
    if (number < 0 || number >= static_cast<int>(particles.size())) {
        Log::error(std::string("ParticleManager.") + op + ": emitter " + std::to_string(number) +
                   " has no buffer of the registry");
        return nullptr;
    }
    return &particles[static_cast<std::size_t>(number)];
}

// Returns true, after logging, when the pointer is null. Callers join two checks with &&, which
// stops at the first null, so one call logs one error even if both the emitter and the pose are
// absent.
static bool missing(const void* thing, const char* op, const char* what) {
    if (thing) return false;
    Log::error(std::string("ParticleManager.") + op + ": no " + what);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Plain emission, lookups

void ParticleManager::Emit(int number, int count) {
    // The index overloads forward to the pointer overload with the same arguments, so both behave
    // alike once the number is resolved. They call emitterAt and not indexed, so plain emission
    // leaves `par` unchanged.
    if (Emitter* e = emitterAt(number, "Emit")) Emit(e, count);
}
void ParticleManager::Emit(Emitter* e, int count) {
    if (missing(e, "Emit", "emitter")) return;
    e->emit(count);
}
void ParticleManager::Emit(int number, int count, Vec3 position) {
    if (Emitter* e = emitterAt(number, "Emit")) Emit(e, count, position);
}
void ParticleManager::Emit(Emitter* e, int count, Vec3 position) {
    if (missing(e, "Emit", "emitter")) return;
    // The emitter's own object is moved and not moved back, so a later call without a position
    // finds it where this one left it. The overloads with a rotation leave that behind in the same
    // way.
    e->object().transform().setPosition(position);
    e->emit(count);
}
void ParticleManager::Emit(int number, int count, Quat rotation) {
    if (Emitter* e = emitterAt(number, "Emit")) Emit(e, count, rotation);
}
void ParticleManager::Emit(Emitter* e, int count, Quat rotation) {
    if (missing(e, "Emit", "emitter")) return;
    tr = &e->object().transform();
    tr->setRotation(rotation);
    e->emit(count);
}
void ParticleManager::Emit(int number, int count, Vec3 position, Quat rotation) {
    if (Emitter* e = emitterAt(number, "Emit")) Emit(e, count, position, rotation);
}
void ParticleManager::Emit(Emitter* e, int count, Vec3 position, Quat rotation) {
    if (missing(e, "Emit", "emitter")) return;
    tr = &e->object().transform();
    // The whole pose is written before the emission; in the other order the burst would leave from
    // the previous pose.
    tr->setPosition(position);
    tr->setRotation(rotation);
    e->emit(count);
}

void ParticleManager::EmitLifeTime(int number, int count, Vec3 position, float lifeTime) {
    Emitter* e = emitterAt(number, "EmitLifeTime");
    if (!e) return;
    // hogeEmitParam is filled from the defaults once, in onCreate, and is not reset here: each
    // call replaces the position and lifetime of the one before. Unlike the Emit overloads with a
    // position, this leaves the emitter's transform where it is.
    hogeEmitParam.at(position).living(lifeTime);
    const engine::EmitParams copy = hogeEmitParam;
    e->emit(copy, count);
}

void ParticleManager::ClearAllParticle() {
    for (const auto& e : particle)
        if (e) e->clear(true);
}

void ParticleManager::AddParticle(Emitter* e, float pow) {
    // An empty entry would break "no entry of the list is empty".
    if (missing(e, "AddParticle", "emitter")) return;
    // Both lists grow by one entry so that the new emitter's number and its damage share an index.
    // This holds when the lists had equal length before: with 3 entries each, both additions land
    // at 3. No buffer is added, so index-form steering does not reach the new emitter.
    ps = particle;
    ps.emplace_back(e);
    particle = ps;
    powerList = power;
    powerList.push_back(pow);
    power = powerList;
}

// Searches by address, in list order. Null and unlisted emitters give -1, and an emitter listed
// twice gives its lower number.
int ParticleManager::GetNumber(const Emitter* e) {
    if (!e) return -1;
    ps = particle;
    for (std::size_t i = 0; i < ps.size(); ++i)
        if (ps[i].get() == e) return static_cast<int>(i);
    return -1;
}

// A bad number costs an error in the log and gives 0 damage, so a hit can still be worked out
// without reading outside the list.
float ParticleManager::GetPower(int number) {
    if (number < 0 || number >= static_cast<int>(power.size())) {
        Log::error("ParticleManager.GetPower: emitter number " + std::to_string(number) +
                   " is outside the damage list (" + std::to_string(power.size()) + ")");
        return 0.0f;
    }
    return power[static_cast<std::size_t>(number)];
}

// An unknown emitter becomes -1 in GetNumber, which the index form rejects, so the result is 0
// together with an error that names number -1.
float ParticleManager::GetPower(const Emitter* e) { return GetPower(GetNumber(e)); }

// ---------------------------------------------------------------------------------------------
// Pattern families

void ParticleManager::emitOne(Emitter& e) {
    // `em` is a shared member, so the emission works on a local copy: should it lead to another
    // pattern call, that call's changes do not reach the parameters in use here.
    const engine::EmitParams copy = em;
    e.emit(copy, 1);
}

// True once the emitter cannot take another bullet: later emissions would be dropped anyway,
// so huge counts from an editor stop early.
static bool full(const ParticleManager::Emitter& e) { return e.particleCount() >= e.capacity; }

// Changes the rotation only; the position stays as an earlier call left it. Null means the shared
// transform is gone, in which case vectorOrigin computes the same rotation directly.
engine::Transform* ParticleManager::aimShotTransform(Vec3 forward, Vec3 upVec) {
    engine::Transform* t = shotTransform.get();
    if (t) t->setRotation(engine::lookRotation(forward, upVec));
    return t;
}

// The pose is read once per firing call, so every bullet of a pattern works from the same origin.
ParticleManager::Origin ParticleManager::poseOrigin(const engine::Transform& t) {
    return Origin{t.position(), t.forward(), t.rotation(), t.up()};
}

// withFrame is for the families that lay bullets out in local axes; without it the frame stays the
// identity, which those callers do not read. forward is taken as given and not normalised, so in
// families that fly along it its length scales the speed: length 2 with speed 5 gives 10.
ParticleManager::Origin ParticleManager::vectorOrigin(Vec3 position, Vec3 forward, Vec3 upVec, bool withFrame) {
    Origin o{position, forward, Quat(1.0f, 0.0f, 0.0f, 0.0f), upVec};
    if (withFrame) {
        engine::Transform* t = aimShotTransform(forward, upVec);
        o.frame = t ? t->rotation() : engine::lookRotation(forward, upVec);
    }
    return o;
}

void ParticleManager::oneShot(Emitter& e, const Origin& o, float speed, float size) {
    // Starting from the defaults keeps values of the previous pattern out of this one. Unlike the
    // other families, this one sets no lifetime, so the bullet lives as long as the defaults say.
    em = emitParamsDefault;
    em.sized(size);
    em.at(o.position).moving(o.forward * speed);
    emitOne(e);
}

// Fires a line of bullets along forward. The steps are added before each emission, so the base
// speed and size themselves are not what the first bullet gets: speed 10, speedRate 0.1 and 3 rows
// fly at 11, 12 and 13, and the size grows by the same scheme.
void ParticleManager::multiSpeed(Emitter& e, const Origin& o, float speed, float speedRate, float size,
                                 float sizeRate, float lifetime, int rows) {
    em = emitParamsDefault;
    em.living(lifetime).sized(size);
    const float speedStep = speed * speedRate;
    const float sizeStep = size * sizeRate;
    sp = speed;
    for (int k = 1; k <= rows && !full(e); ++k) {
        sp = sp + speedStep;
        em.at(o.position).moving(o.forward * sp);
        em.startSize = em.startSize + sizeStep;
        emitOne(e);
    }
}

// Fires `rows` directions evenly spaced around the frame's up axis, with `cols` bullets of stepped
// speed and size in each. Four rows give local +x, +z, -x and -z; i stops short of rows, so the
// full turn does not fire the first direction twice. The division by rows is reached only when
// rows is at least 1.
void ParticleManager::cycleShot(Emitter& e, const Origin& o, float speed, float speedRate, float size,
                                float sizeRate, float lifetime, int rows, int cols) {
    em = emitParamsDefault;
    em.living(lifetime);
    const float speedStep = speed * speedRate;
    const float sizeStep = size * sizeRate;
    for (int i = 0; i < rows && !full(e); ++i) {
        angle = (static_cast<float>(i) * kPi * 2.0f) / static_cast<float>(rows);
        pos = local(o.frame, Vec3(std::cos(angle), 0.0f, std::sin(angle)));
        // Speed and size start afresh for each direction; otherwise the second direction would
        // carry on from the last bullet of the first and the rings would become a spiral.
        sp = speed;
        em.sized(size);
        for (int k = 1; k <= cols && !full(e); ++k) {
            sp = sp + speedStep;
            em.at(o.position).moving(pos * sp);
            em.startSize = em.startSize + sizeStep;
            emitOne(e);
        }
    }
}

void ParticleManager::squareShot(Emitter& e, const Origin& o, float speed, float size, float lifetime, int rows) {
    em = emitParamsDefault;
    em.living(lifetime).sized(size);
    // Integer halving makes neighbouring values equal: rows 4 and 5 both give r = 2, a grid of 5
    // by 5 points. The loops below skip the inner points and fire the 16 on the edge.
    r = rows / 2;
    // A square of half side 0 would divide by zero: it has no outline to fire.
    if (r <= 0) return;
    const float half = static_cast<float>(r);
    for (int i = -r; i <= r; ++i) {
        for (int j = -r; j <= r; ++j) {
            if (i != -r && i != r && j != -r && j != r) continue;
            if (full(e)) return;
            const Vec3 v = local(o.frame, Vec3(static_cast<float>(i), 0.0f, static_cast<float>(j))) * speed;
            // Dividing by half brings the grid to the range -1 to 1, so the middle of a side flies
            // at `speed` and a corner at about 1.41 times that. The difference is what keeps the
            // outline square as it grows.
            em.at(o.position).moving(v / half);
            emitOne(e);
        }
    }
}

// All bullets share one velocity, so the figure comes from their start positions and keeps its
// shape in flight. With rows 2 the local (x, z) points are (-2, -4), (-1, -2), (0, 0), (1, -2) and
// (2, -4): a V with its tip at the apex, then divided by rows and scaled by figureSize.
void ParticleManager::triangleShot(Emitter& e, const Origin& o, float speed, float speedRate, float size,
                                   float figureSize, float lifetime, int rows) {
    em = emitParamsDefault;
    // Here speedRate is a distance factor: the apex lies speedRate x rows ahead.
    vec = o.forward * speedRate;
    em.living(lifetime).sized(size);
    const float n = static_cast<float>(rows);
    const Vec3 apex = o.position + vec * n;
    for (int i = -rows; i <= rows && !full(e); ++i) {
        pos = local(o.frame, Vec3(static_cast<float>(i), 0.0f, -2.0f * static_cast<float>(std::abs(i))));
        // rows 0: the single bullet sits at the apex instead of at 0/0.
        const Vec3 wing = rows != 0 ? (pos / n) * figureSize : Vec3(0.0f);
        em.at(apex + wing).moving(o.forward * speed);
        emitOne(e);
    }
}

// Every form flies by one speed rule, forward x sp plus the unfolding chevron x fsp, so a
// pattern flies the same whichever form fired it.
void ParticleManager::triangleSpread(Emitter& e, const Origin& o, bool indexForm, float speed, float speedRate,
                                     float size, float figureSize, float lifetime, int rows, int cols) {
    em = emitParamsDefault;
    em.living(lifetime).sized(size);
    // With no rows the chevron of the index forms has no wings to unfold: nothing is fired.
    if (indexForm && rows == 0) return;
    const float n = static_cast<float>(rows);
    const float c = static_cast<float>(cols);
    const float speedStep = speed * speedRate;
    // The spread factor grows by the same rate as the speed: figureSize 2 with speedRate 0.1 gives
    // 2.2, 2.4 and 2.6 for the first three columns.
    const float spreadStep = speedRate * figureSize;
    for (int i = -rows; i <= rows && !full(e); ++i) {
        pos = local(o.frame, Vec3(static_cast<float>(i), 0.0f, -2.0f * static_cast<float>(std::abs(i))));
        // These are the V points of triangleShot, but scaled by cols and used as velocity: every
        // bullet starts at the origin and the figure opens as it flies. rows 0, which passes the
        // check above only for the pointer forms, leaves a single line of cols bullets straight
        // ahead.
        const Vec3 wing = rows != 0 ? (pos / n) * c : Vec3(0.0f);
        sp = speed;
        fsp = figureSize;
        for (int k = 1; k <= cols && !full(e); ++k) {
            sp = sp + speedStep;
            fsp = fsp + spreadStep;
            // The middle bullets (i = 0) have no wing part. With rows 2, sp 11 and fsp 2.2 they
            // fly at 11 + 2 x 2.2 = 15.4 along a forward of length 1.
            em.at(o.position).moving(o.forward * sp + ((o.forward * n) + wing) * fsp);
            emitOne(e);
        }
    }
}

// Bullets start on a ring of radius figureSize around the origin and all fly along forward, so the
// ring travels without opening. Columns differ in speed and radius; the bullet size stays at
// `size`.
void ParticleManager::ringShot(Emitter& e, const Origin& o, float speed, float speedRate, float size,
                               float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    em = emitParamsDefault;
    em.living(lifetime).sized(size);
    const float speedStep = speed * speedRate;
    for (int i = 0; i < rows && !full(e); ++i) {
        angle = (static_cast<float>(i) * kPi * 2.0f) / static_cast<float>(rows);
        pos = local(o.frame, Vec3(std::cos(angle), 0.0f, std::sin(angle))) * figureSize;
        sp = speed;
        for (int k = 1; k <= cols && !full(e); ++k) {
            sp = sp + speedStep;
            // The offset compounds, because each column multiplies the previous one by 1 + k x
            // SizeRate, the first included. Radius 1 with SizeRate 0.5 gives 1.5, 3 and 7.5;
            // SizeRate 0 keeps every column on the same ring.
            pos = pos + (pos * static_cast<float>(k)) * SizeRate;
            em.at(o.position + pos).moving(o.forward * sp);
            emitOne(e);
        }
    }
}

void ParticleManager::multiWay(Emitter& e, const Origin& o, float speed, float speedRate, float size,
                               float figureSize, float lifetime, int rows, int cols) {
    em = emitParamsDefault;
    em.living(lifetime).sized(size);
    // figureSize is the width of the whole fan in degrees. Angles are measured from the frame's
    // left, so forward lies at 90 and a fan of 60 begins at 60.
    startAngle = figureSize * (-0.5f) + 90.0f;
    if (rows <= 0) return;
    // One way has no spread to divide: it flies along forward.
    const float step = rows > 1 ? figureSize / static_cast<float>(rows - 1) : 0.0f;
    // Both edges of the fan are fired, since rows ways have rows - 1 gaps: 3 ways over 60 degrees
    // step by 30 and fly at 60, 90 and 120. At a width of 360 the first and last way coincide.
    const float first = rows > 1 ? startAngle : 90.0f;
    // The start direction comes from the frame, while the turn below uses o.up, which in the
    // vector forms is upVec as given. The fan lies flat in the frame only if upVec is
    // perpendicular to forward.
    const Vec3 left = -local(o.frame, engine::kVec3Right);
    const float speedStep = speed * speedRate;
    for (int i = 0; i < rows && !full(e); ++i) {
        angle = step * static_cast<float>(i) + first;
        pos = engine::rotate(engine::angleAxis(angle, o.up), left);
        sp = speed;
        for (int k = 1; k <= cols && !full(e); ++k) {
            sp = sp + speedStep;
            em.at(o.position).moving(pos * sp);
            emitOne(e);
        }
    }
}

// Single shot and speed line have no local frame: their vector forms leave shotTransform alone.
void ParticleManager::Emit_OneShot(int number, engine::Transform* t, float speed, float size) {
    // Each pattern family repeats these four forms: emitter by number or pointer, origin by
    // transform or vectors. All four end in the same family function, so a change to the pattern
    // belongs there.
    Emitter* e = indexed(number, "Emit_OneShot");
    // A failed number has already been logged by indexed, so a plain test of e is enough here. The
    // pointer forms have no such step and check e through missing.
    if (e && !missing(t, "Emit_OneShot", "origin pose")) oneShot(*e, poseOrigin(*t), speed, size);
}
void ParticleManager::Emit_OneShot(int number, Vec3 position, Vec3 forward, float speed, float size) {
    if (Emitter* e = indexed(number, "Emit_OneShot"))
        oneShot(*e, vectorOrigin(position, forward, engine::kVec3Up, false), speed, size);
}
void ParticleManager::Emit_OneShot(Emitter* e, engine::Transform* t, float speed, float size) {
    if (!missing(e, "Emit_OneShot", "emitter") && !missing(t, "Emit_OneShot", "origin pose"))
        oneShot(*e, poseOrigin(*t), speed, size);
}
void ParticleManager::Emit_OneShot(Emitter* e, Vec3 position, Vec3 forward, float speed, float size) {
    if (!missing(e, "Emit_OneShot", "emitter"))
        oneShot(*e, vectorOrigin(position, forward, engine::kVec3Up, false), speed, size);
}

// There is no cols in this family: rows is the number of bullets on the line, and 0 or less fires
// nothing.
void ParticleManager::Emit_MultiSpeed(int number, engine::Transform* t, float speed, float speedRate, float size,
                                      float sizeRate, float lifetime, int rows) {
    Emitter* e = indexed(number, "Emit_MultiSpeed");
    if (e && !missing(t, "Emit_MultiSpeed", "origin pose"))
        multiSpeed(*e, poseOrigin(*t), speed, speedRate, size, sizeRate, lifetime, rows);
}
void ParticleManager::Emit_MultiSpeed(int number, Vec3 position, Vec3 forward, float speed, float speedRate,
                                      float size, float sizeRate, float lifetime, int rows) {
    if (Emitter* e = indexed(number, "Emit_MultiSpeed"))
        multiSpeed(*e, vectorOrigin(position, forward, engine::kVec3Up, false), speed, speedRate, size, sizeRate,
                   lifetime, rows);
}
void ParticleManager::Emit_MultiSpeed(Emitter* e, engine::Transform* t, float speed, float speedRate, float size,
                                      float sizeRate, float lifetime, int rows) {
    if (!missing(e, "Emit_MultiSpeed", "emitter") && !missing(t, "Emit_MultiSpeed", "origin pose"))
        multiSpeed(*e, poseOrigin(*t), speed, speedRate, size, sizeRate, lifetime, rows);
}
void ParticleManager::Emit_MultiSpeed(Emitter* e, Vec3 position, Vec3 forward, float speed, float speedRate,
                                      float size, float sizeRate, float lifetime, int rows) {
    if (!missing(e, "Emit_MultiSpeed", "emitter"))
        multiSpeed(*e, vectorOrigin(position, forward, engine::kVec3Up, false), speed, speedRate, size, sizeRate,
                   lifetime, rows);
}

// Index forms record their emitter in `par`; every form checks what it was given.
ParticleManager::Emitter* ParticleManager::indexed(int number, const char* op) {
    Emitter* e = emitterAt(number, op);
    // Written only on success, so after a failed lookup `par` still refers to the last emitter
    // that was found. The index forms of steering pass through here too.
    if (e) par = e;
    return e;
}

void ParticleManager::Emit_CycleShot(int number, engine::Transform* t, float speed, float speedRate, float size, float sizeRate, float lifetime, int rows, int cols) {
    Emitter* e = indexed(number, "Emit_CycleShot");
    if (e && !missing(t, "Emit_CycleShot", "origin pose")) cycleShot(*e, poseOrigin(*t), speed, speedRate, size, sizeRate, lifetime, rows, cols);
}
void ParticleManager::Emit_CycleShot(int number, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float sizeRate, float lifetime, int rows, int cols) {
    // The true asks vectorOrigin for a frame and so turns the shared shotTransform as a side
    // effect. The transform forms take the rotation from t instead.
    if (Emitter* e = indexed(number, "Emit_CycleShot")) cycleShot(*e, vectorOrigin(position, forward, upVec, true), speed, speedRate, size, sizeRate, lifetime, rows, cols);
}
void ParticleManager::Emit_CycleShot(Emitter* e, engine::Transform* t, float speed, float speedRate, float size, float sizeRate, float lifetime, int rows, int cols) {
    if (!missing(e, "Emit_CycleShot", "emitter") && !missing(t, "Emit_CycleShot", "origin pose")) cycleShot(*e, poseOrigin(*t), speed, speedRate, size, sizeRate, lifetime, rows, cols);
}
void ParticleManager::Emit_CycleShot(Emitter* e, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float sizeRate, float lifetime, int rows, int cols) {
    if (!missing(e, "Emit_CycleShot", "emitter")) cycleShot(*e, vectorOrigin(position, forward, upVec, true), speed, speedRate, size, sizeRate, lifetime, rows, cols);
}

// rows below 2 halves to 0 or less, so the call is accepted but fires nothing. Otherwise the
// outline has 8 x (rows / 2) bullets, for example 24 for rows 6 or 7, as far as the emitter has
// room.
void ParticleManager::Emit_SquareShot(int number, engine::Transform* t, float speed, float size, float lifetime, int rows) {
    Emitter* e = indexed(number, "Emit_SquareShot");
    if (e && !missing(t, "Emit_SquareShot", "origin pose")) squareShot(*e, poseOrigin(*t), speed, size, lifetime, rows);
}
void ParticleManager::Emit_SquareShot(int number, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float size, float lifetime, int rows) {
    if (Emitter* e = indexed(number, "Emit_SquareShot")) squareShot(*e, vectorOrigin(position, forward, upVec, true), speed, size, lifetime, rows);
}
void ParticleManager::Emit_SquareShot(Emitter* e, engine::Transform* t, float speed, float size, float lifetime, int rows) {
    if (!missing(e, "Emit_SquareShot", "emitter") && !missing(t, "Emit_SquareShot", "origin pose")) squareShot(*e, poseOrigin(*t), speed, size, lifetime, rows);
}
void ParticleManager::Emit_SquareShot(Emitter* e, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float size, float lifetime, int rows) {
    if (!missing(e, "Emit_SquareShot", "emitter")) squareShot(*e, vectorOrigin(position, forward, upVec, true), speed, size, lifetime, rows);
}

// rows counts the bullets on each arm beside the tip, so a full figure has 2 x rows + 1 of them: 7
// for rows 3.
void ParticleManager::Emit_TriangleShot(int number, engine::Transform* t, float speed, float speedRate, float size, float figureSize, float lifetime, int rows) {
    Emitter* e = indexed(number, "Emit_TriangleShot");
    if (e && !missing(t, "Emit_TriangleShot", "origin pose")) triangleShot(*e, poseOrigin(*t), speed, speedRate, size, figureSize, lifetime, rows);
}
void ParticleManager::Emit_TriangleShot(int number, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float figureSize, float lifetime, int rows) {
    if (Emitter* e = indexed(number, "Emit_TriangleShot")) triangleShot(*e, vectorOrigin(position, forward, upVec, true), speed, speedRate, size, figureSize, lifetime, rows);
}
void ParticleManager::Emit_TriangleShot(Emitter* e, engine::Transform* t, float speed, float speedRate, float size, float figureSize, float lifetime, int rows) {
    if (!missing(e, "Emit_TriangleShot", "emitter") && !missing(t, "Emit_TriangleShot", "origin pose")) triangleShot(*e, poseOrigin(*t), speed, speedRate, size, figureSize, lifetime, rows);
}
void ParticleManager::Emit_TriangleShot(Emitter* e, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float figureSize, float lifetime, int rows) {
    if (!missing(e, "Emit_TriangleShot", "emitter")) triangleShot(*e, vectorOrigin(position, forward, upVec, true), speed, speedRate, size, figureSize, lifetime, rows);
}

void ParticleManager::Emit_TriangleSpread(int number, engine::Transform* t, float speed, float speedRate, float size, float figureSize, float lifetime, int rows, int cols) {
    Emitter* e = indexed(number, "Emit_TriangleSpread");
    // The true marks an index form, for which rows 0 fires nothing. The pointer forms below pass
    // false and fire cols bullets straight ahead in that case, so the two kinds are not
    // interchangeable at rows 0.
    if (e && !missing(t, "Emit_TriangleSpread", "origin pose")) triangleSpread(*e, poseOrigin(*t), true, speed, speedRate, size, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_TriangleSpread(int number, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float figureSize, float lifetime, int rows, int cols) {
    if (Emitter* e = indexed(number, "Emit_TriangleSpread")) triangleSpread(*e, vectorOrigin(position, forward, upVec, true), true, speed, speedRate, size, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_TriangleSpread(Emitter* e, engine::Transform* t, float speed, float speedRate, float size, float figureSize, float lifetime, int rows, int cols) {
    if (!missing(e, "Emit_TriangleSpread", "emitter") && !missing(t, "Emit_TriangleSpread", "origin pose")) triangleSpread(*e, poseOrigin(*t), false, speed, speedRate, size, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_TriangleSpread(Emitter* e, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float figureSize, float lifetime, int rows, int cols) {
    if (!missing(e, "Emit_TriangleSpread", "emitter")) triangleSpread(*e, vectorOrigin(position, forward, upVec, true), false, speed, speedRate, size, figureSize, lifetime, rows, cols);
}

void ParticleManager::Emit_RingShot(int number, engine::Transform* t, float speed, float speedRate, float size, float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    Emitter* e = indexed(number, "Emit_RingShot");
    if (e && !missing(t, "Emit_RingShot", "origin pose")) ringShot(*e, poseOrigin(*t), speed, speedRate, size, SizeRate, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_RingShot(int number, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    if (Emitter* e = indexed(number, "Emit_RingShot")) ringShot(*e, vectorOrigin(position, forward, upVec, true), speed, speedRate, size, SizeRate, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_RingShot(Emitter* e, engine::Transform* t, float speed, float speedRate, float size, float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    if (!missing(e, "Emit_RingShot", "emitter") && !missing(t, "Emit_RingShot", "origin pose")) ringShot(*e, poseOrigin(*t), speed, speedRate, size, SizeRate, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_RingShot(Emitter* e, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    if (!missing(e, "Emit_RingShot", "emitter")) ringShot(*e, vectorOrigin(position, forward, upVec, true), speed, speedRate, size, SizeRate, figureSize, lifetime, rows, cols);
}

void ParticleManager::Emit_MultiWay(int number, engine::Transform* t, float speed, float speedRate, float size, float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    (void)SizeRate; // no effect on the fan
    Emitter* e = indexed(number, "Emit_MultiWay");
    if (e && !missing(t, "Emit_MultiWay", "origin pose")) multiWay(*e, poseOrigin(*t), speed, speedRate, size, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_MultiWay(int number, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    (void)SizeRate; // no effect on the fan
    if (Emitter* e = indexed(number, "Emit_MultiWay")) multiWay(*e, vectorOrigin(position, forward, upVec, true), speed, speedRate, size, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_MultiWay(Emitter* e, engine::Transform* t, float speed, float speedRate, float size, float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    (void)SizeRate; // no effect on the fan
    if (!missing(e, "Emit_MultiWay", "emitter") && !missing(t, "Emit_MultiWay", "origin pose")) multiWay(*e, poseOrigin(*t), speed, speedRate, size, figureSize, lifetime, rows, cols);
}
void ParticleManager::Emit_MultiWay(Emitter* e, Vec3 position, Vec3 forward, Vec3 upVec, float speed, float speedRate, float size, float SizeRate, float figureSize, float lifetime, int rows, int cols) {
    (void)SizeRate; // no effect on the fan
    if (!missing(e, "Emit_MultiWay", "emitter")) multiWay(*e, vectorOrigin(position, forward, upVec, true), speed, speedRate, size, figureSize, lifetime, rows, cols);
}

// ---------------------------------------------------------------------------------------------
// Shot selector

void ParticleManager::ShotSelector(shotType type, const ShotParameter& param, engine::Transform* t) {
    // Checked here although the pattern forms check it again, so that the log names ShotSelector
    // as the call that lacked a pose.
    if (missing(t, "ShotSelector", "origin pose")) return;
    const ShotParameter& q = param;
    // Every case goes through an index form, so q.number is validated there and a successful
    // lookup also updates `par`.
    switch (type) {
    // A single shot takes neither rates nor q.lifeTime; the bullet keeps the default lifetime.
    case shotType::OneShot: Emit_OneShot(q.number, t, q.speed, q.size); break;
    case shotType::cycle:
        Emit_CycleShot(q.number, t, q.speed, q.speedRate, q.size, q.sizeRate, q.lifeTime, q.rows, q.cols);
        break;
    case shotType::squareShot: Emit_SquareShot(q.number, t, q.speed, q.size, q.lifeTime, q.rows); break;
    // For this type q.speedRate sets how far ahead the apex lies and not a change of speed, so a
    // record tuned for another type behaves differently when only the type is switched.
    case shotType::triangleShot:
        Emit_TriangleShot(q.number, t, q.speed, q.speedRate, q.size, q.figureSize, q.lifeTime, q.rows);
        break;
    case shotType::triangleSpread:
        Emit_TriangleSpread(q.number, t, q.speed, q.speedRate, q.size, q.figureSize, q.lifeTime, q.rows, q.cols);
        break;
    case shotType::ringShot:
        // q.sizeRate widens the ring here, whereas for cycle and multiSpeed the same field makes
        // the bullets grow.
        Emit_RingShot(q.number, t, q.speed, q.speedRate, q.size, q.sizeRate, q.figureSize, q.lifeTime, q.rows,
                      q.cols);
        break;
    case shotType::multiSpeed:
        Emit_MultiSpeed(q.number, t, q.speed, q.speedRate, q.size, q.sizeRate, q.lifeTime, q.rows);
        break;
    case shotType::multiWay:
        // The fan has no use for a size rate.
        Emit_MultiWay(q.number, t, q.speed, q.speedRate, q.size, 0.0f, q.figureSize, q.lifeTime, q.rows, q.cols);
        break;
    default: break; // not a family: nothing is fired
    }
}

// Places shotTransform at the given pose and uses it as the origin, so both overloads share one
// switch. The patterns read forward back from the transform, so the length of the vector passed
// here does not reach the speed, unlike in the vector forms of the patterns.
void ParticleManager::ShotSelector(shotType type, const ShotParameter& param, Vec3 position, Vec3 forward,
                                   Vec3 upVec) {
    engine::Transform* t = shotTransform.get();
    if (missing(t, "ShotSelector", "shotTransform")) return;
    t->setPosition(position);
    t->setRotation(engine::lookRotation(forward, upVec));
    ShotSelector(type, param, t);
}

// ---------------------------------------------------------------------------------------------
// Steering: one bulk read, a pass over the live particles, one bulk write of the same count.

template <typename Rule>
void ParticleManager::steer(Emitter* e, Buffer* buffer, const char* op, Rule rule) {
    // The rule runs inside the emitter; the buffer's contents are not read or written here, only
    // its size counts, as the upper limit. With 200 live particles and a buffer of 150, at most
    // 150 are steered.
    if (missing(e, op, "emitter") || missing(buffer, op, "particle buffer")) return;
    // At most as many as the buffer holds, as a copy through it would take.
    length = e->steer(static_cast<int>(buffer->size()), rule);
}

// The emitter and registry buffer of an index-form steering call, both checked.
#define STRAVANE_INDEXED_STEER(op)                  \
    Emitter* e = indexed(number, op);               \
    Buffer* b = e ? bufferAt(number, op) : nullptr; \
    if (!e || !b) return

void ParticleManager::KillParticle(int number) {
    // Declares e and b from the parameter `number` and returns from this function if either lookup
    // failed, with the reason already logged. The dereference of b below relies on that.
    STRAVANE_INDEXED_STEER("KillParticle");
    KillParticle(e, *b);
}
void ParticleManager::KillParticle(Emitter* e, Buffer& buffer) {
    // Nothing is removed here: the rule only brings the remaining lifetime to 0 and leaves the
    // rest to the emitter.
    steer(e, &buffer, "KillParticle", [](engine::ParticleMotion& q) { q.remainingLifetime = 0.0f; });
}

void ParticleManager::Vector_ExplosionForce(int number, Vec3 point, float speed) {
    STRAVANE_INDEXED_STEER("Vector_ExplosionForce");
    // Of the steering index forms, only this one also records its buffer in `pars`.
    pars = b;
    Vector_ExplosionForce(e, *b, point, speed);
}
void ParticleManager::Vector_ExplosionForce(Emitter* e, Buffer& buffer, Vec3 point, float speed) {
    steer(e, &buffer, "Vector_ExplosionForce", [&](engine::ParticleMotion& q) {
        // The push has the same strength at any distance and no frame time in it, so calling this
        // every frame keeps accelerating the particles. A negative speed pulls them inwards, and a
        // particle on the point itself keeps its velocity.
        vec = unitOrZero(q.position - point) * speed;
        q.velocity = q.velocity + vec;
    });
}

void ParticleManager::Vector_Rotate(int number, float speed) { Vector_Rotate(number, speed, engine::kVec3Up); }
void ParticleManager::Vector_Rotate(int number, float speed, Vec3 axis) {
    STRAVANE_INDEXED_STEER("Vector_Rotate");
    Vector_Rotate(e, speed, axis, *b);
}
void ParticleManager::Vector_Rotate(Emitter* e, float speed, Buffer& buffer) {
    Vector_Rotate(e, speed, engine::kVec3Up, buffer);
}
// Turns the flight direction and leaves position and speed alone. The argument speed is the angle
// in degrees for this one call, so a rate per second must be multiplied by the frame time first:
// 200 degrees per second over 0.02 seconds is 4.
void ParticleManager::Vector_Rotate(Emitter* e, float speed, Vec3 axis, Buffer& buffer) {
    // A zero axis gives the identity, so a bad scene axis never shrinks the bullets.
    steer(e, &buffer, "Vector_Rotate", [&](engine::ParticleMotion& q) {
        q.velocity = engine::rotate(engine::angleAxis(speed, axis), q.velocity);
    });
}

void ParticleManager::Vector_AddVelocity(int number, Vec3 vector) {
    STRAVANE_INDEXED_STEER("Vector_AddVelocity");
    Vector_AddVelocity(e, vector, *b);
}
// The vector is added as given on each call, so pushes accumulate: (0, 1, 0) over three calls adds
// 3 upwards. A caller that wants an acceleration has to multiply by the frame time itself.
void ParticleManager::Vector_AddVelocity(Emitter* e, Vec3 vector, Buffer& buffer) {
    steer(e, &buffer, "Vector_AddVelocity", [&](engine::ParticleMotion& q) {
        vec = vector;
        q.velocity = q.velocity + vec;
    });
}

void ParticleManager::Vector_AddSpeed(int number, float speed) {
    STRAVANE_INDEXED_STEER("Vector_AddSpeed");
    Vector_AddSpeed(e, speed, *b);
}
void ParticleManager::Vector_AddSpeed(Emitter* e, float speed, Buffer& buffer) {
    steer(e, &buffer, "Vector_AddSpeed", [&](engine::ParticleMotion& q) {
        // Stretches the velocity along its own direction: (3, 0, 4) has length 5, so speed 5 makes
        // it (6, 0, 8). A negative amount greater than the current speed reverses the flight, and
        // a particle at rest stays at rest because it has no direction.
        vec = unitOrZero(q.velocity) * speed;
        q.velocity = q.velocity + vec;
    });
}

void ParticleManager::Vector_SetVelocity(int number, Vec3 vector) {
    STRAVANE_INDEXED_STEER("Vector_SetVelocity");
    Vector_SetVelocity(e, vector, *b);
}
void ParticleManager::Vector_SetVelocity(Emitter* e, Vec3 vector, Buffer& buffer) {
    // Replaces the velocity outright, so the effect of earlier steering is lost, unlike with the
    // two adding forms above.
    steer(e, &buffer, "Vector_SetVelocity", [&](engine::ParticleMotion& q) { q.velocity = vector; });
}

void ParticleManager::Vector_LookPosition(int number, Vec3 position) {
    STRAVANE_INDEXED_STEER("Vector_LookPosition");
    Vector_LookPosition(e, position, *b);
}
void ParticleManager::Vector_LookPosition(Emitter* e, Vec3 position, Buffer& buffer) {
    // A particle exactly on the point gets the identity look: world forward.
    steer(e, &buffer, "Vector_LookPosition", [&](engine::ParticleMotion& q) {
        vec = position - q.position;
        // A rotated unit vector replaces the velocity, so the particle leaves at speed 1 whatever
        // it had before. To fly faster, add speed afterwards: Vector_AddSpeed with 9 gives 10.
        q.velocity = engine::rotate(engine::lookRotation(vec, engine::kVec3Up), engine::kVec3Forward);
    });
}

void ParticleManager::Vector_RotateTowards(int number, float speed, Vec3 position) {
    STRAVANE_INDEXED_STEER("Vector_RotateTowards");
    Vector_RotateTowards(e, speed, position, *b);
}
void ParticleManager::Vector_RotateTowards(Emitter* e, float speed, Vec3 position, Buffer& buffer) {
    // The working particle is the last one steered, as it was read: storing every particle into
    // it costs more than the turn.
    const int n = e ? std::min(static_cast<int>(buffer.size()), e->particleCount()) : 0;
    // Read before the steering pass, so `p` holds that particle's state from before this turn.
    // With no live particles, or a null emitter, it keeps its old value.
    if (n > 0) p = e->particleAt(n - 1);
    // Built once outside the rule, because the turning limit is the same for every particle; only
    // the direction to the position differs, and the rule works that out for each one.
    const engine::TurnTowards turn(speed, 0.0f);
    steer(e, &buffer, "Vector_RotateTowards", [&](engine::ParticleMotion& q) { q.velocity = turn(q.velocity, position - q.position); });
}

#undef STRAVANE_INDEXED_STEER

} // namespace Stravane
