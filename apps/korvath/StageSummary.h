#pragma once
#include <iosfwd>
#include <string>

namespace engine {
class World;
}

namespace korvath {

// What a stage of the stage shooter kit came to, read from the scene's stage manager,
// countdown, player ship and boss: status, the screen on show, score, lives, time left and
// the boss's hit points and tactic. Empty for a scene without a stage manager.
class StageSummary {
public:
    bool hasStage = false;
    std::string status;
    std::string screen; // start, game, pause, win or game over
    int score = 0;      // points counted in, with those of a count-up still under way
    int lives = 0;
    bool countdown = false;
    float timeLeft = 0.0f;
    bool hasBoss = false;
    float bossHp = 0.0f;
    float bossStartHp = 0.0f;
    int bossTactic = 0;

    static StageSummary collect(const engine::World& world);

    // Its section of the summary; nothing for a scene without a stage.
    void write(std::ostream& out) const;
};

} // namespace korvath
