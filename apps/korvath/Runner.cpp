/*
 * Turns a command line into one run of a scene and an exit status. Options are parsed first;
 * listing, describing and checking end there, while a normal run opens its outputs, loads the
 * scene into a new world, makes a headless or window backend and advances it frame by frame. Setup
 * steps return an empty optional to go on, or the status to end with. Lifetimes are nested: the
 * log sink outlives the world, and the world outlives the backend. A stop signal sets a flag that
 * the frame loop polls.
 */
#include "apps/korvath/Runner.h"
#include "apps/korvath/ComponentReference.h"
#include "apps/korvath/GameSummary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/WindowBackend.h"
#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/editor/Selection.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SceneDump.h"
#include "engine/io/SceneLoader.h"
#include "engine/io/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Screen.h"

namespace korvath {

namespace fs = std::filesystem;

// The application's name: its data folder's and its window's.
constexpr const char* kAppName = "korvath";
constexpr const char* kAppTitle = "Korvath";

// Filled by parseOptions and passed on as const. The optionals tell an option left out from one
// given as 0, so --frames 0 plays no frame while leaving it out sets no limit; for the strings,
// empty means not given.
struct Runner::Options {
    std::string scene;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::uint32_t seed = 0;
    std::string input;
    std::string log;
    std::string dump;
    std::vector<double> dumpAt;
    std::string dataDir;
    bool window = false;
    bool editor = false;
    std::vector<std::string> select;
    bool summary = false;
    int fps = engine::HeadlessBackend::kDefaultFramesPerSecond;
    std::optional<std::pair<int, int>> screen;
    // Tools for game developers, instead of a run.
    bool listComponents = false;
    std::string describe;
    bool componentsDoc = false;
    bool check = false;
};

namespace {

std::atomic<bool> stopRequested{false};

// The handler does nothing but set the flag. The loop in play sees it before its next frame, where
// quitting, dumping and saving can run as ordinary code.
extern "C" void onStopSignal(int) { stopRequested = true; }

// SIGINT and SIGTERM end the run the orderly way (quit steps run, so settings are saved).
class StopSignals {
public:
    StopSignals() {
        // Cleared before the handlers go in: a signal that ended an earlier run in this process
        // does not end this one, and a signal that arrives right after installation is not wiped
        // out.
        stopRequested = false;
        previousInt_ = std::signal(SIGINT, onStopSignal);
        previousTerm_ = std::signal(SIGTERM, onStopSignal);
    }
    ~StopSignals() {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*previousInt_)(int) = SIG_DFL;
    void (*previousTerm_)(int) = SIG_DFL;
};

// The longest run the options may ask for; more is a typing slip, not a plan.
constexpr double kMaxSeconds = 1e6;
// A double, to share one validator with the seconds; whole numbers of this size are exact in it.
// Seconds stay within the same bound: 1e6 seconds at the highest allowed 1000 fps make 1e9 frames,
// which long long holds easily.
constexpr double kMaxFrames = 1e9;

// A count or a time the run can reach: a finite number from 0 to `max` (whole if asked).
// Checked on the text, before CLI11 converts it, so "nan", "inf" and overflowing digits
// never get through.
CLI::Validator reachable(double max, bool whole) {
    return CLI::Validator(
        [max, whole](std::string& text) -> std::string {
            char* end = nullptr;
            double value = std::strtod(text.c_str(), &end);
            // The whole text must be consumed, so "10s" stops at the "s" and is refused, as is an
            // empty text. An overflowing "1e999" comes back from strtod as infinity, which
            // isfinite turns away.
            bool number = !text.empty() && end && *end == '\0' && std::isfinite(value);
            // CLI11 reads an empty result as accepted and other text as the error message. With
            // whole set, 2.5 is refused because its floor is 2.
            if (number && value >= 0.0 && value <= max && (!whole || value == std::floor(value))) return {};
            return fmt::format("expected {} from 0 to {:.0f}, got '{}'", whole ? "a whole number" : "a number", max,
                               text);
        },
        whole ? "whole number" : "number");
}

bool isIndex(const std::string& text) {
    // At most 8 digits, so std::stoi on a text that passed cannot overflow: "99999999" counts as
    // an index, "123456789" as a name or path. A sign fails the digit test, so an index is never
    // negative.
    return !text.empty() && text.size() < 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The content folder: content/ here, else the one installed with the runner.
fs::path contentFolder() {
    std::error_code ec;
    const fs::path here = "content";
    if (fs::is_regular_file(here / "scenes.json", ec)) return here;
    // Joined to the folder of the running executable, so an installed runner finds its content
    // whatever the working directory is.
    const fs::path installed = fs::read_symlink("/proc/self/exe", ec).parent_path() / KORVATH_INSTALLED_CONTENT;
    if (!ec && fs::is_regular_file(installed / "scenes.json", ec)) return installed.lexically_normal();
    // Neither place holds a list, yet a path is still returned; findSceneList tests for the file
    // again before using it.
    return here;
}

// The scene list beside a scene file given by path, else the content folder's.
std::string findSceneList(const std::string& scene) {
    std::error_code ec;
    if (!scene.empty() && fs::is_regular_file(scene, ec)) {
        // For "levels/boss.json" this tries "levels/scenes.json". A name or index that is not also
        // a file skips this and uses the content folder.
        fs::path beside = fs::path(scene).parent_path() / "scenes.json";
        if (fs::is_regular_file(beside, ec)) return beside.string();
    }
    fs::path list = contentFolder() / "scenes.json";
    // An empty result means there is no list. Callers accept that when the scene is given as a
    // file path, which needs none.
    return fs::is_regular_file(list, ec) ? list.string() : std::string();
}

} // namespace

// The log and dump streams of a run. The log sink is installed for the run only.
class Runner::Outputs {
public:
    Outputs() = default;
    // Not copyable: dump may point at this object's own dumpFile, and the destructor of a copy
    // would remove the same sink again.
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;
    ~Outputs() {
        if (sink_) engine::Log::removeSink(sink_);
    }

    // For a log file both arguments are the same object, kept a second time for its flush and
    // failure calls. A null logFile, as with console logging, makes flushLog do nothing and
    // logFailure stay empty.
    void install(std::shared_ptr<engine::LogSink> sink, std::shared_ptr<engine::StreamSink> logFile) {
        sink_ = std::move(sink);
        logFile_ = std::move(logFile);
        engine::Log::addSink(sink_);
    }
    void flushLog() {
        if (logFile_) logFile_->flush();
    }
    // Why the log file lost a line; empty while it keeps up.
    std::string logFailure() const { return logFile_ ? logFile_->failure() : std::string(); }
    std::string logPath;

    std::ofstream dumpFile;
    std::ostream* dump = nullptr;
    std::string dumpPath;

    void writeDump(engine::World& world) {
        if (!dump) return;
        flushLog(); // keep log and dump lines in order on one stream
        *dump << engine::SceneDump::line(world) << "\n";
        // Flushed line by line so that a failed write, on a full disk for instance, shows in the
        // stream state at once. The exception ends up in the catch block of run, which returns the
        // failure status.
        dump->flush();
        if (!*dump) throw std::runtime_error("cannot write the dump to " + dumpPath);
    }

private:
    std::shared_ptr<engine::LogSink> sink_;
    std::shared_ptr<engine::StreamSink> logFile_;
};

int Runner::run(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return run(args);
}

int Runner::run(const std::vector<std::string>& args) {
    // First of all: a stop asked for while the scene loads still ends the run orderly.
    StopSignals signals;
    Options o;
    if (auto status = parseOptions(args, o)) return *status;
    // The tools below come ahead of the display test and the outputs, so they need no display and
    // open no log or dump.
    if (o.listComponents) {
        ComponentReference::list(out_);
        return kExitOk;
    }
    if (o.componentsDoc) {
        ComponentReference::markdown(out_);
        return kExitOk;
    }
    if (o.check) return check(o);
    if (!o.describe.empty()) {
        std::string error;
        if (ComponentReference::describe(o.describe, out_, error)) return kExitOk;
        err_ << "korvath: --describe: " << error << "\n";
        return kExitUsage;
    }
    // Asked before openOutputs, which empties an existing dump file: a run that cannot have a
    // window leaves that file as it was.
    if (std::string reason; o.window && !engine::WindowBackend::displayAvailable(&reason)) {
        err_ << "korvath: --window: " << reason << "\n";
        return kExitNoDisplay;
    }
    try {
        // Declared before the world and so destroyed after it, which lets lines logged during the
        // world's teardown still reach the sink.
        Outputs outputs;
        if (auto status = openOutputs(o, outputs)) return *status;

        engine::DataFolder::setPath(o.dataDir.empty() ? engine::DataFolder::defaultPath(kAppName) : fs::path(o.dataDir));
        // The seed, the editor flag and the screen size are all set before the scene loads, so
        // code that runs during loading already finds them in place.
        engine::Random::global().seed(o.seed);
        engine::World::setEditor(o.editor);

        engine::World world;
        if (o.screen) engine::Screen::setSize(world, o.screen->first, o.screen->second);
        if (auto status = loadStartScene(o, world)) return *status;
        if (auto status = startEditor(o, world)) return *status;

        // Made after the world, so a window closes before the world ends.
        std::unique_ptr<engine::Backend> backend;
        if (o.window) {
            auto window = std::make_unique<engine::WindowBackend>();
            window->setTitle(kAppTitle);
            window->setFrameCap(o.fps);
            window->setContentFolder(contentFolder().string());
            std::string error;
            if (!window->open(0, 0, error)) {
                err_ << "korvath: --window: " << error << "\n";
                return kExitNoDisplay;
            }
            backend = std::move(window);
        } else {
            backend = std::make_unique<engine::HeadlessBackend>(o.fps);
        }
        return play(o, world, *backend, outputs);
    } catch (const std::exception& e) {
        err_ << "korvath: " << e.what() << "\n";
        return kExitFailure;
    }
}

std::optional<int> Runner::parseOptions(const std::vector<std::string>& args, Options& o) {
    // Taken as text and split into two numbers after parsing, where a malformed size gets its own
    // message.
    std::string screen;
    CLI::App app{"Plays a scene of the game: headless with a fixed frame time unless --window is given.", "korvath"};
    app.add_option("SCENE", o.scene,
                   "A scene name or build index from content/scenes.json, or a path to a scene file "
                   "(default: the list's first scene)");
    auto* frames = app.add_option("--frames", o.frames,
                                  "Run this many frames, then end. Headless, each frame is 1/fps seconds of the "
                                  "run's clock; with --window, each is one frame drawn")
                       ->check(reachable(kMaxFrames, true));
    auto* seconds = app.add_option("--seconds", o.seconds,
                                   "Run this long, then end. Headless: seconds of the run's clock, which moves 1/fps "
                                   "per frame, so S seconds are S x fps frames, played as fast as the machine goes "
                                   "(they count on while the game is paused). With --window: seconds of real time")
                        ->check(reachable(kMaxSeconds, false));
    // play keeps a single frame limit, which --seconds would overwrite in a headless run, so the
    // two cannot be combined.
    frames->excludes(seconds);
    app.add_option("--seed", o.seed, "Seed of the random source (default 0)");
    app.add_option("--input", o.input,
                   "Scripted input: a JSON array of timed events, their times (\"t\") in seconds on the clock of "
                   "--seconds")
        ->check(CLI::ExistingFile);
    app.add_option("--log", o.log, "Write every debug log line as LEVEL<TAB>text to FILE ('-': standard output)");
    app.add_option("--dump", o.dump, "Write a JSON line of every live object to FILE at the end ('-': standard output)");
    // allow_extra_args(false) gives each use of the option exactly one value. A vector option
    // would otherwise go on taking arguments, and "--dump-at 2 boss" would try "boss" as a time
    // instead of leaving it as the scene. --select needs it for the same reason.
    app.add_option("--dump-at", o.dumpAt,
                   "Also write a dump line once this many seconds have passed, on the clock of --seconds: headless "
                   "at frame T x fps, with --window after T seconds of real time (repeatable)")
        ->check(reachable(kMaxSeconds, false))
        ->allow_extra_args(false);
    app.add_option("--data-dir", o.dataDir,
                   "Persistent data folder (default: $XDG_DATA_HOME/korvath, else ~/.local/share/korvath)");
    app.add_flag("--window", o.window, "Play in a window in real time (exit status 3 when there is no usable display)");
    app.add_option("--fps", o.fps, "Frames per second; headless frames are 1/fps game seconds (default 60)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--screen", screen, "Virtual screen size, WIDTHxHEIGHT (default 1080x1920)");
    auto* editor = app.add_flag("--editor", o.editor, "Set the development-editor flag (draws the editor's aids)");
    app.add_option("--select", o.select, "With --editor: select the objects of this name or path (repeatable)")
        ->needs(editor)
        ->allow_extra_args(false);
    app.add_flag("--summary", o.summary,
                 "At the end, print the score, kills, hard level, high score, game state and frame rate");
    auto* list = app.add_flag("--list-components", o.listComponents,
                              "Print the name of every component type a scene file can use, then end");
    auto* describe = app.add_option("--describe", o.describe,
                                    "Print the fields of a component, asset or record type (kind, default, allowed "
                                    "names, whether it is a reference) and its by-name methods, then end");
    auto* doc = app.add_flag("--components-doc", o.componentsDoc,
                             "Print the component reference page (docs/components.md), then end");
    auto* check = app.add_flag("--check", o.check,
                               "Load SCENE (every scene of the list when none is given) with its templates, report "
                               "every error found, run nothing of it, then end (exit status 2 on errors)");
    // An exclusion in CLI11 works in both directions, so each pair is named once: three calls,
    // then two, then one cover the six pairs among the four tools.
    list->excludes(describe)->excludes(doc)->excludes(check);
    describe->excludes(doc)->excludes(check);
    doc->excludes(check);

    app.footer(
        "Exit status: 0 when the run ends normally (frames or seconds done, or the game quit); 1 on any other "
        "failure (such as a log or dump that cannot be written); 2 on bad arguments or a scene that does not "
        "load; 3 when --window finds no usable display.\n");

    // CLI11's parse for a vector takes the arguments from the back, so they go in reversed: "--fps
    // 30" is passed as "30", "--fps".
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // CallForHelp is itself a kind of ParseError, so its handler must stand first; after the
        // general one, --help would be reported as a usage error.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out_ << app.help();
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err_ << "korvath: " << e.what() << " (korvath --help lists the options)\n";
        return kExitUsage;
    }
    if (!screen.empty()) {
        std::smatch m;
        // Five digits at most keep std::stoi in range. The pattern alone would let "0x1920"
        // through, so each side is also tested against 1.
        if (!std::regex_match(screen, m, std::regex("([0-9]{1,5})x([0-9]{1,5})")) || std::stoi(m[1]) < 1 ||
            std::stoi(m[2]) < 1) {
            err_ << "korvath: --screen: expected WIDTHxHEIGHT in pixels, such as 1080x1920, got '" << screen << "'\n";
            return kExitUsage;
        }
        o.screen.emplace(std::stoi(m[1]), std::stoi(m[2]));
    }
    // play walks this list once with an index that only moves forward, so an early time placed
    // after a late one would be written too late. "--dump-at 5 --dump-at 2" becomes 2, 5.
    std::sort(o.dumpAt.begin(), o.dumpAt.end());
    return std::nullopt;
}

std::optional<int> Runner::openOutputs(const Options& o, Outputs& outputs) {
    if (!o.log.empty()) {
        std::shared_ptr<engine::StreamSink> logFile;
        try {
            logFile = std::make_shared<engine::StreamSink>(o.log);
        } catch (const std::exception& e) {
            err_ << "korvath: --log: cannot write " << o.log << ": " << e.what() << "\n";
            return kExitUsage;
        }
        outputs.install(logFile, logFile);
        outputs.logPath = o.log;
    } else {
        // Without --log, a console sink at Warning level is installed, and no stream sink is kept
        // to flush or to ask for failures.
        outputs.install(std::make_shared<engine::ConsoleSink>(engine::LogLevel::Warning), nullptr);
    }
    outputs.dumpPath = o.dump;
    if (o.dump == "-") {
        outputs.dump = &out_;
    } else if (!o.dump.empty()) {
        // Opened and emptied now rather than at the end, so a path that cannot be written ends the
        // run before the scene is loaded and played.
        outputs.dumpFile.open(o.dump, std::ios::out | std::ios::trunc);
        if (!outputs.dumpFile) {
            err_ << "korvath: --dump: cannot write " << o.dump << "\n";
            return kExitUsage;
        }
        outputs.dump = &outputs.dumpFile;
    }
    return std::nullopt;
}

int Runner::check(const Options& o) {
    engine::World world;
    auto& scenes = world.subsystem<engine::SceneManager>();
    if (std::string listPath = findSceneList(o.scene); !listPath.empty()) {
        std::string error;
        // Having no list is allowed at this point, but a list that exists and does not load ends
        // the check.
        if (!scenes.loadList(listPath, error)) {
            err_ << error << "\n";
            return kExitUsage;
        }
    }
    std::vector<std::string> paths;
    if (o.scene.empty()) {
        for (int i = 0; i < scenes.sceneCount(); ++i) paths.push_back(scenes.scenePath(i));
        if (paths.empty()) {
            err_ << "korvath: --check: no scene given and no scene list (content/scenes.json) to check\n";
            return kExitUsage;
        }
    } else if (int index = isIndex(o.scene) && !fs::exists(o.scene) ? std::stoi(o.scene) : scenes.indexOf(o.scene);
               index >= 0 && index < scenes.sceneCount()) {
        // Digits mean a build index unless a file has that very name. With five scenes listed and
        // no file called "7", index 7 fails the range test, then the file test, and ends in the
        // error below.
        paths.push_back(scenes.scenePath(index));
    } else if (std::error_code ec; fs::is_regular_file(o.scene, ec)) {
        paths.push_back(o.scene);
    } else {
        err_ << "korvath: --check: scene '" << o.scene << "' is neither in the scene list nor a scene file\n";
        return kExitUsage;
    }

    engine::SceneLoadOptions checking;
    checking.checkOnly = true;
    std::size_t errors = 0;
    std::size_t failed = 0;
    for (const std::string& path : paths) {
        // The loop goes on after a scene fails, so one call reports on all the paths.
        engine::SceneLoadResult result = engine::SceneLoader::loadFile(world, path, checking);
        if (result.ok) {
            out_ << path << ": ok\n";
            continue;
        }
        ++failed;
        // A failed scene without listed faults counts its general error as one, so no failure adds
        // zero. Two faults in one scene and none listed in another, out of three, give "3 errors
        // in 2 of 3 scenes".
        if (result.faults.empty()) result.faults.push_back(result.error);
        for (const std::string& fault : result.faults) err_ << fault << "\n";
        errors += result.faults.size();
    }
    if (failed == 0) return kExitOk;
    err_ << "korvath: --check: " << errors << (errors == 1 ? " error" : " errors") << " in " << failed << " of "
         << paths.size() << (paths.size() == 1 ? " scene" : " scenes") << "\n";
    return kExitUsage;
}

std::optional<int> Runner::loadStartScene(const Options& o, engine::World& world) {
    auto& scenes = world.subsystem<engine::SceneManager>();
    std::string listPath = findSceneList(o.scene);
    if (!listPath.empty()) {
        std::string error;
        if (!scenes.loadList(listPath, error)) {
            err_ << error << "\n";
            return kExitUsage;
        }
    }
    // Read before the scene, so a script that does not load ends the run without loading it.
    if (!o.input.empty()) {
        std::string error;
        if (!world.subsystem<engine::ScriptedInput>().load(o.input, error)) {
            err_ << error << "\n";
            return kExitUsage;
        }
    }

    engine::SceneLoadResult loaded;
    if (o.scene.empty()) {
        if (scenes.sceneCount() == 0) {
            err_ << "korvath: no scene given and no scene list (content/scenes.json) to take the first from\n";
            return kExitUsage;
        }
        loaded = scenes.loadSceneNow(0);
    } else if (isIndex(o.scene) && !fs::exists(o.scene)) {
        // The same rule as in check: a file called "3" wins over build index 3, and isIndex has
        // already kept the number in range for std::stoi.
        loaded = scenes.loadSceneNow(std::stoi(o.scene));
    } else {
        loaded = scenes.loadSceneNow(std::string_view(o.scene));
    }
    if (!loaded.ok) {
        err_ << loaded.error << "\n";
        return kExitUsage;
    }
    return std::nullopt;
}

std::optional<int> Runner::startEditor(const Options& o, engine::World& world) {
    if (!o.editor) return std::nullopt;
    world.subsystem<engine::DebugDraw>();
    auto& selection = world.subsystem<engine::Selection>();
    // Names are looked up among the objects of the loaded scene, so this has to follow
    // loadStartScene. The first name that matches nothing ends the run.
    for (const std::string& name : o.select) {
        if (!selection.selectNamed(name)) {
            err_ << "korvath: --select: no object named " << name << " in the scene\n";
            return kExitUsage;
        }
    }
    return std::nullopt;
}

int Runner::play(const Options& o, engine::World& world, engine::Backend& backend, Outputs& outputs) {
    std::size_t nextDump = 0;
    auto dumpsDue = [&] {
        // A loop and not a single test, because one frame can pass several times: at 60 fps, 0.01
        // and 0.015 both fall due at about 0.0167, and each gets its own line. The small tolerance
        // accepts a clock that rounding left just short of the time.
        while (nextDump < o.dumpAt.size() && world.clock().realtimePrecise() + 1e-9 >= o.dumpAt[nextDump]) {
            outputs.writeDump(world);
            ++nextDump;
        }
    };

    // Headless, seconds are frames of 1/fps; in a window they are measured on the real clock.
    long long limit = -1; // until the application quits
    if (o.frames) limit = *o.frames;
    // A part of a frame is rounded up: 0.51 seconds at 60 fps is 30.6, so 31 frames. Taking off
    // 1e-9 first keeps a product that rounding left a hair above a whole number from costing an
    // extra frame.
    if (o.seconds && !o.window) limit = static_cast<long long>(std::ceil(*o.seconds * o.fps - 1e-9));

    const auto started = std::chrono::steady_clock::now();
    // Called before the loop so that a dump asked for at time 0 shows the scene before its first
    // frame.
    dumpsDue();
    // With a limit of 0 the body never runs, yet the quit steps and the final dump below still do.
    for (long long n = 0; (limit < 0 || n < limit) && !world.quitRequested(); ++n) {
        // A log that loses lines ends the run: nobody wants hours of play with no record.
        if (stopRequested || !outputs.logFailure().empty()) break;
        if (!backend.frame(world)) break;
        dumpsDue();
        // Tested after dumpsDue, so a dump due at the very end time is written before the loop is
        // left.
        if (o.window && o.seconds && world.clock().realtimePrecise() + 1e-9 >= *o.seconds) break;
    }
    // Taken before quitting and the final dump, so their cost does not lower the frame rate in the
    // summary.
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    // Every way out is an orderly quit: the quit steps run (settings get saved).
    world.quit();
    // Comes after quit, so the last line shows the world as the quit steps left it.
    outputs.writeDump(world);
    outputs.flushLog();
    // Asked again after the flush, since the last buffered lines may fail only then. A lost line
    // turns the run into a failure, and no summary is printed.
    if (std::string why = outputs.logFailure(); !why.empty()) {
        err_ << "korvath: --log: cannot write " << outputs.logPath << ": " << why << "\n";
        return kExitFailure;
    }
    if (o.summary)
        GameSummary::collect(world, static_cast<long long>(world.clock().frameCount()), wall.count()).write(out_);
    return kExitOk;
}

} // namespace korvath
