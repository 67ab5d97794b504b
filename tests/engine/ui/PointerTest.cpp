#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerTrigger.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using uitest::Lines;

class UiPointerTest : public uitest::UiTest {};

TEST_F(UiPointerTest, TwoFingersAreFollowedApartByTheirIds) {
    // Stick covers x 100 to 300 and Fire x 700 to 900, so each finger starts on its own widget.
    probe("Stick", 200, 200, 200, 200);
    probe("Fire", 800, 200, 200, 200);

    input().beginTouch(0, {210, 190});
    input().beginTouch(1, {790, 220});
    frame();
    EXPECT_EQ(take(), (Lines{"Stick:down:0", "Fire:down:1"}));

    input().moveTouch(1, {795, 225});
    frame();
    EXPECT_EQ(take(), (Lines{"Fire:drag:1:5,5"}));

    // Held fingers keep their widget even when they leave its rectangle.
    input().moveTouch(0, {600, 190});
    frame();
    EXPECT_EQ(take(), (Lines{"Stick:drag:0:390,0"}));
    frame();
    EXPECT_EQ(take(), Lines{}) << "no drag without movement";

    input().endTouch(1);
    frame();
    EXPECT_EQ(take(), (Lines{"Fire:up:1", "Fire:click:1"}));

    input().endTouch(0);
    frame();
    EXPECT_EQ(take(), (Lines{"Stick:up:0"})) << "released outside: no click";
}

TEST_F(UiPointerTest, SecondFingerOnTheSameWidgetArrivesWithItsOwnId) {
    probe("Stick", 200, 200, 200, 200);
    input().beginTouch(3, {200, 200});
    frame();
    input().beginTouch(5, {250, 250});
    // Finger 3 moves in the same frame in which finger 5 lands; the drag of the earlier finger is
    // reported before the new press.
    input().moveTouch(3, {190, 200});
    frame();
    EXPECT_EQ(take(), (Lines{"Stick:down:3", "Stick:drag:3:-10,0", "Stick:down:5"}));
    input().endTouch(5);
    frame();
    EXPECT_EQ(take(), (Lines{"Stick:up:5", "Stick:click:5"}));
    // Finger 3 is still down and keeps its hold; finger 5's hold ended with its release.
    EXPECT_NE(world().subsystem<engine::UiSystem>().holder(3), nullptr);
    EXPECT_EQ(world().subsystem<engine::UiSystem>().holder(5), nullptr);
}

TEST_F(UiPointerTest, TheMouseIsPointerMinusOneAndOnlyItsLeftButtonCounts) {
    probe("Pad", 500, 500);
    input().setMousePosition({500, 500});
    input().setMouseButton(1, true);
    frame();
    EXPECT_EQ(take(), Lines{});
    input().setMouseButton(0, true);
    frame();
    input().setMousePosition({520, 500});
    frame();
    input().setMouseButton(0, false);
    frame();
    EXPECT_EQ(take(), (Lines{"Pad:down:-1", "Pad:drag:-1:20,0", "Pad:up:-1", "Pad:click:-1"}));
}

TEST_F(UiPointerTest, AFingerThatAlsoReportsAsTheMouseIsDeliveredOnce) {
    probe("Pad", 500, 500);
    input().beginTouch(0, {500, 500});
    frame();
    // The touch also reads as the left mouse button, which would press Pad a second time as
    // pointer -1 if both were delivered.
    EXPECT_TRUE(engine::Input::getMouseButton(0));
    input().endTouch(0);
    frame();
    EXPECT_EQ(take(), (Lines{"Pad:down:0", "Pad:up:0", "Pad:click:0"}));
}

TEST_F(UiPointerTest, ThePressGoesToTheTopmostRectangleAndUpToTheNearestHandler) {
    probe("Back", 500, 500, 400, 400);
    auto& front = probe("Front", 500, 500, 100, 100); // a later sibling lies over an earlier one
    auto& label = widget("Label", 0, 0, 50, 50, &front.object());
    // widget() places in world coordinates; this moves the label onto Front's centre so that the
    // press lands on it first.
    label.transform().setLocalPosition({0, 0, 0});

    click(500, 500);
    EXPECT_EQ(take(), (Lines{"Front:down:-1", "Front:up:-1", "Front:click:-1"})) << "the label passes it up";
    click(650, 650);
    EXPECT_EQ(take(), (Lines{"Back:down:-1", "Back:up:-1", "Back:click:-1"}));

    // A rectangle without a handler still covers what lies beneath it.
    auto& cover = widget("Cover", 650, 650, 50, 50);
    click(650, 650);
    EXPECT_EQ(take(), Lines{});

    // The cover keeps its place but no longer takes the press, so Back gets its three events:
    // down, up and click.
    cover.getComponent<engine::UiRect>()->raycastTarget = false;
    click(650, 650);
    EXPECT_EQ(take().size(), 3u);

    front.object().setActive(false);
    click(500, 500);
    EXPECT_EQ(take(), (Lines{"Back:down:-1", "Back:up:-1", "Back:click:-1"})) << "inactive rectangles take nothing";
    click(2000, 2000);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(UiPointerTest, AHigherCanvasLiesOverAnEarlierTree) {
    engine::Object& overlay = world().createObject("Overlay");
    auto& overlayCanvas = overlay.addComponent<engine::Canvas>();
    overlayCanvas.sortingOrder = 5;
    auto& top = widget("Top", 300, 300, 100, 100, &overlay).addComponent<uitest::PointerProbe>();
    top.journal = &events;
    // Made later but on the lower canvas.
    probe("Under", 300, 300);

    click(300, 300);
    EXPECT_EQ(take().front(), "Top:down:-1");
    // With the overlay's canvas disabled, its widgets stop covering the ones below.
    overlayCanvas.setEnabled(false);
    click(300, 300);
    EXPECT_EQ(take().front(), "Under:down:-1");
}

TEST_F(UiPointerTest, ReleaseReachesAHolderThatWasSwitchedOffButNeedsItOnForAClick) {
    auto& stick = probe("Stick", 200, 200);
    input().beginTouch(0, {200, 200});
    frame();
    stick.object().setActive(false);
    // The move made while the object is inactive yields no drag; only the later release is
    // delivered.
    input().moveTouch(0, {210, 200});
    frame();
    input().endTouch(0);
    frame();
    EXPECT_EQ(take(), (Lines{"Stick:down:0", "Stick:up:0"}));

    stick.object().setActive(true);
    stick.setEnabled(false);
    click(200, 200);
    EXPECT_EQ(take(), Lines{}) << "a disabled handler takes no press";
}

TEST_F(UiPointerTest, ACanceledFingerLetsGoWithoutAClick) {
    probe("Fire", 200, 200);
    input().beginTouch(0, {200, 200});
    frame();
    // Releasing all input counts as a cancel: the finger is still over Fire, yet only the up
    // arrives.
    input().releaseAll();
    frame();
    EXPECT_EQ(take(), (Lines{"Fire:down:0", "Fire:up:0"}));
}

TEST_F(UiPointerTest, HandlersMayDestroyTheirOwnObjectWhilePressed) {
    auto& p = probe("Doomed", 200, 200);
    input().beginTouch(0, {200, 200});
    frame();
    world().destroy(p.object());
    frame();
    // The holder is gone by now, so the release has to find no receiver rather than call into a
    // destroyed one.
    input().endTouch(0);
    frame();
    EXPECT_EQ(take(), (Lines{"Doomed:down:0"}));
    EXPECT_EQ(world().subsystem<engine::UiSystem>().holder(0), nullptr);
}

TEST_F(UiPointerTest, ButtonClicksOnlyWhileInteractableEnabledAndActive) {
    // One row of the button table; clicks is the count expected per attempt, and each case makes
    // two attempts.
    struct Case {
        const char* what;
        bool interactable;
        bool enabled;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"usable", true, true, 1},
        {"not interactable", false, true, 0},
        {"disabled", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& button = widget(std::string("Button ") + c.what, 400, 400).addComponent<engine::Button>();
        int clicks = 0;
        button.onClick.addListener([&](const engine::MessageArg&) { ++clicks; });
        button.interactable = c.interactable;
        button.setEnabled(c.enabled);
        click(400, 400);
        button.click();
        EXPECT_EQ(clicks, 2 * c.clicks) << "by pointer and from code";
        // Removed at once because the next case puts its button on the same spot.
        world().destroyImmediate(button.object());
    }
}

TEST_F(UiPointerTest, AScriptedClickPressesAndReleasesOnTheNamedWidget) {
    auto& journal = world().createObject("Journal").addComponent<uitest::Journal>();
    auto& start = widget("StartButton", 540, 300, 300, 120).addComponent<engine::Button>();
    start.onClick.addBinding({engine::Ref<engine::Handled>(&journal), "Clicked", {}});
    widget("Options", 540, 600, 300, 120).addComponent<engine::Button>().onClick.addBinding({engine::Ref<engine::Handled>(&journal), "Got", 2.5f});

    std::string error;
    ASSERT_TRUE(world().subsystem<engine::ScriptedInput>().loadText(
        R"([{"t": 0.25, "click": "StartButton"}, {"t": 0.5, "click": "Canvas/Options"}])", "clicks", error))
        << error;
    frames(40);
    EXPECT_EQ(journal.lines, (Lines{"clicked", "got 2.500000"}));
    EXPECT_EQ(engine::Input::mousePosition(), engine::Vec2(540, 600));
}

TEST_F(UiPointerTest, PointerTriggerRaisesBoundEventsWithTheirFixedArguments) {
    auto& journal = world().createObject("Journal").addComponent<uitest::Journal>();
    auto& trigger = widget("FireButton", 900, 200).addComponent<engine::PointerTrigger>();
    trigger.onPointerDownEvent.addBinding({engine::Ref<engine::Handled>(&journal), "Flag", true});
    trigger.onPointerUpEvent.addBinding({engine::Ref<engine::Handled>(&journal), "Flag", false});
    std::vector<engine::Vec2> drags;
    // std::get throws if the argument is not a Vec2, so the type passed on is checked too.
    trigger.onDragEvent.addListener([&](const engine::MessageArg& v) { drags.push_back(std::get<engine::Vec2>(v)); });

    input().beginTouch(2, {900, 200});
    frame();
    input().moveTouch(2, {905, 198});
    frame();
    input().endTouch(2);
    frame();
    EXPECT_EQ(journal.lines, (Lines{"flag True", "flag False"}));
    EXPECT_EQ(drags, (std::vector<engine::Vec2>{{5, -2}}));
}

TEST_F(UiPointerTest, RectanglesFollowPositionPivotScaleAndParents) {
    auto& panel = widget("Panel", 500, 400, 200, 100);
    auto& rect = *panel.getComponent<engine::UiRect>();
    // The default pivot is the centre: 500 - 100 = 400 and 400 - 50 = 350.
    EXPECT_EQ(rect.screenRect(), (engine::Rect{400, 350, 200, 100}));
    rect.pivot = {0, 0};
    EXPECT_EQ(rect.screenRect(), (engine::Rect{500, 400, 200, 100}));
    panel.transform().setLocalScale({2, 0.5f, 1});
    EXPECT_EQ(rect.screenRect(), (engine::Rect{500, 400, 400, 50}));

    auto& child = widget("Child", 0, 0, 10, 10, &panel);
    child.transform().setLocalPosition({10, 20, 0});
    // The parent's scale applies to the local offset: 500 + 10 * 2 = 520 and 400 + 20 * 0.5 = 410.
    EXPECT_EQ(child.transform().position(), engine::Vec3(520, 410, 0));
    child.getComponent<engine::UiRect>()->fillParent = true;
    EXPECT_EQ(child.getComponent<engine::UiRect>()->screenRect(), rect.screenRect());

    // Without a parent rectangle, filling means the whole screen, 1080 by 1920 here.
    auto& full = world().createObject("Full").addComponent<engine::UiRect>();
    full.fillParent = true;
    EXPECT_EQ(full.screenRect(), (engine::Rect{0, 0, 1080, 1920}));
}

TEST(UiTextLabel, DisplayTextDropsMarkupOnlyWhenRich) {
    engine::Text t;
    // The final "a<b" has no closing bracket, so it is kept as text instead of being taken for a
    // tag.
    t.text = "<b>Score</b> : <color=#ffcc00>1,200</color> <size=20>x</size> a<b";
    EXPECT_EQ(t.displayText(), "Score : 1,200 x a<b");
    t.richText = false;
    EXPECT_EQ(t.displayText(), t.text);
}

} // namespace
