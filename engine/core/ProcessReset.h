#pragma once
#include <functional>

namespace engine {

// State that outlives a world registers a way back to its starting state here: the game's
// managers, whose static instances are the game's own interface, and the tests' data folder.
// Engine state of a world lives in its World. Only the test fixture runs them, so every
// test starts clean.
class ProcessReset {
public:
    static void add(std::function<void()> reset);
    static void runAll();
};

} // namespace engine

// Registers a reset function from a source file: ENGINE_PROCESS_RESET([] { instance = nullptr; });
#define ENGINE_PROCESS_RESET(...)                                                                 \
    static const bool ENGINE_DETAIL_CONCAT(engineProcessReset_, __LINE__) [[maybe_unused]] = [] { \
        ::engine::ProcessReset::add(__VA_ARGS__);                                                 \
        return true;                                                                              \
    }()
#ifndef ENGINE_DETAIL_CONCAT
#define ENGINE_DETAIL_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_CONCAT(a, b) ENGINE_DETAIL_CONCAT2(a, b)
#endif
