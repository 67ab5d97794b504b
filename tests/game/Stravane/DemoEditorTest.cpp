/*
 * Drives a ParticleShooter through the Demo3 editor on the same object and checks that each setter
 * reaches the shooter's type, parameter record or repeat delay. SetUp adds both components while
 * the object is inactive, and the editor then finds the shooter by itself. The last test adds a
 * registry and counts live bullets to see an edit take effect.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "game/Stravane/Example/script/Demo3.h"
#include "game/Stravane/Example/script/ParticleShooter.h"
#include "tests/game/Stravane/DemoRegistryFixture.h"

namespace {

using Stravane::shotType;

class DemoEditorTest : public demotest::DemoRegistryTest {
protected:
    void SetUp() override {
        engine::Object& o = world().createObject("Editor");
        o.setActive(false);
        shooter = &o.addComponent<Stravane::ParticleShooter>();
        editor = &o.addComponent<Stravane::Demo3>();
        o.setActive(true);
    }
    Stravane::ParticleShooter* shooter = nullptr;
    Stravane::Demo3* editor = nullptr;
};

TEST_F(DemoEditorTest, TypeFollowsTheDropDownOrderAndIgnoresOtherIndices) {
    ASSERT_EQ(editor->shooter.get(), shooter);
    // The drop-down order is not the numeric order of shotType: multiWay is entry 1 here but has
    // the value 7. The index therefore has to be mapped and cannot simply be cast.
    const shotType order[] = {shotType::OneShot, shotType::multiWay, shotType::cycle,
                              shotType::squareShot, shotType::triangleShot, shotType::ringShot,
                              shotType::multiSpeed, shotType::triangleSpread};
    for (int t = 0; t < 8; ++t) {
        editor->SetType(t);
        EXPECT_EQ(shooter->type, order[t]) << t;
    }
    // 8 is the first index past the end. The type must stay at triangleSpread, left by the loop's
    // last pass.
    for (int bad : {8, -1, 1000}) {
        editor->SetType(bad);
        EXPECT_EQ(shooter->type, shotType::triangleSpread) << bad;
    }
}

TEST_F(DemoEditorTest, SettersWriteTheSharedRecordAndTruncateCounts) {
    // Taken before the edits, so the checks fail if a setter swaps in a new record instead of
    // writing to this one.
    auto record = shooter->parameter;
    editor->SetRows(4.9f);
    editor->SetCols(2.2f);
    // 3.7 has to become 3, where rounding would give 4.
    editor->SetNumber(3.7f);
    editor->SetLifetime(2.5f);
    editor->SetSpeed(12.0f);
    editor->SetSpeedRate(-0.5f);
    editor->SetSize(0.25f);
    editor->SetSizeRate(1.5f);
    editor->SetFigureSize(90.0f);
    editor->SetRepeatTimer(0.05f);
    EXPECT_EQ(record->rows, 4);
    EXPECT_EQ(record->cols, 2);
    EXPECT_EQ(record->number, 3);
    EXPECT_FLOAT_EQ(record->lifeTime, 2.5f);
    EXPECT_FLOAT_EQ(record->speed, 12.0f);
    EXPECT_FLOAT_EQ(record->speedRate, -0.5f);
    EXPECT_FLOAT_EQ(record->size, 0.25f);
    EXPECT_FLOAT_EQ(record->sizeRate, 1.5f);
    EXPECT_FLOAT_EQ(record->figureSize, 90.0f);
    EXPECT_FLOAT_EQ(shooter->repeatDelay, 0.05f);
    // By name, as the widgets call them.
    EXPECT_TRUE(editor->call("SetRows", 7.0f));
    EXPECT_EQ(record->rows, 7);
}

TEST_F(DemoEditorTest, EditsShowAtTheShootersNextShot) {
    makeRegistry(2);
    shooter->startDeley = 0.0f;
    shooter->repeatDelay = 0.5f;
    editor->SetType(0); // single shot: one bullet per shot
    frame();
    // Runs until the first shot lands.
    for (int i = 0; i < 40 && live(0) == 0; ++i) frame();
    const int first = live(0);
    ASSERT_EQ(first, 1);
    editor->SetNumber(1.0f);
    // Long enough for one more shot at the 0.5 second delay but too short for two, so emitter 1
    // must hold exactly one bullet.
    seconds(0.6);
    EXPECT_EQ(live(0), 1);
    EXPECT_EQ(live(1), 1);
}

} // namespace
