#pragma once
#include "engine/log/Log.h"

namespace engine {

// Drops every line. For runs whose lines are expected and many (fuzzers, benchmarks): with no
// sink at all, warnings would still go to standard error.
class SilentSink final : public LogSink {
public:
    void write(const LogLine&) override {}
};

} // namespace engine
