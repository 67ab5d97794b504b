/*
 * Checks how panels animate between closed and open and how a switcher keeps one of them current.
 * The tests build panels under the shared canvas, hand them to a switcher or drive them directly,
 * then step frames and read state, visibility and activation. A frame lasts 1/64 s, so 16 frames
 * make 0.25 s and 32 make 0.5 s.
 */
#include <string>
#include <vector>

#include "engine/ui/Panel.h"
#include "engine/ui/PanelSwitcher.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using engine::PanelState;

class UiPanelTest : public uitest::UiTest {
protected:
    // Activation is set before the component is added: a panel made on an active object starts
    // Open, one made on an inactive object stays hidden until it is opened.
    engine::Panel& panel(const std::string& name, float openSeconds, float closeSeconds, bool active = false) {
        engine::Object& o = world().createObject(name, &canvas());
        o.setActive(active);
        auto& p = o.addComponent<engine::Panel>();
        p.openDuration = openSeconds;
        p.closeDuration = closeSeconds;
        return p;
    }
};

TEST_F(UiPanelTest, OpenClosesTheCurrentPanelFirstThenOpensTheGivenOne) {
    auto& main = panel("Main", 0.25f, 0.5f);
    auto& options = panel("Options", 0.25f, 0.5f);
    auto& switcher = world().createObject("Switcher").addComponent<engine::PanelSwitcher>();
    switcher.initialPanel.reset(&main);
    // The initial panel is opened by the first frame, not by the assignment.
    frame();
    EXPECT_EQ(switcher.current(), &main);
    EXPECT_TRUE(main.object().activeSelf());
    EXPECT_EQ(main.state(), PanelState::Opening);

    frames(16); // 0.25 s
    EXPECT_EQ(main.state(), PanelState::Open);
    EXPECT_FLOAT_EQ(main.visibility(), 1.0f);

    // The menu is reached from a paused game: the animations run on real time.
    world().clock().setTimeScale(0.0f);
    switcher.open(&options);
    EXPECT_EQ(switcher.current(), &options);
    EXPECT_EQ(main.state(), PanelState::Closing);
    EXPECT_TRUE(main.object().activeSelf()) << "still playing its out-animation";
    EXPECT_EQ(options.state(), PanelState::Opening);
    EXPECT_TRUE(options.object().activeSelf());

    // Both animations run together: after 0.25 s Options is fully in, while Main is halfway
    // through its 0.5 s.
    frames(16);
    EXPECT_EQ(options.state(), PanelState::Open);
    EXPECT_EQ(main.state(), PanelState::Closing);
    EXPECT_FLOAT_EQ(main.visibility(), 0.5f);
    frames(16);
    EXPECT_EQ(main.state(), PanelState::Closed);
    EXPECT_FALSE(main.object().activeSelf());

    switcher.closeCurrent();
    EXPECT_EQ(switcher.current(), nullptr);
    EXPECT_EQ(options.state(), PanelState::Closing);
    frames(32);
    EXPECT_FALSE(options.object().activeSelf());
    // With nothing current, a second close is a no-op.
    switcher.closeCurrent();
    EXPECT_EQ(switcher.current(), nullptr);
}

TEST_F(UiPanelTest, OpeningTheCurrentPanelAgainActivatesItAgain) {
    auto& main = panel("Main", 0.0f, 0.0f);
    auto& switcher = world().createObject("Switcher").addComponent<engine::PanelSwitcher>();
    switcher.open(&main);
    EXPECT_EQ(main.state(), PanelState::Open);
    main.object().setActive(false); // hidden by plain activation elsewhere
    // Main is still current, yet open has to act again; returning early for the same panel would
    // leave it hidden.
    switcher.open(&main);
    EXPECT_TRUE(main.object().activeSelf());
    EXPECT_EQ(main.state(), PanelState::Open);
}

TEST_F(UiPanelTest, ZeroDurationsActAtOnceAndAClosingPanelTurnsRound) {
    auto& quick = panel("Quick", 0.0f, 0.0f, true);
    EXPECT_EQ(quick.state(), PanelState::Open) << "active when created: open";
    quick.close();
    EXPECT_EQ(quick.state(), PanelState::Closed);
    EXPECT_FALSE(quick.object().activeSelf());

    auto& slow = panel("Slow", 0.5f, 0.5f);
    slow.open();
    frames(32);
    slow.close();
    // Closing takes 32 frames, so 8 bring visibility from 1 to 0.75. Reopening continues from
    // there and needs only 8 frames back instead of 32.
    frames(8); // a quarter of the way out
    EXPECT_FLOAT_EQ(slow.visibility(), 0.75f);
    slow.open();
    EXPECT_EQ(slow.state(), PanelState::Opening);
    frames(8);
    EXPECT_EQ(slow.state(), PanelState::Open);
    EXPECT_TRUE(slow.object().activeSelf());
}

TEST_F(UiPanelTest, CodeThatOpensBeforeTheFirstFrameWinsOverTheInitialPanel) {
    auto& main = panel("Main", 0.0f, 0.0f);
    auto& paused = panel("Paused", 0.0f, 0.0f);
    auto& switcher = world().createObject("Switcher").addComponent<engine::PanelSwitcher>();
    switcher.initialPanel.reset(&main);
    // Paused is current before the first frame, so the initial panel is not opened at all.
    switcher.open(&paused);
    frame();
    EXPECT_EQ(switcher.current(), &paused);
    EXPECT_FALSE(main.object().activeSelf());

    // A null panel is refused with a warning and the current one stays.
    switcher.open(nullptr);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "PanelSwitcher on Switcher: no panel to open"));
    EXPECT_EQ(switcher.current(), &paused);
}

} // namespace
