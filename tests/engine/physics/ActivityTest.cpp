// Colliders switched on and off, objects activated and deactivated, whole trees at once: the
// physics hears of each change as the flag flips, so every query answers by the flags as they
// are at that moment, also from the hooks that run while the rest of a tree is still changing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Vec3;
using Names = std::vector<std::string>;

std::function<void()>* hookCheck = nullptr;

// Runs the test's check from each of its hooks.
class HookProbe : public engine::Behaviour {
protected:
    void onEnable() override { run(); }
    void onDisable() override { run(); }
    void onDestroy() override { run(); }

private:
    static void run() {
        if (hookCheck && *hookCheck) (*hookCheck)();
    }
};
ENGINE_COMPONENT(HookProbe);

class PhysicsActivity : public test::PhysicsTest {
protected:
    ~PhysicsActivity() override { hookCheck = nullptr; }

    // A collider near the origin with a probe beside it; listed in creation order.
    engine::Object& part(const std::string& name, engine::Object* parent, float x) {
        engine::Object& o = object(name, {x, 0, 0}, 0, parent);
        made.emplace_back(o.addComponent<engine::SphereCollider>());
        o.addComponent<HookProbe>();
        return o;
    }
    // What every query should find: the colliders that are on, on active objects, by their flags.
    Names live() const {
        Names out;
        for (const auto& ref : made)
            if (const engine::Collider* c = ref.get(); c && c->enabled() && c->object().activeInHierarchy())
                out.push_back(c->object().name());
        return out;
    }
    void check(const char* where) {
        SCOPED_TRACE(where);
        ++checks;
        const Names want = live();
        EXPECT_EQ(names(engine::Physics::overlapSphere({0, 0, 0}, 5.0f)), want);
        EXPECT_EQ(engine::Physics::checkSphere({0, 0, 0}, 5.0f), !want.empty());
        EXPECT_EQ(engine::Physics::raycastAll({-50, 0, 0}, {1, 0, 0}, 60.0f).size(), want.size());
    }

    std::vector<engine::Ref<engine::Collider>> made;
    int checks = 0;
};

TEST_F(PhysicsActivity, QueriesAnswerByTheFlagsOfTheMomentEvenInsideHooks) {
    for (bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "grid" : "every collider");
        physics().setUseBroadphase(grid);
        made.clear();
        engine::Object& root = part("root", nullptr, 0.0f);
        engine::Object& a = part("a", &root, 0.5f);
        part("a1", &a, 1.0f);
        part("a2", &a, 1.5f);
        engine::Object& b = part("b", &root, -0.5f);
        engine::Object& b1 = part("b1", &b, -1.0f);
        engine::Object& parked = object("parked");
        parked.setActive(false);
        frame();
        std::function<void()> inHook = [&] { check("in a hook"); };
        hookCheck = &inHook;
        checks = 0;

        root.setActive(false);
        check("tree off");
        root.setActive(true);
        check("tree on");
        a.getComponent<engine::SphereCollider>()->setEnabled(false);
        check("collider off");
        b1.setActive(false);
        a.getComponent<engine::SphereCollider>()->setEnabled(true);
        check("collider on");
        b1.setActive(true);
        a.setParent(&parked);
        check("moved under an inactive parent");
        a.setParent(&root);
        check("moved back");
        // Out of the queries' reach: its colliders are not in the list.
        world().instantiate(a, {100, 0, 0}, engine::kQuatIdentity);
        check("copied");
        // A hook that switches another collider off while its own tree goes off.
        std::function<void()> switching = [&] {
            if (auto* c = b1.getComponent<engine::SphereCollider>()) c->setEnabled(!c->enabled());
            check("in a hook that switches");
        };
        hookCheck = &switching;
        b.setActive(false);
        b.setActive(true);
        hookCheck = &inHook;
        check("after switching hooks");
        // Destruction clears the flags one object at a time, parent first.
        world().destroyImmediate(b);
        check("destroyed");
        world().destroyImmediate(root);
        check("all gone");
        EXPECT_GT(checks, 40);
        hookCheck = nullptr;
    }
}

} // namespace
