#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace korvath {

// The summary's section for the bullet-pattern demonstrations: the live particles of every
// emitter of the scene's particle registry, and the state of its level controller. Each part
// is written only when the scene holds its subject.
class DemoSummary {
public:
    struct Emitter {
        std::string name;
        int live = 0;
    };
    bool hasRegistry = false;
    std::vector<Emitter> emitters; // in registry order
    bool hasLevel = false;
    int kills = 0;
    bool cleared = false;

    static DemoSummary collect(const engine::World& world);
    int liveParticles() const;
    void write(std::ostream& out) const;
};

} // namespace korvath
