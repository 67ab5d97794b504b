// Pose watchers: each told once per change, in the order they came, whatever their number
// (the first few are held inline, the rest in a list) and however they leave.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PoseWatcher.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

struct Recorder final : engine::PoseWatcher {
    Recorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void poseChanged(engine::Transform&) override { log.push_back(name); }
    std::string name;
    std::vector<std::string>& log;
};

using Names = std::vector<std::string>;

TEST(PoseWatchers, AreToldOnceEachInTheOrderTheyCameAsTheyComeAndGo) {
    engine::World world;
    engine::Transform& parent = world.createObject("parent").transform();
    engine::Transform& t = world.createObject("child", &parent.object()).transform();
    Names log;
    Recorder a("a", log), b("b", log), c("c", log), d("d", log);
    auto told = [&](engine::Transform& written) {
        log.clear();
        written.setLocalPosition(written.localPosition() + engine::Vec3(1.0f, 0.0f, 0.0f));
        return log;
    };

    for (Recorder* r : {&a, &b, &c, &d, &b}) t.addPoseWatcher(*r); // b twice: once only
    EXPECT_EQ(told(t), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(told(parent), (Names{"a", "b", "c", "d"})); // a parent's move moves the child

    struct Case {
        Recorder* leaving;
        Names after;
    };
    const Case cases[] = {
        {&a, {"b", "c", "d"}}, // from the inline room, with more waiting behind
        {&d, {"b", "c"}},      // from the list
        {&a, {"b", "c"}},      // not watching: nothing changes
        {&b, {"c"}},           // from the inline room, nothing behind
        {&c, {}},
    };
    for (const Case& k : cases) {
        t.removePoseWatcher(*k.leaving);
        EXPECT_EQ(told(t), k.after) << "after " << k.leaving->name << " left";
    }

    for (Recorder* r : {&d, &c, &b, &a}) t.addPoseWatcher(*r); // room left behind serves again
    EXPECT_EQ(told(t), (Names{"d", "c", "b", "a"}));
    t.removePoseWatcher(c);
    t.addPoseWatcher(c);
    EXPECT_EQ(told(t), (Names{"d", "b", "a", "c"}));
    for (Recorder* r : {&a, &b, &c, &d}) t.removePoseWatcher(*r);
}

} // namespace
