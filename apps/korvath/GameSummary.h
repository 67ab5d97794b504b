#pragma once
#include <iosfwd>
#include <string>

#include "apps/korvath/DemoSummary.h"
#include "apps/korvath/StageSummary.h"

namespace engine {
class World;
}

namespace korvath {

// What a run of the main game came to, read from the scene's game controller and settings
// keeper when the run ends: score, kills, hard level, high score and game state, with the
// frames played and how fast they went by the wall clock. A scene without a game
// controller gives only the frame counts.
class GameSummary {
public:
    bool hasGame = false;
    int score = 0;
    int kills = 0;
    int hardLevel = 0;
    int highScore = 0; // the settings record's, which is what the settings file keeps
    std::string gameState;
    long long frames = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    StageSummary stage; // its own section, for a scene that holds a stage
    DemoSummary demos;  // written after the game's figures, when the scene has its subjects

    // Reads the world as it is now.
    static GameSummary collect(const engine::World& world, long long frames, double wallSeconds);

    // Frames per second of wall-clock time; 0 when no time was measured.
    double framesPerSecond() const;

    // One "name: value" line per figure, under a heading line.
    void write(std::ostream& out) const;
    std::string text() const;
};

} // namespace korvath
