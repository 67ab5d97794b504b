/*
 * Draws small scenes in a window and checks the colours of single pixels in a capture of it. Each
 * test builds its objects and a camera, opens the window, runs a frame, captures, then turns a
 * screen or world point into a window pixel and compares that with the expected colour. One test
 * covers widgets in their different states, the other sprites with pictures, flips, tints and a
 * picture that cannot be found. Input and content settings have to be in place before the frame
 * that is captured.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/UiPalette.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "tests/engine/backend/TestFiles.h"
#include "tests/engine/backend/WindowFixture.h"

namespace {

using backendtest::kWindowFrame;
using backendtest::near;
using backendtest::rgba;
using engine::Color;
using engine::Rect;
using engine::Vec2;
using namespace engine::uiPalette;

// None of the sprite colours checked below is black, so a sprite that is not drawn at all fails
// its check.
const Color kBackground{0.0f, 0.0f, 0.0f, 1.0f};

class ViewDrawingTest : public backendtest::WindowTest {
protected:
    ViewDrawingTest() {
        canvas_ = &world().createObject("Canvas");
        canvas_->addComponent<engine::Canvas>();
    }

    // Gives the object a rectangle only; the caller adds the component that draws. Creation order
    // is the order under the canvas, which the dropdown check relies on. Inside this method the
    // parameter hides the fixture's at(), which reads pixels.
    engine::Object& widget(const std::string& name, Vec2 at, Vec2 size) {
        engine::Object& o = world().createObject(name, canvas_);
        o.transform().setPosition({at.x, at.y, 0});
        o.addComponent<engine::UiRect>().size = size;
        return o;
    }
    // The object must have a UiRect, as those made by widget() do.
    Rect rectOf(const engine::Object& o) const { return o.getComponent<engine::UiRect>()->screenRect(); }
    // The window pixel at a fraction of a widget rectangle (0, 0 its bottom left).
    backendtest::Rgba inside(const engine::WindowPixels& shot, const Rect& r, Vec2 f) const {
        // For a rectangle 600 by 90, the fraction (0.2, 0.5) is the point 120 from its left edge
        // and 45 up.
        return at(shot, pixelOfScreen(Vec2(r.x + r.width * f.x, r.y + r.height * f.y)));
    }

    engine::Object* canvas_ = nullptr;
};

TEST_F(ViewDrawingTest, WidgetsShowTheirState) {
    mainCamera(kBackground);
    auto& slider = widget("Slider", {540, 1500}, {600, 90}).addComponent<engine::Slider>();
    // At half, the knob sits in the middle, so the samples at 0.2 and 0.8 fall clearly on either
    // side of it.
    slider.setValue(0.5f);
    auto& on = widget("On", {300, 1200}, {300, 120}).addComponent<engine::Toggle>();
    on.setIsOn(true);
    widget("Off", {780, 1200}, {300, 120}).addComponent<engine::Toggle>();

    const Color orange{1.0f, 0.5f, 0.0f, 1.0f};
    engine::Object& held = widget("Held", {300, 900}, {300, 120});
    held.addComponent<engine::Image>().color = orange;
    held.addComponent<engine::Button>();
    engine::Object& off = widget("Inactive", {780, 900}, {300, 120});
    off.addComponent<engine::Image>().color = orange;
    off.addComponent<engine::Button>().interactable = false;

    auto& dropdown = widget("Difficulty", {540, 600}, {500, 100}).addComponent<engine::Dropdown>();
    dropdown.options = {"Easy", "Hard", "Insane"};
    // A widget later in the tree, under the open list: the list lies over it.
    engine::Object& beneath = widget("Beneath", {540, 450}, {500, 100});
    // In orange, so that it would show through in the sample if it were drawn over the list.
    beneath.addComponent<engine::Image>().color = orange;

    open(540, 960);
    // The touch is never ended, so the button is still held when the picture is taken two frames
    // later. The frame before the dropdown opens lets the button take the press first.
    engine::Input::state().beginTouch(0, rectOf(held).center());
    ASSERT_TRUE(backend_.frame(world(), kWindowFrame));
    // Opened after the press: an open list takes every press.
    dropdown.show();
    ASSERT_TRUE(backend_.frame(world(), kWindowFrame));
    engine::WindowPixels shot = backend_.capture(world());
    ASSERT_FALSE(shot.empty());

    Rect s = rectOf(slider.object());
    EXPECT_TRUE(near(inside(shot, s, {0.2f, 0.5f}), rgba(kFilled), "slider: the filled half"));
    EXPECT_TRUE(near(inside(shot, s, {0.8f, 0.5f}), rgba(kTrack), "slider: the rest of the track"));
    EXPECT_TRUE(near(inside(shot, s, {0.5f, 0.5f}), rgba(Color(1, 1, 1, 1)), "slider: the knob in the middle"));

    // The check box sits at the toggle's left, as tall as 70% of it.
    auto boxCentre = [](const Rect& r) { return Vec2(r.x + r.height * 0.5f, r.center().y); };
    // In a toggle 120 tall the box is 84 tall and its centre lies 60 from the left edge, so the
    // sample is well inside it.
    EXPECT_TRUE(near(at(shot, pixelOfScreen(boxCentre(rectOf(on.object())))), rgba(kCheck), "toggle on"));
    EXPECT_TRUE(near(at(shot, pixelOfScreen(boxCentre(rectOf(*world().find("Off"))))), rgba(kListBack), "toggle off"));

    // Orange (1, 0.5, 0) darkens to (0.8, 0.4, 0).
    EXPECT_TRUE(near(inside(shot, rectOf(held), {0.1f, 0.5f}), rgba(orange * 0.8f), "a held button is darker"));
    // The weights add up to 1, so the full red channel stays at 0.55 + 0.45 = 1.
    Color paler = orange * 0.55f + Color(0.45f);
    EXPECT_TRUE(near(inside(shot, rectOf(off), {0.1f, 0.5f}), rgba(paler), "a button not interactable is paler"));

    ASSERT_TRUE(dropdown.expanded());
    // Nothing sets the dropdown's value, so the first item is expected to be the chosen one.
    EXPECT_TRUE(near(at(shot, pixelOfScreen(dropdown.itemRect(0).center() + Vec2(-200, 0))), rgba(kListChosen),
                     "the chosen item"));
    EXPECT_TRUE(near(at(shot, pixelOfScreen(dropdown.itemRect(1).center() + Vec2(-200, 0))), rgba(kListBack),
                     "the open list over the widget beneath"));
}

TEST_F(ViewDrawingTest, SpritesShowTheirPictureTheRightWayRound) {
    // The folder is deleted when this goes out of scope, so it has to last until the picture has
    // been loaded and drawn.
    backendtest::TempFolder folder;
    // Quarters: red top left, blue top right, green bottom left, white bottom right.
    std::vector<std::vector<std::uint32_t>> rows(16, std::vector<std::uint32_t>(16));
    // Rows count from the top: y = 3, x = 12 is blue, top right. With four different colours, any
    // flip or swap changes what a corner shows.
    for (std::size_t y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < 16; ++x) rows[y][x] = y < 8 ? (x < 8 ? 0xff0000 : 0x0000ff) : (x < 8 ? 0x00ff00 : 0xffffff);
    backendtest::writeBmp(folder.path() / "quads.bmp", rows);
    backend_.setContentFolder(folder.path().string());
    mainCamera(kBackground);
    struct Placed {
        const char* name;
        float x;
        bool flipX;
        bool flipY;
    };
    // The sprites are 4 wide and centred 6 apart, covering -5 to -1 and 1 to 5, so they do not
    // overlap.
    for (const Placed& p : {Placed{"Plain", -3.0f, false, false}, Placed{"Mirrored", 3.0f, true, true}}) {
        engine::Object& o = world().createObject(p.name);
        o.transform().setPosition({p.x, 0, 0});
        auto& sprite = o.addComponent<engine::SpriteRenderer>();
        sprite.sprite = "quads"; // found with ".bmp" added, in the content folder
        sprite.size = {4, 4};
        sprite.flipX = p.flipX;
        sprite.flipY = p.flipY;
    }
    engine::Object& tinted = world().createObject("Tinted");
    tinted.transform().setPosition({0, 6, 0});
    auto& tint = tinted.addComponent<engine::SpriteRenderer>();
    tint.sprite = "quads.bmp";
    tint.size = {4, 4};
    tint.color = Color(0.5f, 0.5f, 0.5f, 1.0f);
    engine::Object& missing = world().createObject("Missing");
    missing.transform().setPosition({0, -6, 0});
    auto& plain = missing.addComponent<engine::SpriteRenderer>();
    // No such file exists in the folder; the sprite must still appear, as a quad in its own
    // colour.
    plain.sprite = "no-such-picture";
    plain.color = Color(0.2f, 0.4f, 0.6f, 1.0f);

    open(540, 960);
    ASSERT_TRUE(backend_.frame(world(), kWindowFrame));
    engine::WindowPixels shot = backend_.capture(world());

    // An offset of 1.5 lies inside a quarter that reaches from 0 to 2, away from the seams and the
    // outer edge. World y points up, so a positive dy is the top of the picture.
    auto quadrant = [&](float cx, float cy, float dx, float dy) { return at(shot, pixelOfWorld({cx + dx, cy + dy, 0})); };
    EXPECT_TRUE(near(quadrant(-3, 0, -1.5f, 1.5f), rgba(Color(1, 0, 0, 1)), "plain: top left"));
    EXPECT_TRUE(near(quadrant(-3, 0, 1.5f, 1.5f), rgba(Color(0, 0, 1, 1)), "plain: top right"));
    EXPECT_TRUE(near(quadrant(-3, 0, -1.5f, -1.5f), rgba(Color(0, 1, 0, 1)), "plain: bottom left"));
    EXPECT_TRUE(near(quadrant(-3, 0, 1.5f, -1.5f), rgba(Color(1, 1, 1, 1)), "plain: bottom right"));
    // Flipped on one axis only, the top left would be blue or green; white there needs both flips.
    EXPECT_TRUE(near(quadrant(3, 0, -1.5f, 1.5f), rgba(Color(1, 1, 1, 1)), "mirrored both ways: top left"));
    EXPECT_TRUE(near(quadrant(3, 0, 1.5f, -1.5f), rgba(Color(1, 0, 0, 1)), "mirrored both ways: bottom right"));
    // The tint multiplies the picture: red 1.0 times 0.5 gives 0.5, and the empty channels stay at
    // 0.
    EXPECT_TRUE(near(quadrant(0, 6, -1.5f, 1.5f), rgba(Color(0.5f, 0, 0, 1)), "tinted: top left"));
    EXPECT_TRUE(near(quadrant(0, -6, 0, 0), rgba(plain.color), "no picture: a plain quad in its colour"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no-such-picture"));
}

} // namespace
