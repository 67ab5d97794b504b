/*
 * Turns widget values into settings of a ParticleShooter. The pattern setters go through
 * parameter(), which yields the shooter's record or null, so without a shooter they do nothing.
 * SetType and SetRepeatTimer write to the shooter itself, because those two values live outside
 * the record.
 */
#include "game/Stravane/Example/script/Demo3.h"

#include <array>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "game/Stravane/Example/script/DemoMath.h"
#include "game/Stravane/Example/script/ParticleShooter.h"

ENGINE_COMPONENT(Stravane::Demo3);

namespace Stravane {

namespace {
// The drop-down's entries, in the order the editor lists them.
constexpr std::array<shotType, 8> kTypes = {shotType::OneShot, shotType::multiWay, shotType::cycle,
                                            shotType::squareShot, shotType::triangleShot, shotType::ringShot,
                                            shotType::multiSpeed, shotType::triangleSpread};
} // namespace

void Demo3::describe(engine::Schema<Demo3>& s) {
    s.field("shooter", &Demo3::shooter)
        .message("SetType", &Demo3::SetType)
        .message("SetNumber", &Demo3::SetNumber)
        .message("SetLifetime", &Demo3::SetLifetime)
        .message("SetSpeed", &Demo3::SetSpeed)
        .message("SetSpeedRate", &Demo3::SetSpeedRate)
        .message("SetSize", &Demo3::SetSize)
        .message("SetSizeRate", &Demo3::SetSizeRate)
        .message("SetFigureSize", &Demo3::SetFigureSize)
        .message("SetRows", &Demo3::SetRows)
        .message("SetCols", &Demo3::SetCols)
        .message("SetRepeatTimer", &Demo3::SetRepeatTimer);
}

// Stands in for the reference a scene editor would store when the behaviour is added.
void Demo3::onCreate() {
    // Fills the reference only if none was assigned, so a shooter chosen in the scene is kept.
    if (!shooter.wasSet()) shooter = object().getComponent<ParticleShooter>();
}

ShotParameter* Demo3::parameter() {
    if (!shooter) return nullptr;
    // The new record is stored in the shooter before its address is handed out, so the shooter
    // owns it and the setter's value reaches the next shot.
    if (!shooter->parameter) shooter->parameter = std::make_shared<ShotParameter>();
    return shooter->parameter.get();
}

void Demo3::SetType(int t) {
    // Entry 2 selects cycle; -1 or 8 lies outside the table and leaves the type unchanged.
    if (shooter && t >= 0 && t < static_cast<int>(kTypes.size())) shooter->type = kTypes[static_cast<std::size_t>(t)];
}

void Demo3::SetNumber(float a) {
    // Widgets deliver floats, so a slider at 7.9 gives 7 bullets, not 8.
    if (auto* p = parameter()) p->number = DemoMath::truncate(a);
}
void Demo3::SetLifetime(float a) {
    if (auto* p = parameter()) p->lifeTime = a;
}
void Demo3::SetSpeed(float a) {
    if (auto* p = parameter()) p->speed = a;
}
void Demo3::SetSpeedRate(float a) {
    if (auto* p = parameter()) p->speedRate = a;
}
void Demo3::SetSize(float a) {
    if (auto* p = parameter()) p->size = a;
}
void Demo3::SetSizeRate(float a) {
    if (auto* p = parameter()) p->sizeRate = a;
}
void Demo3::SetFigureSize(float a) {
    if (auto* p = parameter()) p->figureSize = a;
}
void Demo3::SetRows(float r) {
    if (auto* p = parameter()) p->rows = DemoMath::truncate(r);
}
void Demo3::SetCols(float c) {
    if (auto* p = parameter()) p->cols = DemoMath::truncate(c);
}
void Demo3::SetRepeatTimer(float r) {
    // DoShot reads this when it begins a wait, so a pause already running keeps its old length.
    if (shooter) shooter->repeatDelay = r;
}

} // namespace Stravane
