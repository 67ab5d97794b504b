#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Collider;
class Material;
class MeshRenderer;
class Text;
class Transform;
} // namespace engine

namespace Stravane {

// A target that follows the mouse on the ground plane under a camera looking straight down.
// The left button makes it a trigger (pressed look), the right button doubles its size.
class exampleCharacter : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam;
    int health = 1000;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Collider> colli;
    engine::Ref<engine::Material> mat1;
    engine::Ref<engine::Material> mat2;
    engine::Ref<engine::MeshRenderer> rend;
    engine::Ref<engine::Transform> tr;
    int previousHealth = 0;

    void Damage(float damage);

    static void describe(engine::Schema<exampleCharacter>& s);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void showHealth();
};

} // namespace Stravane
