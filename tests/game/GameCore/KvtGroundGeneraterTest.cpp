/*
 * Drives the ground generator through whole frames and checks the column of tiles it lays along z,
 * from the scene bound's bottom edge to past its top. Most tests build one generator with
 * makeGenerator, call Initialise, let frames pass and then read curGroundList, which runs from the
 * lowest tile to the highest. Initialise places one tile at once and starts a routine that first
 * fills the column, one tile per frame, and then recycles tiles from bottom to top. Tiles are
 * copies from the static KvObjectPoolManager pools, so many tests also look at whether copies are
 * idle, active or listed twice. Still columns give exact positions, while moving ones are compared
 * within one frame's step.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/KvtGround.h"
#include "game/Scripts/GameCore/KvtGroundGenerater.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Rect;
using engine::Vec3;

// Scene bound x -5..5, z -8..8 unless a test says otherwise: its bottom edge's middle is (0, -8).
const Rect kSceneBound{-5.0f, -8.0f, 10.0f, 16.0f};

// One template's extents and its gap to the next tile. From the tile's origin, bound.y reaches
// back and bound.y + bound.height reaches forward, so {6, 3, 0, 2} covers -3 to 5 and is 8 long.
struct TileKind {
    Rect bound;
    float gap;
};

class KvtGroundGeneraterTest : public test::WorldTest {
protected:
    // The settings keeper (with the bound), the controller, and a generator whose fields are
    // set before its start-up runs.
    KvtGroundGenerater& makeGenerator(const std::vector<TileKind>& kinds, float offset = 0.0f,
                                      float speed = 0.0f, float high = -1.0f, Rect bound = kSceneBound,
                                      bool unsetSlotFirst = false) {
        auto& cameraObject = world().createObject("Main Camera");
        cameraObject.setTag("MainCamera");
        cameraObject.transform().setEulerAngles(Vec3(90, 0, 0));
        auto& camera = cameraObject.addComponent<engine::Camera>();
        world().beginBatch();
        auto& keeper = world().createObject("GameManager").addComponent<GameManager>();
        keeper.mainCamera = &camera;
        keeper.constants.cameraHigh = 20.0f;
        world().endBatch();
        // Assigned after the keeper's batch has closed and before the generator exists, so this is
        // the bound the generator finds when it starts.
        keeper.sceneBound = bound;

        // The second batch holds back the generator's start-up until its templates, offset, speed
        // and height are set; start-up registers the pools and widens the bound from these fields.
        world().beginBatch();
        world().createObject("GameControler").addComponent<GameControler>();
        auto& generator = world().createObject("Ground").addComponent<KvtGroundGenerater>();
        // The empty slot goes in front, which moves template 0 to index 1 of orderGrounds.
        if (unsetSlotFirst) generator.orderGrounds.emplace_back();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            // The index in the name lets a test recognise a template in the log, as in "Ground 0
            // is left out".
            auto& original = world().createTemplate("Ground " + std::to_string(i));
            auto& tile = original.addComponent<KvtGround>();
            tile.bound = kinds[i].bound;
            tile.nextSpawnInterval = kinds[i].gap;
            generator.orderGrounds.emplace_back(&tile);
        }
        generator.spawnBoundOffset = offset;
        generator.speed = speed;
        generator.spawnHigh = high;
        world().endBatch();
        frame(); // start-up: registration and the widened bound
        return generator;
    }

    // Read in list order, so the values rise from the bottom tile to the top one.
    static std::vector<float> forefronts(const KvtGroundGenerater& g) {
        std::vector<float> out;
        for (const auto& t : g.curGroundList) out.push_back(t->GetForefront());
        return out;
    }
    static std::vector<float> rears(const KvtGroundGenerater& g) {
        std::vector<float> out;
        for (const auto& t : g.curGroundList) out.push_back(t->GetRear());
        return out;
    }
    // Frames until the fill phase has stopped adding (at most `limit`).
    void settle(KvtGroundGenerater& g, int limit = 100) {
        // Only the list's size is compared, and the first frame without growth ends the wait. One
        // tile leaving while another arrives would look settled too, so this suits columns that
        // stand still or move slowly. Reaching the limit is not reported.
        std::size_t before = g.curGroundList.size();
        for (int i = 0; i < limit; ++i) {
            frame();
            if (g.curGroundList.size() == before) return;
            before = g.curGroundList.size();
        }
    }
    // Counts copies waiting in any pool, not just one template's. Together with allCopies, which
    // also includes those handed out, it shows whether tiles return or new ones are made.
    static std::size_t idleCopies() {
        std::size_t n = 0;
        for (const auto& pool : KvObjectPoolManager::poolList) n += pool->available.size();
        return n;
    }
    static std::size_t allCopies() {
        std::size_t n = 0;
        for (const auto& pool : KvObjectPoolManager::poolList) n += pool->allObject.size();
        return n;
    }
};

TEST_F(KvtGroundGeneraterTest, StartUpRegistersOneCopyPerTemplateAndWidensTheBound) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}, {{6, 6, 0, 0}, 1}}, 3.0f);
    EXPECT_EQ(KvtGroundGenerater::self.get(), &g);
    ASSERT_EQ(KvObjectPoolManager::poolList.size(), 2u);
    EXPECT_EQ(idleCopies(), 2u);
    // The offset of 3 is added on all four sides: x -5 becomes -8, z -8 becomes -11, and each size
    // grows by 6, giving 16 by 22.
    EXPECT_EQ(g.spawnSceneBound, (Rect{-8, -11, 16, 22}));
    EXPECT_TRUE(g.curGroundList.empty()) << "nothing is placed before Initialise";
}

TEST_F(KvtGroundGeneraterTest, FirstTileSitsOnTheMiddleOfTheSceneBoundsBottomEdge) {
    // The offset of 3 moves the widened bottom to -11, yet the tile is expected at z -8: the first
    // tile is placed by the scene bound, not the widened one. Its y comes from spawnHigh.
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 3.0f, 0.0f, -1.0f);
    g.Initialise();
    ASSERT_EQ(g.curGroundList.size(), 1u) << "the first pass runs at once";
    EXPECT_EQ(g.curGroundList[0]->transform().position(), Vec3(0, -1, -8));
}

// With no margin the fill stops at the first tile whose forefront is above the top (8).
TEST_F(KvtGroundGeneraterTest, FillAddsOneTilePerFrameUntilTheColumnReachesAboveTheTop) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}});
    g.Initialise();
    // The first entry is the tile Initialise places itself, before any frame has run.
    std::vector<std::size_t> sizes{g.curGroundList.size()};
    for (int i = 0; i < 4; ++i) {
        frame();
        sizes.push_back(g.curGroundList.size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 2, 3, 3, 3}));
    // The first tile is centred on -8 and reaches 4 forward, so its forefront is -4. Each further
    // tile adds 8, and 12 is the first value above 8.
    EXPECT_EQ(forefronts(g), (std::vector<float>{-4, 4, 12}));
}

// Expected edges for one kind of tile, listed from the bottom up. Both vectors also fix the number
// of tiles.
struct ColumnCase {
    const char* name;
    std::vector<TileKind> kinds; // one kind each, or identical draws
    std::vector<float> rears;
    std::vector<float> forefronts;
};

class KvtGroundColumn : public KvtGroundGeneraterTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(KvtGroundColumn, EachRearLiesOneGapPastThePreviousForefront) {
    const ColumnCase c = GetParam();
    auto& g = makeGenerator(c.kinds);
    g.Initialise();
    settle(g);
    EXPECT_EQ(rears(g), c.rears);
    EXPECT_EQ(forefronts(g), c.forefronts);
    for (const auto& t : g.curGroundList) EXPECT_EQ(t->transform().position().x, 0.0f);
}

// The first centre is always -8. WithGaps: forefront -4 plus gap 1 puts the next rear at -3 and
// its forefront at 5, then 6 and 14. OffCentre: the first tile covers -11 to -3, the next starts
// at -2.5 and ends at 5.5, the last runs from 6 to 14. LongerThanTheBound: -8 + 20 = 12 is already
// above the top, so nothing follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvtGroundColumn,
    ::testing::Values(
        // Gap 0: the tiles abut.
        ColumnCase{"Abutting", {{{6, 4, 0, 0}, 0}}, {-12, -4, 4}, {-4, 4, 12}},
        ColumnCase{"WithGaps", {{{6, 4, 0, 0}, 1}}, {-12, -3, 6}, {-4, 5, 14}},
        // Extents not centred on the origin: rear -3, front +5.
        ColumnCase{"OffCentre", {{{6, 3, 0, 2}, 0.5f}}, {-11, -2.5f, 6}, {-3, 5.5f, 14}},
        // One tile longer than the whole bound fills it alone.
        ColumnCase{"LongerThanTheBound", {{{6, 20, 0, 0}, 0}}, {-28}, {12}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KvtGroundGeneraterTest, TilesOfDifferentLengthsMix) {
    // The bound is 200 high, which needs many random draws and so makes it very likely that both
    // lengths turn up.
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}, {{6, 6, 0, 0}, 1}, {{6, 3, 0, 2}, 0.5f}}, 0.0f, 0.0f, -1.0f,
                            Rect{-5, -8, 10, 200});
    g.Initialise();
    settle(g);
    // A tile takes up at most 13 units with its gap, so more than 10 are needed to climb from -8
    // past 192.
    ASSERT_GT(g.curGroundList.size(), 10u);
    std::set<float> lengths;
    for (std::size_t i = 0; i < g.curGroundList.size(); ++i) {
        const KvtGround& t = *g.curGroundList[i];
        // Every edge is a multiple of 0.5, which a float holds exactly here, so equal lengths fall
        // together in the set.
        lengths.insert(t.GetForefront() - t.GetRear());
        EXPECT_EQ(t.transform().position().y, -1.0f);
        if (i == 0) continue;
        const KvtGround& before = *g.curGroundList[i - 1];
        // The gap belongs to the lower tile of each pair; the upper tile's own gap counts only for
        // the one after it.
        EXPECT_FLOAT_EQ(t.GetRear(), before.GetForefront() + before.nextSpawnInterval) << "tile " << i;
    }
    EXPECT_EQ(lengths, (std::set<float>{8, 12})) << "the 8-long kinds share a length; both appear";
    EXPECT_GT(g.curGroundList.back()->GetForefront(), 192.0f);
}

// Top 4: the second tile's forefront equals it exactly, which is not above it.
TEST_F(KvtGroundGeneraterTest, ForefrontExactlyAtTheTopMakesTheFillAddOneMore) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 0.0f, 0.0f, -1.0f, Rect{-5, -8, 10, 12});
    g.Initialise();
    settle(g);
    EXPECT_EQ(forefronts(g), (std::vector<float>{-4, 4, 12}));
}

// The two phases treat equality differently. The fill adds a tile while the forefront is at or
// below the top, but recycling adds one only when it is strictly below.
TEST_F(KvtGroundGeneraterTest, ForefrontExactlyAtTheTopAddsNothingWhenRecycling) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}});
    g.Initialise();
    settle(g);
    ASSERT_EQ(g.curGroundList.size(), 3u);
    g.curGroundList.back()->transform().setPosition(Vec3(0, -1, 4)); // forefront 8, the top
    frames(3);
    EXPECT_EQ(g.curGroundList.size(), 3u);
    // Centre 3.5 gives forefront 7.5, half a unit under the top. With gap 0 the new tile's rear
    // must be 7.5 as well.
    g.curGroundList.back()->transform().setPosition(Vec3(0, -1, 3.5f)); // just below the top
    frame();
    EXPECT_EQ(g.curGroundList.size(), 4u);
    EXPECT_FLOAT_EQ(g.curGroundList.back()->GetRear(), 7.5f);
}

TEST_F(KvtGroundGeneraterTest, FirstTileIsRecycledOnlyOnceItsForefrontIsBelowTheBottom) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}});
    g.Initialise();
    settle(g);
    // A plain pointer is kept because the list drops its entry on recycling, while the pool keeps
    // the copy itself.
    KvtGround* first = g.curGroundList.front().get();
    first->transform().setPosition(Vec3(0, -1, -12)); // forefront -8, the bottom
    frames(3);
    EXPECT_EQ(g.curGroundList.front().get(), first);
    EXPECT_TRUE(first->object().activeSelf());
    // The forefront is now -8.25. Only strictly below the bottom does a tile leave, as the three
    // frames at exactly -8 have shown.
    first->transform().setPosition(Vec3(0, -1, -12.25f));
    frame();
    EXPECT_NE(g.curGroundList.front().get(), first);
    EXPECT_FALSE(first->object().activeSelf()) << "back in its pool";
}

// Speed 64: one unit per 1/64 s frame. The column keeps covering the widened bound, tiles
// leave at the bottom and come back from the pool at the top, and nothing grows.
TEST_F(KvtGroundGeneraterTest, ScrollsDownRecyclingTilesThroughThePool) {
    // The offset of 2 widens z to -10..10, and both kinds of tile can be drawn.
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}, {{6, 6, 0, 0}, 1}}, 2.0f, 64.0f);
    g.Initialise();
    // Gives the fill time to finish, because the coverage checks hold only for a complete column.
    frames(5);
    std::size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        frame();
        most = std::max(most, g.curGroundList.size());
        const float bottom = g.spawnSceneBound.y, top = bottom + g.spawnSceneBound.height;
        // Within one frame's movement, the column spans the widened bound.
        EXPECT_LE(g.curGroundList.front()->GetRear(), bottom + 1.0f);
        // The one unit of slack is one frame's movement: a tile may have crossed the edge after
        // the routine last looked.
        EXPECT_GE(g.curGroundList.back()->GetForefront(), top - 1.0f);
        for (std::size_t k = 1; k < g.curGroundList.size(); ++k) {
            const KvtGround& a = *g.curGroundList[k - 1];
            // Neighbours must move by equal steps, so the gap between them stays as placed, apart
            // from rounding.
            EXPECT_NEAR(g.curGroundList[k]->GetRear(), a.GetForefront() + a.nextSpawnInterval, 1e-3f);
        }
        for (const auto& t : g.curGroundList) ASSERT_TRUE(t->object().activeSelf());
    }
    EXPECT_LE(most, 6u);
    EXPECT_LE(allCopies(), 8u) << "600 units scrolled by at most 8 copies: they come back and serve again";
    std::set<const KvtGround*> distinct;
    for (const auto& t : g.curGroundList) distinct.insert(t.get());
    // A copy handed out while still listed would appear twice, and the set would then be smaller
    // than the list.
    EXPECT_EQ(distinct.size(), g.curGroundList.size());
}

TEST_F(KvtGroundGeneraterTest, EveryTileMovesDownAtTheGeneratorsSpeedInGameTime) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 0.0f, 3.0f);
    g.Initialise();
    settle(g);
    for (const auto& t : g.curGroundList) {
        EXPECT_EQ(t->mSpeed, 3.0f);
        EXPECT_EQ(t->mDir, Vec3(0, 0, -1));
    }
    const std::vector<float> before = forefronts(g);
    // Time scale 0 stops game time while frames go on, so not even a small drift is accepted.
    world().clock().setTimeScale(0.0f);
    frames(30);
    EXPECT_EQ(forefronts(g), before);
    world().clock().setTimeScale(1.0f);
    frames(64);
    const std::vector<float> after = forefronts(g);
    // One second is short enough to keep the same tiles listed: the lowest forefront goes from
    // about -4.2 to -7.2, still above -8, and the highest from about 11.8 to 8.8, still above 8.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i] - 3.0f, 1e-4f);
}

TEST_F(KvtGroundGeneraterTest, StopReturnsEveryTileAndEndsTheRoutine) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 0.0f, 64.0f);
    g.Initialise();
    frames(20);
    // Copied by value because Stop empties the generator's own list, and the returned tiles are
    // examined afterwards.
    const auto tiles = g.curGroundList;
    ASSERT_FALSE(tiles.empty());
    g.Stop();
    EXPECT_FALSE(g.object().activeSelf());
    EXPECT_TRUE(g.curGroundList.empty());
    for (const auto& t : tiles) {
        EXPECT_FALSE(t->object().activeSelf());
        EXPECT_EQ(t->transform().position(), Vec3(0));
    }
    const std::size_t idle = idleCopies();
    // At one unit per frame, a mover that was still running would carry its tile well away from
    // the origin in 30 frames.
    frames(30);
    EXPECT_TRUE(g.curGroundList.empty());
    // An unchanged idle count shows that the routine takes no more tiles from the pool.
    EXPECT_EQ(idleCopies(), idle);
    for (const auto& t : tiles) EXPECT_EQ(t->transform().position(), Vec3(0)) << "movers ended";
}

// The game-over list reaches Stop by name, a receiver required.
TEST_F(KvtGroundGeneraterTest, StopAndInitialiseAnswerByName) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}});
    EXPECT_TRUE(g.object().sendMessage("Initialise"));
    EXPECT_EQ(g.curGroundList.size(), 1u);
    EXPECT_TRUE(g.object().sendMessage("Stop"));
    EXPECT_FALSE(g.object().activeSelf());
    EXPECT_TRUE(g.curGroundList.empty());
    EXPECT_TRUE(log().texts(engine::LogLevel::Error).empty());
}

// Initialise has not run, so the single copy made at start-up is still idle and must not be
// returned a second time.
TEST_F(KvtGroundGeneraterTest, StopOnAnEmptyListOnlyDeactivates) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}});
    g.Stop();
    EXPECT_FALSE(g.object().activeSelf());
    EXPECT_EQ(idleCopies(), 1u);
    EXPECT_TRUE(log().texts(engine::LogLevel::Error).empty());
}

TEST_F(KvtGroundGeneraterTest, ANewGameAfterStopBuildsTheColumnAgain) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 0.0f, 64.0f);
    g.Initialise();
    frames(40);
    g.Stop();
    // Stop switched the object off, so Initialise has to switch it on again, and the new column
    // must start at the bottom edge whatever the old one had scrolled.
    g.Initialise();
    EXPECT_TRUE(g.object().activeSelf());
    ASSERT_EQ(g.curGroundList.size(), 1u);
    // At the bottom edge, less the first step of its mover (one unit).
    EXPECT_EQ(g.curGroundList[0]->transform().position(), Vec3(0, -1, -9));
}

TEST_F(KvtGroundGeneraterTest, WithoutTemplatesInitialiseReportsAndPlacesNothing) {
    auto& g = makeGenerator({});
    // Switched off first, so that the later check shows Initialise activates the object even when
    // it has no ground to place.
    g.object().setActive(false);
    g.Initialise();
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "Ground Generater couldn't Initialise,because not ground is set."));
    EXPECT_TRUE(g.object().activeSelf());
    frames(5);
    EXPECT_TRUE(g.curGroundList.empty());
}

// A second Initialise without Stop starts a second routine over the same list.
TEST_F(KvtGroundGeneraterTest, InitialiseTwiceRunsTwoRoutines) {
    // The top is at 92, so neither routine finishes its fill. Each adds one tile at once and one
    // per frame: 2, then 4.
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 0.0f, 0.0f, -1.0f, Rect{-5, -8, 10, 100});
    g.Initialise();
    g.Initialise();
    EXPECT_EQ(g.curGroundList.size(), 2u);
    frame();
    EXPECT_EQ(g.curGroundList.size(), 4u);
}

TEST_F(KvtGroundGeneraterTest, SpawnStartsATileAtThePose) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}, {{6, 6, 0, 0}, 1}}, 0.0f, 2.0f);
    KvtGround* tile = g.Spawn(1, Vec3(1, 2, 3));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->bound, (Rect{6, 6, 0, 0}));
    // Only x is compared exactly, because the tile's mover has already taken a step along z.
    EXPECT_EQ(tile->transform().position().x, 1.0f);
    EXPECT_EQ(tile->mSpeed, 2.0f);
    EXPECT_EQ(tile->mDir, Vec3(0, 0, -1));
    EXPECT_LT(engine::angle(tile->transform().rotation(), engine::Quat(1, 0, 0, 0)), 1e-3f);
    seconds(1.0);
    // From z 3, one second at speed 2 leads to 1. The tolerance covers one extra step of 2/64,
    // about 0.03, made at launch.
    EXPECT_NEAR(tile->transform().position().z, 1.0f, 0.05f);
    EXPECT_TRUE(g.curGroundList.empty()) << "Spawn alone does not list the tile";
}

TEST_F(KvtGroundGeneraterTest, SpawnOfAnUnknownTemplateReportsAndGivesNothing) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}});
    // One index past the end and one negative: both give null and one error each.
    EXPECT_EQ(g.Spawn(5, Vec3(0)), nullptr);
    EXPECT_EQ(g.Spawn(-1, Vec3(0)), nullptr);
    EXPECT_EQ(log().texts(engine::LogLevel::Error).size(), 2u);
}

TEST_F(KvtGroundGeneraterTest, SpawnPositionTakesThePreviousXAndTheWantedRear) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0.5f}, {{6, 3, 0, 2}, 0}}, 0.0f, 0.0f, -2.0f);
    KvtGround* previous = g.Spawn(0, Vec3(7, 5, 1)); // forefront 5
    const KvtGround& wanted = *g.orderGrounds[1];
    // The previous tile's x is kept, but y is spawnHigh rather than its 5. For z, forefront 5 plus
    // the previous tile's gap 0.5 plus the wanted tile's backward reach 3 makes 8.5.
    EXPECT_EQ(g.GetSpawnPosition(*previous, wanted), Vec3(7, -2, 5 + 0.5f + 3));
}

struct BorderCase {
    const char* name;
    Rect rect;
    bool inside;
};

class KvtGroundBorder : public KvtGroundGeneraterTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(KvtGroundBorder, YRangeMustLieWithinTheWidenedBound) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 1.0f); // widened: z -9..9
    EXPECT_EQ(g.IsBorderInScreen(GetParam().rect), GetParam().inside);
}

// The whole range from y to y + height must lie within -9..9, edges included. BelowTheBottom
// starts at -9.5 although it ends inside at -7.5; AboveTheTop starts inside at 8 but ends at 9.5.
INSTANTIATE_TEST_SUITE_P(Cases, KvtGroundBorder,
                         ::testing::Values(BorderCase{"Within", {0, -5, 1, 10}, true},
                                           BorderCase{"ExactlyTheBound", {0, -9, 1, 18}, true},
                                           BorderCase{"BelowTheBottom", {0, -9.5f, 1, 2}, false},
                                           BorderCase{"AboveTheTop", {0, 8, 1, 1.5f}, false},
                                           BorderCase{"XIsNotLookedAt", {100, -1, 500, 2}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The controller's return of every pooled copy at a game's end, without Stop in the
// game-over list: the listed tiles are idle, so they are forgotten and the column starts again.
TEST_F(KvtGroundGeneraterTest, TilesTakenBackByThePoolAreForgotten) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 0.0f, 64.0f);
    g.Initialise();
    frames(30);
    // Every copy goes back to its pool while the generator still lists it. Keeping those entries
    // would leave idle tiles in the column, or return them again later.
    KvObjectPoolManager::ClearAll();
    frame();
    ASSERT_EQ(g.curGroundList.size(), 1u);
    EXPECT_TRUE(g.curGroundList[0]->object().activeSelf());
    // The new first tile has forefront -4 at the bottom edge, and its mover may already have taken
    // one step of one unit.
    EXPECT_NEAR(g.curGroundList[0]->GetForefront(), -4.0f, 1.01f);
    for (int i = 0; i < 600; ++i) {
        frame();
        for (const auto& t : g.curGroundList) ASSERT_TRUE(t->object().activeSelf());
    }
    EXPECT_LE(g.curGroundList.size(), 4u);
    EXPECT_LE(allCopies(), 6u);
    std::set<const KvtGround*> distinct;
    for (const auto& t : g.curGroundList) distinct.insert(t.get());
    EXPECT_EQ(distinct.size(), g.curGroundList.size());
    // Stands for a copy being returned when it is already idle, which must not happen after the
    // list was overtaken by ClearAll.
    EXPECT_FALSE(log().contains("already back"));
}

// One frame moves the only tile from above the top to below the bottom: the column starts
// again instead of reading an empty list.
TEST_F(KvtGroundGeneraterTest, ColumnEmptiedInOneFrameStartsAgain) {
    auto& g = makeGenerator({{{6, 20, 0, 0}, 0}}); // one tile covers the bound alone
    g.Initialise();
    frame(); // recycling now
    ASSERT_EQ(g.curGroundList.size(), 1u);
    // Changed on this tile alone; the generator's own speed stays 0.
    g.curGroundList[0]->mSpeed = 200.0f;
    frame(1.0 / 3.0); // 66 units down: its forefront is far below the bottom
    frame();          // the tile routine sees it
    ASSERT_EQ(g.curGroundList.size(), 1u);
    EXPECT_TRUE(g.curGroundList[0]->object().activeSelf());
    // The replacement is launched with the generator's speed 0, so it stands exactly on the bottom
    // edge and remains there for the following frames.
    EXPECT_EQ(g.curGroundList[0]->transform().position(), Vec3(0, -1, -8));
    frames(10);
    EXPECT_EQ(g.curGroundList.size(), 1u);
}

TEST_F(KvtGroundGeneraterTest, TemplatesWithoutLengthAreLeftOut) {
    // Rear -2, forefront -1 + gap -1: each new tile would end no higher than the last.
    auto& g = makeGenerator({{{6, 2, 0, -3}, -1}, {{6, 4, 0, 0}, 0}});
    g.Initialise();
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Ground 0 is left out"));
    settle(g);
    EXPECT_EQ(forefronts(g), (std::vector<float>{-4, 4, 12}));
}

TEST_F(KvtGroundGeneraterTest, OnlyTemplatesWithoutLengthCountAsNoGround) {
    // Length 0 and gap 0. With the only kind left out, the outcome is the same as with no
    // templates at all.
    auto& g = makeGenerator({{{6, 0, 0, 0}, 0}});
    g.Initialise();
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "Ground Generater couldn't Initialise,because not ground is set."));
    frames(3);
    EXPECT_TRUE(g.curGroundList.empty());
}

TEST_F(KvtGroundGeneraterTest, UnsetTemplateSlotsAreSkipped) {
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 0.0f, 0.0f, -1.0f, kSceneBound, true);
    // The empty slot gets no pool, so a single one exists for the real template.
    EXPECT_EQ(KvObjectPoolManager::poolList.size(), 1u);
    g.Initialise();
    settle(g);
    EXPECT_EQ(forefronts(g), (std::vector<float>{-4, 4, 12}));
}

TEST_F(KvtGroundGeneraterTest, OnlyUnsetSlotsCountAsNoGround) {
    auto& g = makeGenerator({}, 0.0f, 0.0f, -1.0f, kSceneBound, true);
    EXPECT_TRUE(KvObjectPoolManager::poolList.empty());
    g.Initialise();
    EXPECT_TRUE(log().contains(engine::LogLevel::Error,
                               "Ground Generater couldn't Initialise,because not ground is set."));
}

// A template that is gone (its scene unloaded) is passed over: nothing new is placed.
TEST_F(KvtGroundGeneraterTest, TemplateGoneMidGameIsPassedOver) {
    // The top at 92 keeps the fill running, so the routine still wants tiles when the template
    // disappears.
    auto& g = makeGenerator({{{6, 4, 0, 0}, 0}}, 0.0f, 0.0f, -1.0f, Rect{-5, -8, 10, 100});
    g.Initialise();
    frames(2);
    const std::size_t placed = g.curGroundList.size();
    world().destroyImmediate(g.orderGrounds[0]->object());
    ASSERT_FALSE(g.orderGrounds[0]);
    frames(5);
    // The tiles already placed stay listed; only new ones fail to come.
    EXPECT_EQ(g.curGroundList.size(), placed);
}

TEST_F(KvtGroundGeneraterTest, TemplateDrawsFollowTheSeed) {
    const std::vector<TileKind> kinds{{{6, 4, 0, 0}, 0}, {{6, 6, 0, 0}, 0}, {{6, 8, 0, 0}, 0}};
    auto draw = [&](KvtGroundGenerater& g) {
        // Reseeded right before Initialise, because the first draw takes place inside that call.
        engine::Random::global().seed(99);
        g.Initialise();
        settle(g);
        return forefronts(g);
    };
    // The lengths are 8, 12 and 16 with no gaps, so the forefronts reveal the order of the draws.
    // A height of 120 takes at least 9 tiles.
    auto& g = makeGenerator(kinds, 0.0f, 0.0f, -1.0f, Rect{-5, -8, 10, 120});
    const std::vector<float> first = draw(g);
    // Empties the list, so that the second column is built from the bottom edge just like the
    // first.
    g.Stop();
    EXPECT_EQ(draw(g), first);
}

} // namespace
