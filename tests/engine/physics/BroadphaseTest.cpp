// The grid only narrows the search: every query must give exactly what testing every collider
// gives, in a crowded random scene with movers, big and far-away colliders, and every cell size.
#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BroadphaseGrid.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::LayerMask;
using engine::QueryTriggers;
using engine::Vec3;

// Each test gets a fresh fixture, so the scene and the queries start again from the same seed.
// movers lists the random crowd only, and its pointers stay usable because no test here destroys
// an object.
class PhysicsBroadphase : public test::PhysicsTest {
protected:
    PhysicsBroadphase() { rng.seed(20240611u); }
    Vec3 direction() {
        Vec3 d;
        // Points shorter than 0.1 are drawn again, since normalising a vector near zero would give
        // NaN or a direction made of rounding error.
        do d = point(1.0f);
        while (glm::length(d) < 0.1f);
        return glm::normalize(d);
    }

    // Shape, layer, trigger flag and enabled flag follow the remainders of i by 3, 4, 7 and 11.
    // These share no factor, so the properties mix freely instead of always falling on the same
    // colliders. Object 0, for instance, is a sphere on layer 0 that is both a trigger and
    // switched off.
    void buildScene(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Object& o = object("c" + std::to_string(i), point(30.0f), i % 4);
            o.transform().setRotation(engine::euler(uniform(0, 360), uniform(0, 360), uniform(0, 360)));
            o.transform().setLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
            engine::Collider* c = nullptr;
            switch (i % 3) {
            case 0: {
                auto& s = o.addComponent<engine::SphereCollider>();
                s.setRadius(uniform(0.2f, 1.5f));
                c = &s;
                break;
            }
            case 1: {
                auto& b = o.addComponent<engine::BoxCollider>();
                b.setSize({uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3)});
                c = &b;
                break;
            }
            default: {
                auto& k = o.addComponent<engine::CapsuleCollider>();
                k.setRadius(uniform(0.2f, 1));
                k.setHeight(uniform(0.5f, 4));
                // Evaluated left to right as (i % 5) % 3, which stays within the directions 0 to
                // 2. The capsules i = 2, 5, 8, 11 and 14 get 2, 0, 0, 1 and 1.
                k.setDirection(i % 5 % 3);
                c = &k;
                break;
            }
            }
            c->isTrigger = i % 7 == 0;
            if (i % 11 == 0) c->setEnabled(false);
            movers.push_back(&o);
        }
        // The top of the ground is at y -39. Query centres go down to -35 with radii up to 6, so
        // some queries reach it and others do not.
        box("ground", {0, -40, 0}, {200, 2, 200});
        // Finite casts reach 80 at most, so only those of unlimited length can get to this one.
        sphere("far", {5000, 0, 0}, 3.0f);
    }

    // Runs every kind of query with the grid on and off and compares the answers.
    void compareQueries(int rounds) {
        // The remainders of q by 5, 3 and 4 choose mask, trigger rule and reach, so all
        // combinations come round within 60 rounds. Round 0 already joins the two-layer mask,
        // ignored triggers and unlimited reach.
        for (int q = 0; q < rounds; ++q) {
            Vec3 p = point(35.0f);
            float r = uniform(0.0f, 6.0f);
            LayerMask mask = q % 5 == 0 ? LayerMask::of({1, 2}) : LayerMask::all();
            QueryTriggers triggers = q % 3 == 0 ? QueryTriggers::Ignore : QueryTriggers::UseGlobal;
            Vec3 d = direction();
            float reach = q % 4 == 0 ? engine::kInfinity : uniform(1.0f, 80.0f);

            // Both runs share the point, radius, mask and direction drawn above. Switching the
            // grid changes the physics world itself and outlasts the call, so the mode of the last
            // run stays in force.
            auto run = [&](bool grid) {
                physics().setUseBroadphase(grid);
                Answers a;
                a.overlap = physics().overlapSphere(p, r, mask, triggers);
                a.check = physics().checkSphere(p, r, mask, triggers);
                engine::RaycastHit hit;
                // hit is read only after a successful call. A miss leaves the null collider and
                // zero distance of Hit, so a hit in one mode and a miss in the other shows up as
                // different colliders.
                if (physics().raycast(p, d, hit, reach, mask, triggers)) a.ray = {hit.collider, hit.distance};
                for (auto& h : physics().raycastAll(p, d, reach, mask, triggers)) a.all.push_back({h.collider, h.distance});
                float castRadius = uniform(0.0f, 2.0f);
                if (physics().sphereCast(p, castRadius, d, hit, reach, mask, triggers))
                    a.cast = {hit.collider, hit.distance};
                return a;
            };
            // The whole generator state is copied because run draws a number of its own. Without
            // the rewind the second run would cast a sphere of another radius.
            std::mt19937 saved = rng;
            Answers withGrid = run(true);
            rng = saved; // the same cast radius for both
            Answers without = run(false);
            SCOPED_TRACE(testing::Message() << "query " << q);
            EXPECT_EQ(withGrid.overlap, without.overlap);
            EXPECT_EQ(withGrid.check, without.check);
            expectSame(withGrid.ray, without.ray);
            // The loop below indexes both lists by the size of the first, so unequal sizes must
            // stop here. The order of the hits is compared too, entry by entry.
            ASSERT_EQ(withGrid.all.size(), without.all.size());
            for (std::size_t i = 0; i < withGrid.all.size(); ++i) expectSame(withGrid.all[i], without.all[i]);
            expectSame(withGrid.cast, without.cast);
            physics().setUseBroadphase(true);
        }
    }

    struct Hit {
        engine::Collider* collider = nullptr;
        float distance = 0.0f;
    };
    struct Answers {
        std::vector<engine::Collider*> overlap;
        bool check = false;
        Hit ray, cast;
        std::vector<Hit> all;
    };
    // Distances are compared exactly, without a tolerance: the grid may change which colliders are
    // tested, but not the result for any of them.
    static void expectSame(const Hit& a, const Hit& b) {
        EXPECT_EQ(a.collider, b.collider);
        EXPECT_EQ(a.distance, b.distance);
    }

    std::vector<engine::Object*> movers;
};

TEST_F(PhysicsBroadphase, GridAnswersMatchTestingEverything) {
    buildScene(400);
    compareQueries(150);
}

TEST_F(PhysicsBroadphase, GridFollowsMovesBetweenQueries) {
    buildScene(200);
    for (int round = 0; round < 5; ++round) {
        // Even rounds move the objects with even indices and odd rounds the others, so each set of
        // queries meets a mix of moved and resting colliders.
        for (std::size_t i = round % 2; i < movers.size(); i += 2) {
            engine::Transform& t = movers[i]->transform();
            t.setPosition(t.position() + point(4.0f));
            // Scales build up over the rounds. Object 18 is moved in rounds 0, 2 and 4 and ends
            // 1.5 * 1.5 * 1.5 = 3.375 times as large, while object 9 grows only twice.
            if (i % 9 == 0) t.setLocalScale(t.localScale() * 1.5f);
        }
        // The queries come before the step on purpose: they must see the moves although no physics
        // step has run since.
        compareQueries(40);
        steps(1);
    }
}

TEST_F(PhysicsBroadphase, EveryCellSizeGivesTheSameAnswers) {
    buildScene(200);
    // The sizes run from cells much smaller than most colliders to cells wider than the whole
    // crowd. From the second size on, the change meets a scene that has already been queried with
    // another one.
    for (float size : {0.25f, 1.0f, 7.0f, 100.0f}) {
        SCOPED_TRACE(size);
        physics().setCellSize(size);
        EXPECT_EQ(physics().cellSize(), size);
        compareQueries(30);
    }
}

TEST(PhysicsGrid, FilesRefilesAndForgets) {
    engine::BroadphaseGrid grid(1.0f);
    std::vector<int> out;
    // Bounds takes a centre and half sizes, so this box reaches from -0.4 to 0.4 on each axis.
    grid.set(3, engine::Bounds{{0, 0, 0}, {0.4f, 0.4f, 0.4f}});
    grid.set(7, engine::Bounds{{10, 0, 0}, {0.4f, 0.4f, 0.4f}});
    grid.set(9, engine::Bounds{{0, 0, 0}, {50, 50, 50}}); // too big: the large list
    EXPECT_EQ(grid.size(), 3u);
    ASSERT_TRUE(grid.query(engine::Bounds{{0, 0, 0}, {1, 1, 1}}, out, 64));
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{3, 9}));
    // Setting an id that is already filed moves it. The box of id 3 now lies beside that of id 7,
    // and the count of ids must not grow.
    grid.set(3, engine::Bounds{{10, 0, 0}, {0.4f, 0.4f, 0.4f}});
    out.clear();
    ASSERT_TRUE(grid.query(engine::Bounds{{10, 0, 0}, {1, 1, 1}}, out, 64));
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{3, 7, 9}));
    grid.remove(7);
    // Removing an id that is no longer filed must do nothing.
    grid.remove(7);
    out.clear();
    ASSERT_TRUE(grid.query(engine::Bounds{{10, 0, 0}, {1, 1, 1}}, out, 64));
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{3, 9}));
    EXPECT_FALSE(grid.contains(7));
    // A query over too many occupied cells asks for a full scan instead.
    grid.set(20, engine::Bounds{{-30, -30, -30}, {0.4f, 0.4f, 0.4f}});
    grid.set(21, engine::Bounds{{30, 30, 30}, {0.4f, 0.4f, 0.4f}});
    out.clear();
    // The two far corner boxes stretch the occupied region. With cells of size 1 this query spans
    // about 40 cells on each axis, so it returns false and leaves out empty.
    EXPECT_FALSE(grid.query(engine::Bounds{{5, 0, 0}, {20, 20, 20}}, out, 64));
    EXPECT_TRUE(out.empty());
    // Non-finite boxes go on the large list rather than breaking the cell maths.
    grid.set(11, engine::Bounds{{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 1, 1}});
    out.clear();
    ASSERT_TRUE(grid.query(engine::Bounds{{10, 0, 0}, {1, 1, 1}}, out, 64));
    EXPECT_NE(std::find(out.begin(), out.end(), 11), out.end());
    grid.remove(20);
    grid.remove(21);
    // Removing the corner boxes comes first, so that tightening can shrink the region. Ids 3, 9
    // and 11 remain.
    grid.tighten();
    EXPECT_EQ(grid.size(), 3u);
    // Once tightened, the same wide query is cheap again: only occupied cells are looked at.
    out.clear();
    EXPECT_TRUE(grid.query(engine::Bounds{{5, 0, 0}, {20, 20, 20}}, out, 64));
}

// Boxes on a plane, as in play: moves within a cell, to another cell of the same row and to
// other rows, layer changes and removals, each followed by queries (in cells and over
// everything, handing ids to a list or one by one), which must see every box where it is now,
// once.
TEST(PhysicsGrid, QueriesFollowEveryKindOfChange) {
    engine::BroadphaseGrid grid(2.0f);
    std::mt19937 rng(77);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    struct Box {
        engine::Bounds bounds;
        int layer;
        bool present;
    };
    std::vector<Box> boxes(300);
    // Updates the plain list and the grid together, so the list is the reference that check
    // compares with. The layer must be set beforehand, and the half sizes are drawn anew even for
    // a small nudge.
    const auto place = [&](int id, Vec3 at) {
        Box& b = boxes[static_cast<std::size_t>(id)];
        b.bounds = engine::Bounds{at, Vec3(uniform(0.1f, 0.9f), 0.5f, uniform(0.1f, 0.9f))};
        b.present = true;
        grid.set(id, b.bounds, b.layer);
    };
    for (int id = 0; id < 300; ++id) {
        boxes[static_cast<std::size_t>(id)].layer = id % 6;
        place(id, {uniform(0, 40), 0, uniform(0, 40)});
    }
    // A positive grow widens a on every side and a negative one shrinks it; touching counts as
    // meeting.
    const auto meets = [](const engine::Bounds& a, const engine::Bounds& b, float grow) {
        const Vec3 amin = a.min() - grow, amax = a.max() + grow;
        return amin.x <= b.max().x && amax.x >= b.min().x && amin.y <= b.max().y && amax.y >= b.min().y &&
               amin.z <= b.max().z && amax.z >= b.min().z;
    };
    const auto check = [&](int queries) {
        for (int q = 0; q < queries; ++q) {
            // Every tenth query covers the whole plane: the grid may hand out every id then.
            const bool whole = q % 10 == 9;
            const Vec3 half = whole ? Vec3(30, 1, 30) : Vec3(uniform(0.5f, 3), 1, uniform(0.5f, 3));
            const engine::Bounds box{{uniform(-2, 42), 0, uniform(-2, 42)}, half};
            // Six random bits choose any subset of layers 0 to 5, including none, in which case no
            // box is wanted.
            const LayerMask mask{static_cast<std::uint32_t>(rng() & 0x3f)};
            std::vector<int> out;
            grid.query(box, mask, out);
            // collect gets a bare pointer, so the room must exist before the call. The count it
            // returns then cuts the list to the ids written, which must match query in order as
            // well.
            std::vector<int> collected(boxes.size() + 4);
            collected.resize(grid.collect(box, mask, collected.data()));
            EXPECT_EQ(collected, out);
            std::vector<int> sorted = out;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an id twice";
            for (int id = 0; id < 300; ++id) {
                const Box& b = boxes[static_cast<std::size_t>(id)];
                const bool found = std::binary_search(sorted.begin(), sorted.end(), id);
                const bool wanted = b.present && mask.contains(b.layer);
                // Within a hair of touching either answer will do.
                if (wanted && meets(b.bounds, box, -0.01f)) {
                    EXPECT_TRUE(found) << "missed " << id;
                }
                // Removed boxes and boxes of other layers are strays even in the wide queries. For
                // a gap of 0.005 the shrunk test fails and the grown one passes, so neither
                // expectation applies.
                if (!wanted || (!whole && !meets(b.bounds, box, 0.01f))) {
                    EXPECT_FALSE(found) << "stray " << id;
                }
            }
        }
    };
    check(50);
    for (int round = 0; round < 20; ++round) {
        for (int k = 0; k < 40; ++k) {
            // An id can come up again after its removal. Its last bounds are kept, so a nudge
            // brings it back near its old place, and a second removal must be harmless.
            const int id = static_cast<int>(rng() % 300);
            Box& b = boxes[static_cast<std::size_t>(id)];
            const Vec3 at = b.bounds.center;
            // Every other round only nudges, so most boxes keep their cells and rows.
            switch (round % 2 == 0 ? 0 : rng() % 5) {
            case 0: place(id, at + Vec3(uniform(-0.3f, 0.3f), 0, uniform(-0.3f, 0.3f))); break;
            // Only x changes, by up to three cells of size 2, so the box may switch cells while
            // its z stays the same.
            case 1: place(id, at + Vec3(uniform(-6, 6), 0, 0)); break;     // along the row
            case 2: place(id, {uniform(0, 40), 0, uniform(0, 40)}); break; // anywhere
            case 3:
                b.layer = (b.layer + 1) % 6;
                place(id, at);
                break;
            default:
                b.present = false;
                grid.remove(id);
                break;
            }
        }
        check(25);
    }
}

} // namespace
