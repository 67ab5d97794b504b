#include "engine/services/LocalLeaderboard.h"

#include "engine/core/ProcessReset.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicesSystem.h"

namespace engine {

namespace {
std::unique_ptr<Leaderboard>& installed() {
    static std::unique_ptr<Leaderboard> service;
    return service;
}

// Answers reach the game through the frame loop, as an outside service's would.
void deliver(std::function<void()> work, int frames) {
    if (World* w = World::currentOrNull()) w->subsystem<ServicesSystem>();
    MainThreadQueue::post(std::move(work), frames);
}
} // namespace

ENGINE_PROCESS_RESET([] { installed().reset(); });

Leaderboard& Leaderboard::current() {
    if (!installed()) installed() = std::make_unique<LocalLeaderboard>();
    return *installed();
}

void Leaderboard::install(std::unique_ptr<Leaderboard> service) { installed() = std::move(service); }

void LocalLeaderboard::login(std::function<void(bool)> handler) {
    bool result = loginSucceeds;
    if (result) loggedIn = true;
    if (handler) deliver([handler, result] { handler(result); }, latencyFrames);
}

void LocalLeaderboard::loadPlayerScore(const std::string& board, std::function<void(std::int64_t)> handler) {
    auto it = best.find(board);
    std::int64_t score = it == best.end() ? 0 : it->second;
    if (handler) deliver([handler, score] { handler(score); }, latencyFrames);
}

void LocalLeaderboard::submitScore(const std::string& board, std::int64_t score, std::function<void(bool)> handler) {
    submissions.push_back({board, score});
    bool accepted = loggedIn;
    if (accepted && score > best[board]) best[board] = score;
    if (handler) deliver([handler, accepted] { handler(accepted); }, latencyFrames);
}

void LocalLeaderboard::showLeaderboardScreen() {
    ++screensShown;
    Log::log("Leaderboard screen");
}

void LocalLeaderboard::showMessage(const std::string& text) { messages.push_back(text); }

} // namespace engine
