#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HandleTable.h"

namespace engine {

class Behaviour;
class Clock;

// Calls of a declared method by name after a delay in game seconds, optionally
// repeating. They stay pending while their object is inactive (and fire), are dropped
// when the behaviour is destroyed, and a delay of zero or less fires in the next
// frame's pass. Several calls of one name may be pending at once.
class DelayedCalls {
public:
    explicit DelayedCalls(const Clock& clock) : clock_(clock) {}

    void add(Behaviour& target, std::string method, float delay, float repeatRate = -1.0f);
    void cancel(const Behaviour& target);
    void cancel(const Behaviour& target, std::string_view method);
    bool pending(const Behaviour& target) const;
    bool pending(const Behaviour& target, std::string_view method) const;
    std::size_t count() const;

    void run(); // the due calls, in the order they were made
    void clear() { calls_.clear(); }

private:
    struct Call {
        Handle target;
        Behaviour* behaviour;
        std::string method;
        double due;
        float repeatRate; // < 0: once
        std::uint64_t frame;
        bool done = false;
    };
    const Clock& clock_;
    std::vector<Call> calls_;
    bool running_ = false;
};

} // namespace engine
