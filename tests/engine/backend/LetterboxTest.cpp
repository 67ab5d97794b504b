#include <gtest/gtest.h>

#include "engine/backend/Letterbox.h"

namespace {

using engine::Letterbox;
using engine::Rect;
using engine::Vec2;

struct FitCase {
    Vec2 logical;
    Vec2 output;
    float scale;
    Vec2 offset;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, ScalesByOneFactorAndCentres) {
    Letterbox box(GetParam().logical, GetParam().output);
    EXPECT_FLOAT_EQ(box.scale(), GetParam().scale);
    EXPECT_FLOAT_EQ(box.offset().x, GetParam().offset.x);
    EXPECT_FLOAT_EQ(box.offset().y, GetParam().offset.y);

    // The screen's corners land on the viewport's corners, bottom left at the bottom.
    Rect view = box.viewport();
    Vec2 bottomLeft = box.toOutput(Vec2(0, 0));
    Vec2 topRight = box.toOutput(box.logicalSize());
    EXPECT_FLOAT_EQ(bottomLeft.x, view.xMin());
    EXPECT_FLOAT_EQ(bottomLeft.y, view.yMax());
    EXPECT_FLOAT_EQ(topRight.x, view.xMax());
    EXPECT_FLOAT_EQ(topRight.y, view.yMin());

    // Round trip.
    for (Vec2 p : {Vec2(0, 0), Vec2(17.5f, 300), box.logicalSize() * 0.5f}) {
        Vec2 back = box.toScreen(box.toOutput(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LetterboxFit,
                         ::testing::Values(FitCase{{1080, 1920}, {540, 960}, 0.5f, {0, 0}},            // same shape
                                           FitCase{{1080, 1920}, {1080, 1080}, 0.5625f, {236.25f, 0}}, // bars at the sides
                                           FitCase{{1080, 1920}, {540, 1200}, 0.5f, {0, 120}},         // bars above and below
                                           FitCase{{100, 100}, {300, 200}, 2.0f, {50, 0}},             // scaled up
                                           FitCase{{0, -5}, {0, 0}, 1.0f, {0, 0}}));                   // nonsense: one pixel

TEST(Letterbox, ARectangleKeepsItsSizeScaledAndFlipsToTheTop) {
    Letterbox box(Vec2(1000, 2000), Vec2(500, 1000));
    Rect out = box.toOutput(Rect{100, 200, 300, 400}); // bottom-left corner at (100, 200)
    EXPECT_FLOAT_EQ(out.x, 50);
    EXPECT_FLOAT_EQ(out.y, (2000 - 600) * 0.5f); // its top edge, counted from the top
    EXPECT_FLOAT_EQ(out.width, 150);
    EXPECT_FLOAT_EQ(out.height, 200);
}

} // namespace
