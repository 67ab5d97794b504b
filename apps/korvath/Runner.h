#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Backend;
class World;
} // namespace engine

namespace korvath {

// The game runner: plays a scene headless with a fixed frame time, scripted input, a log
// file and JSON dumps of the live objects. main() is a thin wrapper, so tests drive the
// very same code in-process.
//
// Exit status: 0 on a normal end (frames or seconds done, or the application quit),
// 2 on bad arguments or a scene that does not load, 3 when --window finds no usable display
// (so a caller can play headless instead), 1 on any other failure.
class Runner {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;
    static constexpr int kExitNoDisplay = 3;

    // Standard output and standard error; "-" for --log or --dump writes to `out`'s stream.
    Runner(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    int run(int argc, const char* const* argv);
    // The arguments after the program name.
    int run(const std::vector<std::string>& args);

    struct Options;
    class Outputs;

private:
    // Each step gives an exit status when the run ends there, nothing when it goes on.
    std::optional<int> parseOptions(const std::vector<std::string>& args, Options& o);
    std::optional<int> openOutputs(const Options& o, Outputs& outputs);
    std::optional<int> loadStartScene(const Options& o, engine::World& world);
    // --check: loads scenes to report their faults and keeps nothing of them.
    int check(const Options& o);
    // With --editor: the aids' drawing layer and the objects picked by --select.
    std::optional<int> startEditor(const Options& o, engine::World& world);
    int play(const Options& o, engine::World& world, engine::Backend& backend, Outputs& outputs);

    std::ostream& out_;
    std::ostream& err_;
};

} // namespace korvath
