#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace korvath {

// The game runner: plays a scene headless with a fixed frame time, scripted input, a log
// file and JSON dumps of the live objects. main() is a thin wrapper, so tests drive the
// very same code in-process.
//
// Exit status: 0 on a normal end (frames or seconds done, or the application quit),
// 2 on bad arguments or a scene that does not load, 1 on any other failure.
class Runner {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    // Standard output and standard error; "-" for --log or --dump writes to `out`'s stream.
    Runner(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    int run(int argc, const char* const* argv);
    // The arguments after the program name.
    int run(const std::vector<std::string>& args);

private:
    std::ostream& out_;
    std::ostream& err_;
};

} // namespace korvath
