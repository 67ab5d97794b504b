#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The leaderboard service the game talks to. Result handlers are always called on the
// main thread, from the frame loop, never inside the call that asked.
class Leaderboard {
public:
    virtual ~Leaderboard() = default;

    virtual bool isLoggedIn() const = 0;
    virtual void login(std::function<void(bool success)> handler) = 0;
    virtual void loadPlayerScore(const std::string& board, std::function<void(std::int64_t score)> handler) = 0;
    virtual void submitScore(const std::string& board, std::int64_t score,
                             std::function<void(bool success)> handler = {}) = 0;
    // The service's own leaderboard screen.
    virtual void showLeaderboardScreen() = 0;
    // The service's on-screen message line.
    virtual void showMessage(const std::string& text) = 0;

    // The service of the world game code runs in (World::current): a LocalLeaderboard
    // unless one was installed there.
    static Leaderboard& current();
    static void install(std::unique_ptr<Leaderboard> service);
};

} // namespace engine
