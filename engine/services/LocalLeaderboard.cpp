/*
 * Keeps scores and login state in memory and answers through the current world's queue. State
 * changes during the call itself; the handler hears of it later, with values captured at the time
 * of the request.
 */
#include "engine/services/LocalLeaderboard.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicesSystem.h"

namespace engine {

Leaderboard& Leaderboard::current() {
    if (World* world = World::currentOrNull()) return world->subsystem<ServicesSystem>().leaderboard();
    // Without a world nothing is kept and no answer arrives.
    Log::error("Leaderboard used without a world");
    static LocalLeaderboard detached;
    detached = LocalLeaderboard();
    return detached;
}

void Leaderboard::install(std::unique_ptr<Leaderboard> service) {
    if (World* world = World::currentOrNull())
        world->subsystem<ServicesSystem>().install(std::move(service));
    else
        Log::error("Leaderboard installed without a world");
}

void LocalLeaderboard::login(std::function<void(bool)> handler) {
    bool result = loginSucceeds;
    // A failed login leaves an existing login in place.
    if (result) loggedIn = true;
    if (handler) ServicesSystem::deliver([handler, result] { handler(result); }, latencyFrames, "Leaderboard");
}

void LocalLeaderboard::loadPlayerScore(const std::string& board, std::function<void(std::int64_t)> handler) {
    auto it = best.find(board);
    // A board without a score answers 0, and the lookup adds no entry for it.
    std::int64_t score = it == best.end() ? 0 : it->second;
    if (handler) ServicesSystem::deliver([handler, score] { handler(score); }, latencyFrames, "Leaderboard");
}

void LocalLeaderboard::submitScore(const std::string& board, std::int64_t score, std::function<void(bool)> handler) {
    // Recorded before the login check, so refused submissions are listed too.
    submissions.push_back({board, score});
    bool accepted = loggedIn;
    // Accepted does not mean improved: with a best of 100, submitting 80 while logged in answers
    // true and keeps 100. A new board starts at 0, so only a score above 0 replaces that.
    if (accepted && score > best[board]) best[board] = score;
    if (handler) ServicesSystem::deliver([handler, accepted] { handler(accepted); }, latencyFrames, "Leaderboard");
}

void LocalLeaderboard::showLeaderboardScreen() {
    ++screensShown;
    Log::log("Leaderboard screen");
}

void LocalLeaderboard::showMessage(const std::string& text) { messages.push_back(text); }

} // namespace engine
