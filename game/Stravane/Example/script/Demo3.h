#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Stravane {

class ParticleShooter;
struct ShotParameter;

// The pattern editor: its setters, bound to the editor's widgets, write into the timed shooter
// on the same object; each change shows at the shooter's next shot.
class Demo3 : public engine::Behaviour {
public:
    engine::Ref<ParticleShooter> shooter;

    void SetType(int t);
    void SetNumber(float a);
    void SetLifetime(float a);
    void SetSpeed(float a);
    void SetSpeedRate(float a);
    void SetSize(float a);
    void SetSizeRate(float a);
    void SetFigureSize(float a);
    void SetRows(float r);
    void SetCols(float c);
    void SetRepeatTimer(float r);

    static void describe(engine::Schema<Demo3>& s);

protected:
    void onCreate() override;

private:
    // The shooter's shared record, made when the shooter has none; null without a shooter.
    ShotParameter* parameter();
};

} // namespace Stravane
