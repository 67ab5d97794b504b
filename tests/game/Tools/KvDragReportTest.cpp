/*
 * Checks that drag movement on a pad reaches a method, chosen by its text name, on another object.
 * The fixture builds a receiver that records what it is sent and a canvas pad carrying the
 * reporter. Tests either hand pointer events straight to the reporter or move a simulated mouse
 * and let frames carry the drag through the UI. When nothing can be delivered, the log is checked
 * instead.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/Scripts/Tools/KvDragReport.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Vec2;

class DragReceiver : public engine::Behaviour {
public:
    std::vector<Vec2> moves;
    void Dragged(Vec2 delta) { moves.push_back(delta); }
    // The text registered here is what functionName has to match for a message to arrive.
    static void describe(engine::Schema<DragReceiver>& s) { s.message("Dragged", &DragReceiver::Dragged); }
};

} // namespace

// Used at global scope, so the unnamed namespace closes before it and opens again after.
ENGINE_COMPONENT(DragReceiver);

namespace {

class KvDragReportTest : public test::WorldTest {
protected:
    void SetUp() override {
        receiverObject = &world().createObject("Receiver");
        receiver = &receiverObject->addComponent<DragReceiver>();
        pad = &world().createObject("Drag pad");
        pad->addComponent<engine::Canvas>();
        pad->addComponent<engine::UiRect>().size = Vec2(100, 100);
        pad->transform().setPosition(engine::Vec3(200, 200, 0));
        report = &pad->addComponent<KvDragReport>();
        report->messageTarget = receiverObject;
        report->functionName = "Dragged";
    }

    engine::InputState& input() { return world().subsystem<engine::InputSystem>().state(); }

    engine::PointerEvent drag(Vec2 delta) {
        engine::PointerEvent e;
        e.delta = delta;
        return e;
    }

    engine::Object* receiverObject = nullptr;
    DragReceiver* receiver = nullptr;
    engine::Object* pad = nullptr;
    KvDragReport* report = nullptr;
};

TEST_F(KvDragReportTest, PassesEachMovementToTheNamedMethod) {
    report->onPointerDrag(drag(Vec2(3, -1)));
    report->onPointerDrag(drag(Vec2(0, 4)));
    EXPECT_EQ(receiver->moves, (std::vector<Vec2>{Vec2(3, -1), Vec2(0, 4)}));
}

TEST_F(KvDragReportTest, DragsOfThePointerReachTheTarget) {
    input().setMousePosition(Vec2(200, 200));
    input().setMouseButton(0, true);
    // The press gets a frame of its own with no movement, and moves gains no entry from it.
    frame();
    input().setMousePosition(Vec2(210, 195));
    frame();
    input().setMousePosition(Vec2(400, 195)); // the press holds the pointer, off the pad too
    frame();
    input().setMouseButton(0, false);
    frame();
    // Each entry is the change since the frame before: (210 - 200, 195 - 200), then (400 - 210,
    // 0). The release adds none.
    EXPECT_EQ(receiver->moves, (std::vector<Vec2>{Vec2(10, -5), Vec2(190, 0)}));
}

TEST_F(KvDragReportTest, NoReceiverIsNotAnError) {
    report->functionName = "NobodyHasThis";
    report->onPointerDrag(drag(Vec2(1, 1)));
    EXPECT_TRUE(receiver->moves.empty());
    EXPECT_FALSE(log().contains(engine::LogLevel::Error, ""));
}

struct MissingCase {
    const char* name;
    bool target;
    std::string functionName;
};

class KvDragReportMissing : public KvDragReportTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(KvDragReportMissing, WarnsOnceAndSendsNothing) {
    const MissingCase c = GetParam();
    if (!c.target) report->messageTarget.reset();
    report->functionName = c.functionName;
    // Three drags share one expected warning, so the reporter must remember that it has warned.
    for (int i = 0; i < 3; ++i) report->onPointerDrag(drag(Vec2(1, 0)));
    EXPECT_TRUE(receiver->moves.empty());
    EXPECT_EQ(log().texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "KvDragReport on Drag pad"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KvDragReportMissing,
                         ::testing::Values(MissingCase{"NoTarget", false, "Dragged"},
                                           MissingCase{"NoName", true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KvDragReportTest, ATargetDestroyedSinceIsMissingToo) {
    // The receiver pointer dangles from here on, so this test reads only the log.
    world().destroyImmediate(*receiverObject);
    report->onPointerDrag(drag(Vec2(1, 0)));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no messageTarget"));
}

} // namespace
