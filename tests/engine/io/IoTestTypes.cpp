/*
 * Supplies the field descriptions, registrations and file helpers behind the small types used by
 * the io tests. Each probe hook appends a line to one process-wide journal, so a test can read the
 * order of hooks across several objects. The folder class and the text helpers give tests real
 * files to work on and clean up after them.
 */
#include "tests/engine/io/IoTestTypes.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"

namespace iotest {

void IoStats::describe(engine::Schema<IoStats>& s) { s.field("level", &IoStats::level).field("power", &IoStats::power); }

void IoClip::describe(engine::Schema<IoClip>& s) { s.field("length", &IoClip::length).field("loop", &IoClip::loop); }

// `targetSetAtCreate` and `pinged` are left out on purpose: they record what happened to the probe
// and are not part of its described data. "Ping" is registered as a message, so it can be reached
// by name.
void IoProbe::describe(engine::Schema<IoProbe>& s) {
    s.field("flag", &IoProbe::flag)
        .field("count", &IoProbe::count)
        .field("speed", &IoProbe::speed)
        .field("precise", &IoProbe::precise)
        .field("label", &IoProbe::label)
        .field("v2", &IoProbe::v2)
        .field("v3", &IoProbe::v3)
        .field("color", &IoProbe::color)
        .field("facing", &IoProbe::facing)
        .field("mode", &IoProbe::mode)
        .field("mask", &IoProbe::mask)
        .field("numbers", &IoProbe::numbers)
        .field("pair", &IoProbe::pair)
        .field("stats", &IoProbe::stats)
        .field("shared", &IoProbe::shared)
        .field("target", &IoProbe::target)
        .field("mount", &IoProbe::mount)
        .field("peer", &IoProbe::peer)
        .field("clip", &IoProbe::clip)
        .field("list", &IoProbe::list)
        .field("onHit", &IoProbe::onHit)
        .message("Ping", &IoProbe::Ping);
}

void IoPlain::describe(engine::Schema<IoPlain>& s) { s.field("value", &IoPlain::value); }

// The function-local static is built on first use, so the order in which source files are
// initialised does not matter. Callers get the list itself and may clear it.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}
ENGINE_PROCESS_RESET([] { journal().clear(); });

void IoProbe::onCreate() {
    // Records whether the reference was already filled in when the create hook ran; a later look
    // could not tell.
    targetSetAtCreate = static_cast<bool>(target);
    journal().push_back(label + ":create");
}
void IoProbe::onEnable() { journal().push_back(label + ":enable"); }
void IoProbe::onStart() { journal().push_back(label + ":start"); }
void IoProbe::onDisable() { journal().push_back(label + ":disable"); }
void IoProbe::onDestroy() { journal().push_back(label + ":destroy"); }
void IoProbe::onApplicationQuit() { journal().push_back(label + ":quit"); }

ENGINE_RECORD(IoStats);
ENGINE_ASSET(IoClip);
ENGINE_COMPONENT(IoProbe);
ENGINE_COMPONENT(IoPlain);

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test runs apart and the counter keeps folders within one
    // process apart: process 812 gets names ending in 812-0, then 812-1.
    path_ = std::filesystem::temp_directory_path() /
            ("korvath-io-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder of the same name may be left from an earlier run.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away write permission, which would block deleting the contents. The
    // error-code overloads keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    std::filesystem::path p = path_ / name;
    // Lets `name` contain subfolders, such as "a/b.json".
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace iotest
