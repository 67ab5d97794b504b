/*
 * Checks sliders, toggles, toggle groups and dropdowns through both writes from code and simulated
 * clicks. Helpers build each widget with a listener that turns its value changes into text in the
 * shared events list, and the tests compare that list after a step. An empty list is therefore as
 * much a result as a full one: it shows that a write changed nothing or was meant to be silent.
 * Steps within a test build on the state left by the earlier ones.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/log/TextFormat.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using uitest::Lines;

class UiWidgetTest : public uitest::UiTest {
protected:
    // The default slider is 200 by 20 around (540, 500), so its track runs from x 440 to 640. Its
    // changes are journalled as "changed <value>".
    engine::Slider& slider(float x = 540, float y = 500) {
        auto& s = widget("Slider", x, y, 200, 20).addComponent<engine::Slider>();
        s.onValueChanged.addListener([this](const engine::MessageArg& v) {
            events.push_back("changed " + engine::toText(std::get<float>(v)));
        });
        return s;
    }
    // Toggles are 50 high, so neighbours 100 apart in y do not overlap and a click reaches just
    // one. The listener is added last, after the starting state is in place.
    engine::Toggle& toggle(const std::string& name, engine::ToggleGroup* group, bool on, float y = 500,
                           engine::Object* parent = nullptr) {
        auto& t = widget(name, 540, y, 100, 50, parent).addComponent<engine::Toggle>();
        // As a scene file sets them: the state first, without the group stepping in.
        t.setIsOnWithoutNotify(on);
        t.group.reset(group);
        t.onValueChanged.addListener([this, name](const engine::MessageArg& v) {
            events.push_back(name + ":" + engine::toText(std::get<bool>(v)));
        });
        return t;
    }
};

TEST_F(UiWidgetTest, SliderClampsEveryWriteAndNotifiesOnlyOnChange) {
    auto& s = slider();
    s.setMaxValue(10.0f);
    EXPECT_EQ(take(), Lines{}) << "0 stays 0 when the range grows";
    struct Step {
        float write;
        float value;
        Lines notified;
    };
    // The rows run in order on one slider, each starting from the value the row before left. What
    // counts for a notification is the clamped value: 12 becomes 10 and notifies, then 11 also
    // becomes 10 and does not. NaN is ignored and keeps 0.25, while infinity clamps to the
    // maximum.
    const std::vector<Step> steps = {
        {5.0f, 5.0f, {"changed 5"}},
        {5.0f, 5.0f, {}},
        {12.0f, 10.0f, {"changed 10"}},
        {11.0f, 10.0f, {}},
        {-3.0f, 0.0f, {"changed 0"}},
        {0.25f, 0.25f, {"changed 0.25"}},
        {std::nanf(""), 0.25f, {}},
        {INFINITY, 10.0f, {"changed 10"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.write);
        s.setValue(step.write);
        EXPECT_FLOAT_EQ(s.value(), step.value);
        EXPECT_EQ(take(), step.notified);
    }

    // A range change that moves the value notifies; one that does not, does not.
    s.setMaxValue(4.0f);
    // The last row left the value at 10, so lowering the maximum to 4 pulls it down.
    EXPECT_FLOAT_EQ(s.value(), 4.0f);
    EXPECT_EQ(take(), (Lines{"changed 4"}));
    s.setMinValue(1.0f);
    EXPECT_EQ(take(), Lines{});
    // The range now runs from 6 down to 4, and the value 4 sits on one of its ends.
    s.setMinValue(6.0f);
    EXPECT_FLOAT_EQ(s.value(), 4.0f) << "an upside-down range still holds the value between its ends";
    s.setMinValue(0.0f);

    s.setValueWithoutNotify(1.0f);
    // Nothing was taken since the minimum was 1, so this also shows that moving it to 6 and back
    // to 0 notified no one.
    EXPECT_EQ(take(), Lines{});
    s.setWholeNumbers(true);
    s.setValue(2.6f);
    EXPECT_FLOAT_EQ(s.value(), 3.0f);
    EXPECT_EQ(take(), (Lines{"changed 3"}));
    s.setValue(3.2f);
    EXPECT_EQ(take(), Lines{}) << "rounds to the same whole number";
    // The value is 3 in a range of 0 to 4, so 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.75f);
}

TEST_F(UiWidgetTest, SliderSceneBindingReceivesTheNewValue) {
    auto& journal = world().createObject("Journal").addComponent<uitest::Journal>();
    auto& s = slider();
    // The method is found by its name in the journal's schema and is handed the slider's new
    // value.
    s.onValueChanged.addBinding({engine::Ref<engine::Handled>(&journal), "Got", {}});
    s.setValue(0.5f);
    // Repeats the value on purpose: the binding must stay quiet like a listener does, leaving one
    // line in the journal.
    s.setValue(0.5f);
    EXPECT_EQ(journal.lines, (Lines{"got 0.500000"}));
}

TEST_F(UiWidgetTest, SliderFollowsThePointerAlongItsDirectionAndShowsItsFill) {
    auto& s = slider(540, 500); // x from 440 to 640
    auto& fillImage = world().createObject("Fill", &s.object()).addComponent<engine::Image>();
    s.fill.reset(&fillImage);
    s.setMaxValue(100.0f);

    // 490 lies 50 into the 200 wide track, a quarter of the way, which gives 25 out of 100 and a
    // fill of 0.25.
    input().setMousePosition({490, 500});
    input().setMouseButton(0, true);
    frame();
    EXPECT_FLOAT_EQ(s.value(), 25.0f);
    EXPECT_FLOAT_EQ(fillImage.fillAmount, 0.25f);
    // The button is still held, so the drag goes on although 700 is beyond the right end at 640.
    // The value stops at the maximum.
    input().setMousePosition({700, 505}); // dragged past the end
    frame();
    EXPECT_FLOAT_EQ(s.value(), 100.0f);
    input().setMouseButton(0, false);
    frame();
    EXPECT_EQ(take(), (Lines{"changed 25", "changed 100"}));

    // Now measured from the right end: (640 - 490) / 200 = 0.75, so the same spot that gave 25
    // gives 75.
    s.direction = engine::SliderDirection::RightToLeft;
    click(490, 500);
    EXPECT_FLOAT_EQ(s.value(), 75.0f);

    s.interactable = false;
    // The middle of the track would give 50, so a value still at 75 shows that the click was
    // ignored.
    click(540, 500);
    EXPECT_FLOAT_EQ(s.value(), 75.0f);
}

TEST_F(UiWidgetTest, SliderOutOfRangeFromTheSceneIsHeldInRange) {
    // Inside the batch the slider's creation step has not run yet, so the write below comes before
    // it.
    world().beginBatch();
    auto& s = widget("Loaded", 0, 0).addComponent<engine::Slider>();
    // As a scene file would write it, before the slider's creation step.
    s.setValueWithoutNotify(0.0f);
    world().endBatch();
    s.setMaxValue(0.5f);
    // The maximum set after loading holds for later writes: 3 is cut to 0.5.
    s.setValue(3.0f);
    EXPECT_FLOAT_EQ(s.value(), 0.5f);
}

TEST_F(UiWidgetTest, ToggleGroupSwitchesTheOldOneOffBeforeTheNewOneOn) {
    auto& groupObject = world().createObject("Group", &canvas());
    auto& group = groupObject.addComponent<engine::ToggleGroup>();
    auto& tilt = toggle("Tilt", &group, true, 500, &groupObject);
    auto& follow = toggle("Follow", &group, false, 400, &groupObject);
    auto& move = toggle("Move", &group, false, 300, &groupObject);
    // One frame lets the group and its toggles start before the first switch.
    frame();

    move.setIsOn(true);
    // The old toggle reports first, so a listener never hears of two being on.
    EXPECT_EQ(take(), (Lines{"Tilt:False", "Move:True"}));
    EXPECT_FALSE(tilt.isOn());
    EXPECT_TRUE(move.isOn());

    move.setIsOn(true);
    EXPECT_EQ(take(), Lines{}) << "switching on the one already on changes nothing";

    // The group does not allow switching off at this point, so the write is refused without a
    // notification.
    move.setIsOn(false);
    EXPECT_TRUE(move.isOn()) << "the group keeps one on";
    EXPECT_EQ(take(), Lines{});

    click(540, 300);
    EXPECT_TRUE(move.isOn()) << "a tap on the one that is on does not switch it off";
    EXPECT_EQ(take(), Lines{});

    click(540, 400);
    EXPECT_EQ(take(), (Lines{"Move:False", "Follow:True"}));
    EXPECT_EQ(group.firstOn(), &follow);

    // With this set, a click on the toggle that is on may leave the group with none on.
    group.allowSwitchOff = true;
    click(540, 400);
    EXPECT_EQ(take(), (Lines{"Follow:False"}));
    EXPECT_FALSE(group.anyTogglesOn());
}

TEST_F(UiWidgetTest, ToggleGroupReachesTogglesOnInactiveObjects) {
    auto& group = world().createObject("Group").addComponent<engine::ToggleGroup>();
    engine::Object& options = world().createObject("Options", &canvas());
    auto& a = toggle("A", &group, true, 500, &options);
    auto& b = toggle("B", &group, false, 400, &options);
    // Switched off only after both toggles joined the group. They remain members, so B can still
    // turn A off.
    options.setActive(false);
    b.setIsOn(true);
    EXPECT_EQ(take(), (Lines{"A:False", "B:True"}));
    EXPECT_FALSE(a.isOn());
    EXPECT_EQ(group.toggles().size(), 2u);
}

TEST_F(UiWidgetTest, ToggleGroupLeavesOneOnAtStartAndTogglesShowTheirGraphic) {
    // Both toggles are set on without notifying, and the batch keeps the group from starting until
    // everything is built. At start the group keeps A, the first one made, and turns B off.
    world().beginBatch();
    auto& group = world().createObject("Group").addComponent<engine::ToggleGroup>();
    auto& a = toggle("A", &group, true);
    auto& b = toggle("B", &group, true);
    auto& check = world().createObject("Check", &b.object()).addComponent<engine::Image>();
    b.graphic.reset(&check);
    world().endBatch();
    frame();
    EXPECT_TRUE(a.isOn());
    EXPECT_FALSE(b.isOn());
    EXPECT_EQ(take(), Lines{}) << "tidied without notifying";
    // The graphic follows the state even when the change was silent.
    EXPECT_FALSE(check.enabled());
    b.setIsOn(true);
    EXPECT_TRUE(check.enabled());

    group.setAllTogglesOff();
    // The first two lines come from switching B on above, the last from setAllTogglesOff, which
    // empties the group although allowSwitchOff was not set here.
    EXPECT_EQ(take(), (Lines{"A:False", "B:True", "B:False"}));
}

TEST_F(UiWidgetTest, LonelyToggleFlipsOnClickAndFromCode) {
    auto& t = toggle("Sound", nullptr, false);
    click(540, 500);
    EXPECT_TRUE(t.isOn());
    t.setIsOn(false);
    // The toggle is already off, so this second write adds no line, and neither does the click
    // once it is not interactable.
    t.setIsOn(false);
    t.interactable = false;
    click(540, 500);
    EXPECT_EQ(take(), (Lines{"Sound:True", "Sound:False"}));
}

TEST_F(UiWidgetTest, DropdownOpensOnClickAndChoosesTheItemUnderTheNextClick) {
    auto& caption = widget("Caption", 0, 0, 10, 10).addComponent<engine::Text>();
    auto& d = widget("Weapon", 540, 1000, 300, 50).addComponent<engine::Dropdown>();
    d.options = {"Laser", "Rocket", "Mine"};
    d.caption.reset(&caption);
    // Called once the options and caption are both set, so the caption shows option 0 before
    // anything is chosen.
    d.refreshShownValue();
    d.onValueChanged.addListener([this](const engine::MessageArg& v) {
        events.push_back("value " + std::to_string(std::get<int>(v)));
    });
    // If the click went through the list, a "Below:" line would appear among the events checked
    // further down.
    probe("Below", 540, 900, 300, 50); // covered by the open list's second item

    EXPECT_EQ(caption.text, "Laser");
    click(540, 1000);
    EXPECT_TRUE(d.expanded());
    // The dropdown covers y 975 to 1025 and the items hang below it, each 50 high: item 0 from 925
    // to 975, item 1 from 875 to 925. The click at y 900 therefore hits item 1.
    EXPECT_EQ(d.itemRect(1), (engine::Rect{390, 875, 300, 50}));
    click(540, 900);
    EXPECT_FALSE(d.expanded());
    EXPECT_EQ(d.value(), 1);
    EXPECT_EQ(caption.text, "Rocket");
    EXPECT_EQ(take(), (Lines{"value 1"})) << "the open list lies over the widget beneath it";

    click(540, 1000);
    click(10, 10);
    EXPECT_FALSE(d.expanded()) << "a click elsewhere only closes it";
    EXPECT_EQ(d.value(), 1);

    // Three options make 2 the last index, so 7 becomes 2. Writing 2 again is silent, and -1
    // becomes 0.
    d.setValue(7);
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(d.selectedText(), "Mine");
    d.setValue(2);
    d.setValue(-1);
    EXPECT_EQ(d.value(), 0);
    EXPECT_EQ(take(), (Lines{"value 2", "value 0"}));

    // With no options left, 0 is not a valid index either, so the text must come back empty rather
    // than be looked up.
    d.options.clear();
    EXPECT_EQ(d.value(), 0);
    EXPECT_EQ(d.selectedText(), "");
}

} // namespace
