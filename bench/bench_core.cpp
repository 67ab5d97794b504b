// Costs of the core's hot paths: resuming routines, dispatching messages by name,
// and cloning a template tree.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace {

// The smallest component that serves all three benchmarks: a routine to resume, a message to
// receive and a reference to clone.
class Ticker : public engine::Behaviour {
public:
    int ticks = 0;
    float rate = 1.0f;
    engine::Ref<engine::Object> target;
    // Suspends once per pass, so each frame adds one tick; without the co_await the loop would
    // never hand control back to the world.
    engine::Routine loop() {
        for (;;) {
            ++ticks;
            co_await engine::nextFrame();
        }
    }
    void Ping() { ++ticks; }
    // sendMessage() looks a method up by name, so the string here must match the "Ping" that
    // messageDispatch sends.
    static void describe(engine::Schema<Ticker>& s) {
        s.field("rate", &Ticker::rate).field("target", &Ticker::target).message("Ping", &Ticker::Ping);
    }
};
ENGINE_COMPONENT(Ticker);

void routineResumption(benchmark::State& state) {
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& t = world.createObject("t").addComponent<Ticker>();
        t.startRoutine(t.loop());
    }
    for (auto _ : state) world.step(1.0 / 60.0);
    // One item is one routine resumed in one frame, so the rates for 1,000 and 10,000 routines
    // compare directly.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(routineResumption)->Arg(1000)->Arg(10000);

void messageDispatch(benchmark::State& state) {
    engine::World world;
    auto& o = world.createObject("o");
    o.addComponent<Ticker>();
    o.addComponent<Ticker>();
    for (auto _ : state) benchmark::DoNotOptimize(o.sendMessage("Ping"));
}
BENCHMARK(messageDispatch);

void cloneTree(benchmark::State& state) {
    engine::World world;
    auto& tmpl = world.createTemplate("ship");
    // The reference points back into the tree being cloned. With the four mounts below, a copy has
    // five objects and five Tickers.
    tmpl.addComponent<Ticker>().target = &tmpl;
    for (int i = 0; i < 4; ++i) world.createTemplate("mount", &tmpl).addComponent<Ticker>();
    for (auto _ : state) {
        auto& copy = world.instantiate(tmpl);
        // Destroying the copy is part of the measured time, and it keeps the world from growing
        // with the iterations.
        world.destroyImmediate(copy);
    }
}
BENCHMARK(cloneTree);

} // namespace

BENCHMARK_MAIN();
