/*
 * Drives the command-line runner inside the test process: a test hands it an argument list, then
 * checks the exit status, the two captured text streams and the files left in a temporary folder.
 * Scenes are JSON written on the spot, naming the probe components registered here, and the
 * probes' fields come back through the runner's dump. The fixture resets process-wide engine state
 * around each test, because runs share one process. The streams are emptied at the start of a run,
 * so checks on a run's text must come before the next one. Tests that name content/ paths without
 * writing them need a working directory that holds that folder.
 */
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apps/korvath/Runner.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/SaveFile.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Screen.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// Reports what the run gave it: scripted keys, the seed, the flags, the screen.
class RunnerProbe : public engine::Behaviour {
public:
    // Counts presses, not frames held: two key-down events with a release between them make 2,
    // however long the key stays down.
    int spaces = 0;
    int updates = 0;
    // Stays at -1 until onStart draws a number.
    float randomValue = -1.0f;
    bool editor = false;
    int screenWidth = 0;
    // The order of registration shows in the unknown-field message, which lists the fields as
    // spaces, updates, randomValue, editor, screenWidth. Adding or moving a field here changes the
    // text that ALoadErrorSaysWhatWasMeant expects.
    static void describe(engine::Schema<RunnerProbe>& s) {
        s.field("spaces", &RunnerProbe::spaces)
            .field("updates", &RunnerProbe::updates)
            .field("randomValue", &RunnerProbe::randomValue)
            .field("editor", &RunnerProbe::editor)
            .field("screenWidth", &RunnerProbe::screenWidth);
    }

protected:
    // Writes one line at each of two log levels, so the log file test can check both prefixes, and
    // copies the run's settings into fields where a dump can show them.
    void onStart() override {
        engine::Log::warning("probe started");
        engine::Log::log("plain line");
        randomValue = engine::Random::global().value();
        editor = engine::World::isEditor();
        screenWidth = engine::Screen::width();
    }
    void onUpdate() override {
        ++updates;
        if (engine::Input::getKeyDown(engine::KeyCode::Space)) ++spaces;
    }
    // The quit step: stores how far it got, so tests see that quitting ran it.
    void onApplicationQuit() override { engine::SaveFile().saveValue("probe", updates); }
};
// Registration is what lets a scene write "type": "RunnerProbe"; the listing and the closest-name
// hints are tested against the same name.
ENGINE_COMPONENT(RunnerProbe);

// A type of every kind of field, for the reference the runner prints.
ENGINE_ENUM(ProbeMode, Calm, Wild = 3)

struct ProbeRecord {
    // The default is quoted in the expected --describe text, so the two change together.
    int level = 2;
    static void describe(engine::Schema<ProbeRecord>& s) { s.field("level", &ProbeRecord::level); }
};
// Registered as a record, not a component: --describe finds it by name, but --list-components must
// leave it out.
ENGINE_RECORD(ProbeRecord);

// The field order, the defaults and the message name all appear word for word in
// DescribesATypeFromItsSchema, which compares the whole output. A change here needs the same
// change there.
class DescribeProbe : public engine::Behaviour {
public:
    // Must print as 0.1, although the nearest float is slightly larger; the expected text guards
    // against the extra digits.
    float speed = 0.1f;
    engine::Vec3 axis{0.0f, 1.5f, 0.0f};
    // Wild has the value 3 but is the second enumerator, so printing its name shows that the
    // lookup goes by value and not by position.
    ProbeMode mode = ProbeMode::Wild;
    engine::Ref<engine::Transform> target;
    std::vector<ProbeRecord> records;
    static void describe(engine::Schema<DescribeProbe>& s) {
        s.field("speed", &DescribeProbe::speed)
            .field("axis", &DescribeProbe::axis)
            .field("mode", &DescribeProbe::mode)
            .field("target", &DescribeProbe::target)
            .field("records", &DescribeProbe::records)
            .message("Calm", &DescribeProbe::Calm);
    }
    // Shares its name with an enumerator on purpose of neither: the qualified ProbeMode::Calm is
    // the value, and plain Calm is the message listed by --describe.
    void Calm() { mode = ProbeMode::Calm; }
};
ENGINE_COMPONENT(DescribeProbe);

// Counts the objects that came to life, so a check can show it started none.
class CreationCounter : public engine::Behaviour {
public:
    // One count for the whole process, so a test sets it to zero before the run it wants to
    // measure.
    static inline int created = 0;
    static void describe(engine::Schema<CreationCounter>&) {}

protected:
    // Counts at creation, without waiting for a first frame, so an object that was built but not
    // played still shows.
    void onCreate() override { ++created; }
};
ENGINE_COMPONENT(CreationCounter);

// Asks the process to stop while its scene is still being built.
class StopWhileLoading : public engine::Behaviour {
public:
    static void describe(engine::Schema<StopWhileLoading>&) {}

protected:
    // std::raise returns after the signal handler has run, so the stop request is already in place
    // when loading goes on. The runner must have its handler installed by then; SIGTERM's default
    // action would end the whole test process.
    void onCreate() override { std::raise(SIGTERM); }
};
ENGINE_COMPONENT(StopWhileLoading);

// Owns a folder of its own on disk for as long as the object lives.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, and the counter
        // separates folders within one process: the first ends in -0, the next in -1.
        path_ = fs::temp_directory_path() / ("korvath-runner-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier process may have the same name;
        // it is emptied before use.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code form reports failure without throwing. An exception leaving a destructor
        // would end the process.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Joins the path and creates nothing, so a test can also use it to check that a file or folder
    // is absent.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        fs::path p = path_ / name;
        // Lets a name carry folders, as "content/first.json" does.
        fs::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is handed back.
        std::ofstream(p) << text;
        return p.string();
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened gives an empty list. A final newline adds no extra entry: "a\nb\n"
// gives two lines.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Tests look the probe up in dumps by the object name "Probe", so the name and the type here must
// match those lookups.
constexpr const char* kProbeScene = R"({"scene": "probe", "objects": [
    {"id": "p", "name": "Probe", "components": [{"type": "RunnerProbe"}]}]})";

class Runner : public ::testing::Test {
protected:
    // The temporary folder is a member and therefore exists before this body runs, which is why
    // the scene can be written here.
    Runner() {
        engine::Log::clearSinks();
        // Brings process-wide state back to its start, so a seed or flag from an earlier test does
        // not carry over.
        engine::ProcessReset::runAll();
        scene = dir.write("probe.json", kProbeScene);
    }
    ~Runner() override {
        // Repeated on the way out, so that tests outside this fixture in the same process also
        // start without this one's state and log sinks.
        engine::ProcessReset::runAll();
        engine::Log::clearSinks();
    }
    int run(std::vector<std::string> args) {
        // Leaves the text of the latest run only; a test that compares two runs must copy the
        // first text out.
        out.str("");
        err.str("");
        // A new runner for each call, destroyed before the caller reads the streams or files.
        korvath::Runner runner(out, err);
        return runner.run(args);
    }
    // Runs with a data folder of the test; returns the last dump line.
    Json runAndDump(std::vector<std::string> args, int expectedStatus = 0) {
        // The path is the same for each call in a test, so a second run reuses the file; the
        // result is parsed and returned before that can matter.
        std::string dump = dir / "dump.jsonl";
        // Added after the caller's own arguments, so callers leave out --dump and --data-dir.
        args.insert(args.end(), {"--dump", dump, "--data-dir", dir / "data"});
        EXPECT_EQ(run(args), expectedStatus) << err.str();
        auto lines = readLines(dump);
        // With nothing dumped the result is a null value, which a caller can test for, instead of
        // a parse error.
        if (lines.empty()) return Json();
        return Json::parse(lines.back());
    }
    // The last dumps of two editor runs of `args` from fresh data folders, the second with
    // `selected` picked: what a selection changes in play.
    std::pair<Json, Json> runWithAndWithoutSelection(std::vector<std::string> args,
                                                     const std::vector<std::string>& selected) {
        // Set for both runs, so the selection is the one difference between their arguments.
        args.push_back("--editor");
        Json plain = runAndDump(args);
        // The first run's quit step may have saved data; removing it gives the second run the same
        // empty start.
        fs::remove_all(dir / "data");
        // Each name gets its own --select: two names add four arguments.
        for (const std::string& name : selected) args.insert(args.end(), {"--select", name});
        return {std::move(plain), runAndDump(args)};
    }
    // Searches the entries at the top of "objects", not their "children", and returns the first
    // match or null. The pointer leads into the dump passed in, so that dump must outlive it.
    static const Json* component(const Json& dump, const std::string& objectName, const std::string& type) {
        for (const auto& o : dump["objects"])
            if (o["name"] == objectName)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return &c;
        return nullptr;
    }

    // Declared first and so destroyed last, after the other members.
    TempDir dir;
    std::string scene;
    std::ostringstream out, err;
};

TEST_F(Runner, HelpListsEveryOptionAndTheExitStatuses) {
    EXPECT_EQ(run({"--help"}), 0);
    for (const char* option : {"SCENE", "--frames", "--seconds", "--seed", "--input", "--log", "--dump", "--dump-at",
                               "--data-dir", "--window", "--fps", "--screen"})
        EXPECT_THAT(out.str(), HasSubstr(option));
    EXPECT_THAT(out.str(), HasSubstr("3 when --window finds no usable display"));
    // Headless, seconds are frames of 1/fps, not the wall clock.
    EXPECT_THAT(out.str(), HasSubstr("S x fps frames"));
    EXPECT_THAT(out.str(), Not(HasSubstr("real seconds")));
}

// One refused command line. The word SCENE and the prefix BLOCKED are placeholders, because the
// temporary folder does not exist yet when the cases are listed.
struct BadArguments {
    std::vector<std::string> args;
    const char* message;
};

// GoogleTest finds this by argument type and prints the arguments of a failing case in place of
// its raw bytes.
void PrintTo(const BadArguments& c, std::ostream* os) {
    for (const auto& a : c.args) *os << a << ' ';
}

class RunnerArguments : public Runner, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(RunnerArguments, AreRefusedWithStatusTwo) {
    std::vector<std::string> args = GetParam().args;
    // A plain file where a folder is needed makes a path below it impossible to open, even for a
    // user whom permissions do not stop.
    std::string blocked = dir.write("plain-file", "not a folder");
    bool limited = false;
    for (auto& a : args) {
        if (a == "SCENE") a = scene;
        // Drops the seven letters of BLOCKED and keeps the rest: "BLOCKED/log.txt" becomes the
        // plain file's path followed by "/log.txt".
        if (a.starts_with("BLOCKED")) a = blocked + a.substr(7);
        // Notes a limit the case already sets. A second one would change what is tested: --frames
        // added to "--seconds nan" could be refused because the two exclude each other.
        limited = limited || a == "--frames" || a == "--seconds";
    }
    // Should a case be wrongly accepted, it still ends.
    if (!limited) args.insert(args.end(), {"--frames", "1", "--data-dir", dir / "data"});
    EXPECT_EQ(run(args), 2);
    std::string said = err.str();
    EXPECT_THAT(said, HasSubstr(GetParam().message));
    // Exactly one newline means the refusal is a single line, with no usage text after it.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Standard output can carry a dump, so errors must stay out of it.
    EXPECT_EQ(out.str(), "");
}

// Each row pairs arguments with a piece of the message they must cause. Some values are well
// formed but out of range: 99999999999999999999 does not fit in 64 bits, and 0x100 reads as a
// width of 0 and a height of 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerArguments,
    ::testing::Values(BadArguments{{"SCENE", "--frames", "ten"}, "--frames"},
                      BadArguments{{"SCENE", "--frames", "-1"}, "--frames"},
                      BadArguments{{"SCENE", "--frames", "1", "--seconds", "1"}, "excludes"},
                      BadArguments{{"SCENE", "--fps", "0"}, "--fps"},
                      BadArguments{{"SCENE", "--bogus"}, "--bogus"},
                      BadArguments{{"SCENE", "--dump-at", "-2"}, "--dump-at"},
                      // Values that would never end the run, or end it at once by accident.
                      BadArguments{{"SCENE", "--seconds", "nan"}, "--seconds"},
                      BadArguments{{"SCENE", "--seconds", "inf"}, "--seconds"},
                      BadArguments{{"SCENE", "--seconds", "1e300"}, "--seconds"},
                      BadArguments{{"SCENE", "--frames", "99999999999999999999"}, "--frames"},
                      BadArguments{{"SCENE", "--frames", "1.5"}, "--frames"},
                      BadArguments{{"SCENE", "--dump-at", "nan"}, "--dump-at"},
                      BadArguments{{"SCENE", "--dump-at", "1e300"}, "--dump-at"},
                      BadArguments{{"SCENE", "--fps", "nan"}, "--fps"},
                      BadArguments{{"SCENE", "--fps", "1e9"}, "--fps"},
                      BadArguments{{"SCENE", "--screen", "wide"}, "--screen"},
                      BadArguments{{"SCENE", "--screen", "0x100"}, "--screen"},
                      BadArguments{{"SCENE", "--input", "/no/such/input.json"}, "--input"},
                      BadArguments{{"SCENE", "--log", "BLOCKED/log.txt"}, "--log"},
                      BadArguments{{"SCENE", "--dump", "BLOCKED/dump.jsonl"}, "--dump"},
                      BadArguments{{"/no/such/scene.json"}, "neither in the scene list nor a scene file"}));

// Without a usable display, asking for a window ends with a status of its own, said in one
// line: no display named, or one named that does not answer (never an invisible stand-in).
TEST_F(Runner, AWindowWithoutAUsableDisplayEndsWithStatusThree) {
    // Copied into strings at once, since the pointer from getenv may go stale when the environment
    // changes below.
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
    std::string driver = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
    // Either variable could lead the window library to a display other than the one under test, so
    // both are cleared.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    // An X server on display N keeps a socket file named XN, so the search steps past numbers in
    // use: if X8391 exists, 8392 is tried next.
    int unused = 8391;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    // The empty string stands for no DISPLAY at all, the other for a display number without a
    // socket.
    for (std::string named : {std::string(), ":" + std::to_string(unused)}) {
        SCOPED_TRACE("DISPLAY=" + named);
        if (named.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", named.c_str(), 1);
        EXPECT_EQ(run({scene, "--window", "--frames", "1", "--data-dir", dir / "data"}), 3);
        std::string said = err.str();
        EXPECT_THAT(said, HasSubstr("korvath: --window: no display"));
        if (!named.empty()) {
            EXPECT_THAT(said, HasSubstr("DISPLAY=" + named + " does not answer"));
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // The probe saves on quitting, so a missing data folder shows that the run ended before
        // play.
        EXPECT_FALSE(fs::exists(dir / "data")) << "nothing was played";
    }
    // Puts the environment back for later tests. The checks in the loop are EXPECT and not ASSERT,
    // because an ASSERT that failed would return before reaching this.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    else unsetenv("DISPLAY");
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    if (!driver.empty()) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
}

TEST_F(Runner, ASceneThatDoesNotLoadEndsWithStatusTwoAndItsMessage) {
    std::string broken = dir.write("broken.json", R"({"objects": [{"id": "x", "components": [{"type": "RunnerProbe", "spaces": "many"}]}]})");
    EXPECT_EQ(run({broken, "--frames", "3"}), 2);
    EXPECT_THAT(err.str(), HasSubstr(broken + ":1: object \"x\", component RunnerProbe, field spaces: expected a whole number"));
}

// An unknown type or field names the closest known one, and for a field every field there is.
TEST_F(Runner, ALoadErrorSaysWhatWasMeant) {
    std::string typeSlip = dir.write("type.json", R"({"objects": [{"id": "x", "components": [{"type": "RunnerProbr"}]}]})");
    EXPECT_EQ(run({typeSlip, "--frames", "1"}), 2);
    EXPECT_THAT(err.str(), HasSubstr(R"(component RunnerProbr: unknown component type "RunnerProbr", did you mean "RunnerProbe"?)"));

    std::string fieldSlip = dir.write("field.json", R"({"objects": [{"id": "x", "components": [{"type": "RunnerProbe", "spacs": 1}]}]})");
    EXPECT_EQ(run({fieldSlip, "--frames", "1"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("component RunnerProbe, field spacs: unknown field, did you mean \"spaces\"? The "
                                     "fields are: spaces, updates, randomValue, editor, screenWidth"));
    // The stream holds the second run's text alone, so this counts the lines of the field error.
    std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(Runner, ListsTheComponentTypesASceneCanName) {
    EXPECT_EQ(run({"--list-components"}), 0);
    std::vector<std::string> names;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    // Contains leaves room for other types registered in this program; a comparison with a full
    // list would break whenever one is added.
    EXPECT_THAT(names, ::testing::Contains("DescribeProbe"));
    EXPECT_THAT(names, ::testing::Contains("RunnerProbe"));
    EXPECT_THAT(names, Not(::testing::Contains("Transform"))); // every object has one already
    EXPECT_THAT(names, Not(::testing::Contains("ProbeRecord")));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(Runner, DescribesATypeFromItsSchema) {
    EXPECT_EQ(run({"--describe", "DescribeProbe"}), 0) << err.str();
    // Compared as a whole, so spacing, order and line ends count as well.
    EXPECT_EQ(out.str(),
              "DescribeProbe: behaviour: a component entry {\"type\": NAME, FIELD: VALUE, ...}, with \"enabled\"\n"
              "fields (name: kind; default):\n"
              "  speed: number; default 0.1\n"
              "  axis: 3 numbers [x, y, z]; default [0, 1.5, 0]\n"
              "  mode: enumeration: Calm, Wild; default \"Wild\"\n"
              "  target: reference to a Transform \"@id\" or \"@id:Type\"; default null\n"
              "  records: list of record ProbeRecord: an object of its fields; default []\n"
              "messages: Calm\n");

    EXPECT_EQ(run({"--describe", "ProbeRecord"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("level: whole number; default 2"));

    EXPECT_EQ(run({"--describe", "DescribeProbr"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("korvath: --describe: no type named \"DescribeProbr\", did you mean \"DescribeProbe\"?"));
}

// The check reports every fault of a file in one run, each on its line, and runs nothing.
TEST_F(Runner, TheCheckReportsEveryErrorAndRunsNothing) {
    // Holds seven faults: the asset type, the layer, a component type, a field's value, a field's
    // name, a repeated id and a reference to nothing. The reference to @clip must not add an
    // eighth, because that id is declared even though its type is unknown.
    std::string broken = dir.write("broken.json", R"({
        "assets": [{"id": "clip", "type": "AudioClp", "length": 1}],
        "objects": [
            {"id": "a", "layer": 40, "components": [
                {"type": "RunnerProbr"},
                {"type": "RunnerProbe", "spaces": "many", "updats": 1},
                {"type": "CreationCounter"}]},
            {"id": "a", "components": [{"type": "AudioSource", "clip": "@clip"}]},
            {"id": "b", "components": [{"type": "DescribeProbe", "target": "@nowhere"}]}]})");
    CreationCounter::created = 0;
    EXPECT_EQ(run({"--check", broken}), 2);
    std::vector<std::string> lines;
    std::istringstream said(err.str());
    for (std::string line; std::getline(said, line);) lines.push_back(line);
    using ::testing::ElementsAre;
    // ElementsAre also fixes the order: assets first, then objects from top to bottom, with the
    // total last.
    EXPECT_THAT(lines, ElementsAre(HasSubstr(R"(unknown asset type "AudioClp", did you mean "AudioClip"?)"),
                                   HasSubstr("object \"a\", field layer: expected a layer number from 0 to 31"),
                                   HasSubstr(R"(unknown component type "RunnerProbr")"),
                                   HasSubstr("component RunnerProbe, field spaces: expected a whole number"),
                                   HasSubstr("component RunnerProbe, field updats: unknown field, did you mean \"updates\"?"),
                                   HasSubstr("duplicate id \"a\""),
                                   HasSubstr("field target: \"@nowhere\" names no object or asset of this file"),
                                   "korvath: --check: 7 errors in 1 of 1 scene"))
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(CreationCounter::created, 0);

    // A valid scene gives the check no error to stop at, so a count still at zero shows that a
    // scene that passes is not started either.
    std::string sound = dir.write("sound.json", R"({"objects": [{"components": [{"type": "CreationCounter"}]}]})");
    EXPECT_EQ(run({"--check", sound}), 0) << err.str();
    EXPECT_EQ(out.str(), sound + ": ok\n");
    EXPECT_EQ(CreationCounter::created, 0);
}

TEST_F(Runner, ABadInputFileEndsWithStatusTwo) {
    // The file is valid JSON and can be opened, so the unknown key name is what gets it refused.
    std::string input = dir.write("input.json", R"([{"t": 1, "key": "NoSuchKey", "down": true}])");
    EXPECT_EQ(run({scene, "--input", input}), 2);
    EXPECT_THAT(err.str(), HasSubstr("input.json"));
}

TEST_F(Runner, AFailingWriteIsStatusOne) {
    // On Linux this device opens normally and then fails each write as if the disk were full. That
    // reaches the write error, status 1, where a path that cannot be opened gives status 2.
    // Systems without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP();
    EXPECT_EQ(run({scene, "--frames", "2", "--dump", "/dev/full", "--data-dir", dir / "data"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("korvath: cannot write the dump"));
}

// A log that cannot keep its lines is an error, said once, and the run stops early rather
// than play on unrecorded; the quit steps still run.
TEST_F(Runner, ALogThatCannotBeWrittenIsStatusOne) {
    if (!fs::exists("/dev/full")) GTEST_SKIP();
    Json dump = runAndDump({scene, "--frames", "1000", "--log", "/dev/full"}, 1);
    std::string said = err.str();
    EXPECT_THAT(said, HasSubstr("korvath: --log: cannot write /dev/full"));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // A dump is still written after the log fails, and its frame number shows the run stopped
    // before the limit.
    EXPECT_LT(dump["frame"].get<int>(), 1000);
    EXPECT_TRUE(engine::SaveFile(dir.path() / "data").exists());
}

// A stop asked for while the scene is loading ends the run the orderly way, before any frame.
TEST_F(Runner, AStopDuringLoadingEndsTheRunOrderly) {
    // The probe stands beside the stopper so that its quit step can leave a trace in the data
    // folder.
    std::string stopping = dir.write("stopping.json", R"({"objects": [
        {"name": "Probe", "components": [{"type": "RunnerProbe"}]},
        {"name": "Stopper", "components": [{"type": "StopWhileLoading"}]}]})");
    Json dump = runAndDump({stopping, "--frames", "100"});
    EXPECT_EQ(dump["frame"], 0);
    // A saved 0 proves two things: the quit step ran, and no update came before it.
    EXPECT_EQ(engine::SaveFile(dir.path() / "data").loadValue("probe"), Json(0));
}

TEST_F(Runner, PlaysTheSmokeSceneAndDumpsIt) {
    Json dump = runAndDump({"content/smoke.json", "--frames", "10"});
    EXPECT_EQ(dump["frame"], 10);
    EXPECT_EQ(dump["scene"], "smoke");
    // No --fps is given, so this also fixes the default rate of 60: ten frames are about 0.167
    // seconds.
    EXPECT_NEAR(dump["t"].get<double>(), 10.0 / 60.0, 1e-9);
    std::vector<std::string> names;
    for (const auto& o : dump["objects"]) names.push_back(o["name"]);
    // Top-level objects in scene order; Muzzle is missing here because it is dumped as a child of
    // the ship.
    EXPECT_THAT(names, ::testing::ElementsAre("Ground", "PlayerShip", "Spare"));
    const Json& ship = dump["objects"][1];
    EXPECT_EQ(ship["id"], "playerShip");
    EXPECT_EQ(ship["children"][0]["name"], "Muzzle");
    // Inactive objects are dumped too, marked as such.
    EXPECT_EQ(dump["objects"][2]["active"], false);
    const Json* source = component(dump, "PlayerShip", "AudioSource");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ((*source)["clip"], "laserClip");
}

TEST_F(Runner, DumpsToStandardOutputAsOneLine) {
    EXPECT_EQ(run({"content/smoke.json", "--frames", "10", "--dump", "-", "--data-dir", dir / "data"}), 0) << err.str();
    std::string text = out.str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // The first newline is also the last character, so the dump is one line.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_EQ(Json::parse(text)["scene"], "smoke");
}

TEST_F(Runner, DumpsAtEachAskedTimeAndAtTheEnd) {
    std::string dump = dir / "dump.jsonl";
    // The dump times are given out of order on purpose of the check below: at 10 frames a second,
    // 0.5 is frame 5, 0 comes before the first update, and the end is frame 10.
    ASSERT_EQ(run({scene, "--seconds", "1", "--fps", "10", "--dump", dump, "--dump-at", "0.5", "--dump-at", "0",
                   "--data-dir", dir / "data"}),
              0)
        << err.str();
    auto lines = readLines(dump);
    ASSERT_EQ(lines.size(), 3u);
    std::vector<int> frames;
    for (const auto& l : lines) frames.push_back(Json::parse(l)["frame"]);
    EXPECT_THAT(frames, ::testing::ElementsAre(0, 5, 10));
    EXPECT_NEAR(Json::parse(lines[1])["t"].get<double>(), 0.5, 1e-9);
    Json last = Json::parse(lines[2]);
    const Json* probe = component(last, "Probe", "RunnerProbe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ((*probe)["updates"], 10);
}

TEST_F(Runner, WritesEveryLogLineToTheLogFile) {
    std::string logPath = dir / "run.log";
    ASSERT_EQ(run({scene, "--frames", "2", "--log", logPath, "--data-dir", dir / "data"}), 0) << err.str();
    auto lines = readLines(logPath);
    EXPECT_THAT(lines, ::testing::Contains("warning\tprobe started"));
    EXPECT_THAT(lines, ::testing::Contains("log\tplain line"));
    // With a log file given, the probe's warning goes there and leaves the error stream empty.
    EXPECT_EQ(err.str(), "");
}

TEST_F(Runner, ScriptedInputReachesTheGameAndItsQuitEndsTheRunOrderly) {
    std::string input = dir.write("input.json", R"([
        {"t": 0.1, "key": "Space", "down": true},
        {"t": 0.2, "key": "Space", "down": false},
        {"t": 0.25, "key": "Space", "down": true},
        {"t": 0.3, "quit": true}
    ])");
    Json dump = runAndDump({scene, "--frames", "1000", "--input", input});
    // 0.3 x 60 = 18, far below the limit of 1000, so the scripted quit ended the run.
    EXPECT_EQ(dump["frame"], 18); // real time 0.3 s at 60 frames a second
    const Json* probe = component(dump, "Probe", "RunnerProbe");
    ASSERT_NE(probe, nullptr);
    // Presses at 0.1 and 0.25 with a release at 0.2 between them; the key is still down when the
    // run quits.
    EXPECT_EQ((*probe)["spaces"], 2);
    // The quit step ran and wrote to the data folder it was given.
    engine::SaveFile saved(dir.path() / "data");
    ASSERT_TRUE(saved.exists());
    EXPECT_EQ(saved.loadValue("probe"), Json((*probe)["updates"]));
}

TEST_F(Runner, TheEndOfTheFramesIsAQuitToo) {
    runAndDump({scene, "--frames", "5"});
    engine::SaveFile saved(dir.path() / "data");
    // Reaching the frame limit runs the quit step as well, which saves the five updates.
    EXPECT_EQ(saved.loadValue("probe"), Json(5));
}

TEST_F(Runner, SeedEditorFlagAndScreenReachTheGame) {
    Json a = runAndDump({scene, "--frames", "1", "--seed", "7", "--editor", "--screen", "640x480"});
    Json b = runAndDump({scene, "--frames", "1", "--seed", "7"});
    Json c = runAndDump({scene, "--frames", "1", "--seed", "8"});
    const Json& pa = *component(a, "Probe", "RunnerProbe");
    const Json& pb = *component(b, "Probe", "RunnerProbe");
    const Json& pc = *component(c, "Probe", "RunnerProbe");
    // These two runs differ in editor mode and screen size but share a seed, so neither setting
    // may disturb the random sequence.
    EXPECT_EQ(pa["randomValue"], pb["randomValue"]);
    EXPECT_NE(pa["randomValue"], pc["randomValue"]);
    EXPECT_EQ(pa["editor"], true);
    EXPECT_EQ(pb["editor"], false);
    EXPECT_EQ(pa["screenWidth"], 640);
}

// Runs inside a folder with content/scenes.json, as the runner is run from the repository.
class RunnerWithList : public Runner {
protected:
    // The old folder is saved in the initializer list, before the body moves away from it.
    RunnerWithList() : previous_(fs::current_path()) {
        dir.write("content/first.json", R"({"objects": [{"name": "One"}]})");
        // Its scene name differs from its file name, so a lookup by "two" cannot succeed through
        // the file name; first.json has no name and goes by its file.
        dir.write("content/second.json", R"({"scene": "two", "objects": [{"name": "Two"}]})");
        dir.write("content/scenes.json", R"({"scenes": ["first.json", "second.json"]})");
        fs::current_path(dir.path());
    }
    // Runs before the base class removes the temporary folder, so the process is not left inside a
    // deleted directory.
    ~RunnerWithList() override { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST_F(RunnerWithList, ChecksEveryListedSceneOrOneByNameOrIndex) {
    EXPECT_EQ(run({"--check"}), 0) << err.str();
    // Entries in the list are relative to the list's own folder, hence the content/ prefix.
    EXPECT_EQ(out.str(), "content/first.json: ok\ncontent/second.json: ok\n");
    EXPECT_EQ(run({"--check", "two"}), 0);
    EXPECT_EQ(out.str(), "content/second.json: ok\n");
    EXPECT_EQ(run({"--check", "0"}), 0);
    EXPECT_EQ(out.str(), "content/first.json: ok\n");
    EXPECT_EQ(run({"--check", "three"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("neither in the scene list nor a scene file"));
}

TEST_F(RunnerWithList, TakesTheFirstSceneByDefaultAndOthersByNameOrIndex) {
    EXPECT_EQ(runAndDump({"--frames", "1"})["scene"], "first");
    EXPECT_EQ(runAndDump({"two", "--frames", "1"})["scene"], "two");
    EXPECT_EQ(runAndDump({"1", "--frames", "1"})["scene"], "two");
    EXPECT_EQ(runAndDump({"content/second.json", "--frames", "1"})["scene"], "two");
    // A number past the end is refused as an index, and an unknown name below gets the same
    // status.
    EXPECT_EQ(run({"5"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("not in the scene list"));
    EXPECT_EQ(run({"three"}), 2);
}

} // namespace

namespace {

// The editor's aids only draw: a seeded scripted run dumps the same with a selection as
// without one.
TEST_F(Runner, SelectingObjectsInTheEditorChangesNothingInPlay) {
    auto [plain, picked] = runWithAndWithoutSelection(
        {"game", "--seconds", "8", "--seed", "3", "--input", "content/input/play.json"}, {"GameManager", "Main Camera"});
    // Two runs that dumped nothing would compare equal, so this makes sure there is something to
    // compare.
    ASSERT_FALSE(plain.is_null());
    EXPECT_EQ(plain, picked);
}

// Picking the stage rig renames its waypoints, as an editor labels them; nothing else changes.
TEST_F(Runner, SelectingTheStageRigOnlyRenamesItsWaypoints) {
    auto [plain, picked] = runWithAndWithoutSelection(
        {"stage", "--seconds", "6", "--seed", "2", "--input", "content/input/stage.json"}, {"StageRig"});
    // The type name includes its namespace, as the dump writes it.
    const Json* before = component(plain, "StageRig", "shmup::FollowWaypoints");
    const Json* after = component(picked, "StageRig", "shmup::FollowWaypoints");
    ASSERT_TRUE(before && after);
    const Json& oldNames = (*before)["waypoints"];
    const Json& newNames = (*after)["waypoints"];
    ASSERT_EQ(oldNames.size(), newNames.size());
    ASSERT_GE(newNames.size(), 2u);
    EXPECT_EQ(newNames.front(), "Start");
    EXPECT_EQ(newNames.back(), "End");
    // Put the old names back wherever the new ones stand; the rest must already agree.
    std::map<std::string, std::string> back;
    // Maps each new name to its old one: "Start" leads back to whatever the first waypoint was
    // called. The strings are copies, so they survive the edit of the dump they came from.
    for (std::size_t i = 0; i < newNames.size(); ++i) back[newNames[i]] = oldNames[i];
    // A std::function, because the lambda has to call itself.
    std::function<void(Json&)> restore = [&](Json& j) {
        // Replaces a string when the whole of it is a new name, which covers object names and
        // references to them alike; numbers and flags are left alone.
        if (j.is_string()) {
            if (auto it = back.find(j.get<std::string>()); it != back.end()) j = it->second;
        } else if (j.is_structured()) {
            // Iterating over a JSON object gives its values, so keys stay as they are.
            for (auto& item : j) restore(item);
        }
    };
    restore(picked);
    EXPECT_EQ(plain, picked);
}

TEST_F(Runner, SelectNeedsTheEditorAndAnObjectOfThatName) {
    // The object exists, so the missing --editor is what gets this refused.
    EXPECT_EQ(run({scene, "--frames", "1", "--select", "Probe"}), 2);
    EXPECT_EQ(run({scene, "--frames", "1", "--editor", "--select", "Nobody"}), 2);
    EXPECT_THAT(err.str(), HasSubstr("no object named Nobody"));
    // The same selection with --editor succeeds, which shows the two refusals above came from the
    // flag and the name.
    EXPECT_EQ(run({scene, "--frames", "1", "--editor", "--select", "Probe", "--data-dir", dir / "data"}), 0)
        << err.str();
}

} // namespace
