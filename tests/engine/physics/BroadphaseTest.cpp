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

class PhysicsBroadphase : public test::PhysicsTest {
protected:
    std::mt19937 rng{20240611u};
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vec3 point(float extent) { return {uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent)}; }
    Vec3 direction() {
        Vec3 d;
        do d = point(1.0f);
        while (glm::length(d) < 0.1f);
        return glm::normalize(d);
    }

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
                k.setDirection(i % 5 % 3);
                c = &k;
                break;
            }
            }
            c->isTrigger = i % 7 == 0;
            if (i % 11 == 0) c->setEnabled(false);
            movers.push_back(&o);
        }
        box("ground", {0, -40, 0}, {200, 2, 200});
        sphere("far", {5000, 0, 0}, 3.0f);
    }

    // Runs every kind of query with the grid on and off and compares the answers.
    void compareQueries(int rounds) {
        for (int q = 0; q < rounds; ++q) {
            Vec3 p = point(35.0f);
            float r = uniform(0.0f, 6.0f);
            LayerMask mask = q % 5 == 0 ? LayerMask::of({1, 2}) : LayerMask::all();
            QueryTriggers triggers = q % 3 == 0 ? QueryTriggers::Ignore : QueryTriggers::UseGlobal;
            Vec3 d = direction();
            float reach = q % 4 == 0 ? engine::kInfinity : uniform(1.0f, 80.0f);

            auto run = [&](bool grid) {
                physics().setUseBroadphase(grid);
                Answers a;
                a.overlap = physics().overlapSphere(p, r, mask, triggers);
                a.check = physics().checkSphere(p, r, mask, triggers);
                engine::RaycastHit hit;
                if (physics().raycast(p, d, hit, reach, mask, triggers)) a.ray = {hit.collider, hit.distance};
                for (auto& h : physics().raycastAll(p, d, reach, mask, triggers)) a.all.push_back({h.collider, h.distance});
                float castRadius = uniform(0.0f, 2.0f);
                if (physics().sphereCast(p, castRadius, d, hit, reach, mask, triggers))
                    a.cast = {hit.collider, hit.distance};
                return a;
            };
            std::mt19937 saved = rng;
            Answers withGrid = run(true);
            rng = saved; // the same cast radius for both
            Answers without = run(false);
            SCOPED_TRACE(testing::Message() << "query " << q);
            EXPECT_EQ(withGrid.overlap, without.overlap);
            EXPECT_EQ(withGrid.check, without.check);
            expectSame(withGrid.ray, without.ray);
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
        for (std::size_t i = round % 2; i < movers.size(); i += 2) {
            engine::Transform& t = movers[i]->transform();
            t.setPosition(t.position() + point(4.0f));
            if (i % 9 == 0) t.setLocalScale(t.localScale() * 1.5f);
        }
        compareQueries(40);
        steps(1);
    }
}

TEST_F(PhysicsBroadphase, EveryCellSizeGivesTheSameAnswers) {
    buildScene(200);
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
    grid.set(3, engine::Bounds{{0, 0, 0}, {0.4f, 0.4f, 0.4f}});
    grid.set(7, engine::Bounds{{10, 0, 0}, {0.4f, 0.4f, 0.4f}});
    grid.set(9, engine::Bounds{{0, 0, 0}, {50, 50, 50}}); // too big: the large list
    EXPECT_EQ(grid.size(), 3u);
    ASSERT_TRUE(grid.query(engine::Bounds{{0, 0, 0}, {1, 1, 1}}, out, 64));
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{3, 9}));
    grid.set(3, engine::Bounds{{10, 0, 0}, {0.4f, 0.4f, 0.4f}});
    out.clear();
    ASSERT_TRUE(grid.query(engine::Bounds{{10, 0, 0}, {1, 1, 1}}, out, 64));
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{3, 7, 9}));
    grid.remove(7);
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
    EXPECT_FALSE(grid.query(engine::Bounds{{5, 0, 0}, {20, 20, 20}}, out, 64));
    EXPECT_TRUE(out.empty());
    // Non-finite boxes go on the large list rather than breaking the cell maths.
    grid.set(11, engine::Bounds{{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 1, 1}});
    out.clear();
    ASSERT_TRUE(grid.query(engine::Bounds{{10, 0, 0}, {1, 1, 1}}, out, 64));
    EXPECT_NE(std::find(out.begin(), out.end(), 11), out.end());
    grid.remove(20);
    grid.remove(21);
    grid.tighten();
    EXPECT_EQ(grid.size(), 3u);
    // Once tightened, the same wide query is cheap again: only occupied cells are looked at.
    out.clear();
    EXPECT_TRUE(grid.query(engine::Bounds{{5, 0, 0}, {20, 20, 20}}, out, 64));
}

} // namespace
