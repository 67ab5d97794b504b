#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/services/Leaderboard.h"

namespace engine {

// The leaderboard service of this build: scores kept in memory per board, answers
// delivered on the main thread after `latencyFrames` frames. Its knobs make every
// branch of the game's reporting reachable in tests.
class LocalLeaderboard final : public Leaderboard {
public:
    bool loggedIn = false;
    bool loginSucceeds = true;
    int latencyFrames = 0;
    std::map<std::string, std::int64_t> best; // the player's score per board

    struct Submission {
        std::string board;
        std::int64_t score;
    };
    std::vector<Submission> submissions;
    std::vector<std::string> messages;
    int screensShown = 0;

    bool isLoggedIn() const override { return loggedIn; }
    void login(std::function<void(bool)> handler) override;
    void loadPlayerScore(const std::string& board, std::function<void(std::int64_t)> handler) override;
    void submitScore(const std::string& board, std::int64_t score, std::function<void(bool)> handler) override;
    void showLeaderboardScreen() override;
    void showMessage(const std::string& text) override;
};

} // namespace engine
