/*
 * Checks a rectangle stored as corner and size, whose far edges are x + width and y + height.
 * Edges count as inside for both contains and overlaps.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(MathRect, Accessors) {
    const Rect r{1, 2, 3, 4};
    EXPECT_EQ(r.xMin(), 1.0f);
    EXPECT_EQ(r.yMin(), 2.0f);
    EXPECT_EQ(r.xMax(), 4.0f);
    EXPECT_EQ(r.yMax(), 6.0f);
    EXPECT_EQ(r.center(), Vec2(2.5f, 4.0f));
    EXPECT_EQ(r.size(), Vec2(3, 4));
    EXPECT_EQ(Rect::minMax(1, 2, 4, 6), r);
}

TEST(MathRect, ContainsIsInclusiveOfAllEdges) {
    const Rect r{-2, -1, 4, 2};
    struct Case {
        Vec2 point;
        bool inside;
    };
    // The outside points are a single float step past an edge, so contains may not use a
    // tolerance.
    const Case cases[] = {
        {{0, 0}, true},
        {{-2, -1}, true},
        {{2, 1}, true},
        {{-2, 1}, true},
        {{2, -1}, true}, // corners
        {{-2, 0}, true},
        {{2, 0}, true},
        {{0, -1}, true},
        {{0, 1}, true}, // edges
        {{std::nextafter(-2.0f, -3.0f), 0}, false},
        {{std::nextafter(2.0f, 3.0f), 0}, false},
        {{0, std::nextafter(-1.0f, -2.0f)}, false},
        {{0, std::nextafter(1.0f, 2.0f)}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
}

TEST(MathRect, FarEdgeFromTheSameExpressionIsInside) {
    // Values whose sums round: a point placed at xMax()/yMax() must still be inside.
    const Rect r{0.1f, 0.2f, 0.7f, 0.3f};
    EXPECT_TRUE(r.contains(Vec2(r.xMax(), r.yMax())));
    // A test such as point.x - x <= width rounds differently from x + width and could reject this
    // point.
    EXPECT_TRUE(r.contains(Vec2(r.x + r.width, r.y + r.height)));
}

TEST(MathRect, NegativeSizeContainsNothing) {
    // The far edge is at -2, left of x, so no point meets both bounds, not even one in the area
    // the negative width spans.
    EXPECT_FALSE((Rect{0, 0, -2, 2}).contains(Vec2(-1, 1)));
    EXPECT_FALSE((Rect{0, 0, 2, -2}).contains(Vec2(1, -1)));
    // Zero size still holds its own corner, since both edges are inclusive.
    EXPECT_TRUE((Rect{0, 0, 0, 0}).contains(Vec2(0, 0)));
}

TEST(MathRect, OverlapsIncludesSharedEdges) {
    const Rect r{0, 0, 2, 2};
    EXPECT_TRUE(r.overlaps(Rect{1, 1, 2, 2}));
    EXPECT_TRUE(r.overlaps(Rect{2, 0, 1, 1}));
    EXPECT_FALSE(r.overlaps(Rect{2.5f, 0, 1, 1}));
    // The other rectangle ends at y = -2 + 1.5 = -0.5, short of 0.
    EXPECT_FALSE(r.overlaps(Rect{0, -2, 1, 1.5f}));
}

} // namespace
} // namespace engine
