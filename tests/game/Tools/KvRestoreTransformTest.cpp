/*
 * Checks a component that remembers its object's local pose when it is created and puts it back
 * when the object is disabled, directly or through its parent. The fixture builds a ship with a
 * model below it; tests disturb both, switch one off and compare the model's local pose with the
 * start.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/Scripts/Tools/KvRestoreTransform.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Quat;
using engine::Vec3;

class KvRestoreTransformTest : public test::WorldTest {
protected:
    void SetUp() override {
        ship = &world().createObject("Ship");
        ship->transform().setPosition(Vec3(4, 0, -2));
        model = &world().createObject("Model", ship);
        model->transform().setLocalPosition(kPos);
        model->transform().setLocalRotation(kRot);
        // Added after the pose is set, because the component stores the pose it finds at its
        // creation.
        restore = &model->addComponent<KvRestoreTransform>();
    }

    // Banking and drifting while in play.
    void disturb() {
        model->transform().setLocalRotation(engine::euler(0, 0, 40));
        model->transform().setLocalPosition(Vec3(9, 9, 9));
        // The parent moves as well, so a component that restored a world pose would fail the local
        // comparison.
        ship->transform().setPosition(Vec3(-3, 0, 7));
    }

    void expectStartPose() {
        EXPECT_LT(glm::length(model->transform().localPosition() - kPos), 1e-5f);
        EXPECT_LT(engine::angle(model->transform().localRotation(), kRot), 0.01f);
    }

    // Neither the offset nor the turn is the identity, so a pose that was merely cleared does not
    // pass.
    const Vec3 kPos{0, 0.5f, 1};
    const Quat kRot = engine::euler(10, 20, 0);
    engine::Object* ship = nullptr;
    engine::Object* model = nullptr;
    KvRestoreTransform* restore = nullptr;
};

TEST_F(KvRestoreTransformTest, StoresItsPoseWithinTheParentAtCreation) {
    EXPECT_EQ(restore->pos, kPos);
    EXPECT_LT(engine::angle(restore->rot, kRot), 0.01f);
}

TEST_F(KvRestoreTransformTest, PutsThePoseBackWhenItsObjectIsDisabled) {
    disturb();
    model->setActive(false);
    expectStartPose();
    // Within the parent: the parent's new place carries the model along.
    EXPECT_LT(glm::length(model->transform().position() - (Vec3(-3, 0, 7) + kPos)), 1e-4f);
}

TEST_F(KvRestoreTransformTest, ParentSentBackToItsPoolRestoresEveryLife) {
    for (int life = 0; life < 3; ++life) {
        SCOPED_TRACE(life);
        ship->setActive(true);
        disturb();
        ship->setActive(false); // the pool deactivates the copy's root
        expectStartPose();
    }
}

TEST_F(KvRestoreTransformTest, LeavesThePoseAloneWhileActive) {
    disturb();
    // Several frames pass to show that the pose is not put back by a per-frame update.
    frames(3);
    EXPECT_EQ(model->transform().localPosition(), Vec3(9, 9, 9));
}

} // namespace
