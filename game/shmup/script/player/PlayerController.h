/*
 * Holds the settings, references and state with which a ship is steered: onStart finds rb and
 * arsenal, onUpdate sets the two presses, and onFixedUpdate applies what moveInput returns. The
 * button names and inputOn are static, so a change made through one controller holds for all.
 */
#pragma once
// Turns one of four input schemes into the ship's movement, tilts the visible model, writes
// the fire presses into the arsenal and pauses the stage on request.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/RigidBody.h"

// Declared outside shmup because the touch classes live in the global namespace; inside it these
// lines would name two different types.
class TouchPad;
class TouchFire;

namespace shmup {

ENGINE_ENUM(PlayerControllerInputType, Buttons, MouseAndFollowTheTouch, Accelerometer, VirtulaButtons)

class Arsenal;

class PlayerController : public engine::Behaviour {
public:
    using InputType = PlayerControllerInputType;

    engine::Ref<engine::Transform> scrollingParent;
    InputType inputType = InputType::Buttons;
    bool pauseWhenNoTouch = false;
    float speed = 5.0f;
    engine::Ref<engine::Transform> avatar;
    // Roll of the avatar per unit of sideways speed; 0 keeps it level.
    float tilt = 0.0f;
    bool pressFire = false;
    static std::string Fire1;
    bool pressSecondaryFire = false;
    static std::string Fire2;
    engine::Ref<Arsenal> arsenal;
    engine::Ref<TouchPad> touchPad;
    engine::Ref<TouchFire> touchFire;
    engine::Ref<engine::RigidBody> rb;
    // Applied to sensor readings by FixAcceleration; identity leaves them unchanged.
    engine::Quat calibrationQuaternion = engine::kQuatIdentity;
    engine::Quat startQuaternion = engine::kQuatIdentity;
    static bool inputOn;

    void InputOnOff(bool _inputOn);
    void CalibrateAccelerometer();
    void CheckPause();
    engine::Vec3 FixAcceleration(engine::Vec3 acceleration) const;

    static void describe(engine::Schema<PlayerController>& s);

protected:
    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;

private:
    bool moveInput(float& h, float& v);
};

} // namespace shmup
