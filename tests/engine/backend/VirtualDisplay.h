#pragma once
// Header only, so suites in other folders can start a display for the window backend too.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace backendtest {

inline std::optional<std::string> getEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// Sets an environment variable for a scope and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name), previous_(getEnv(name)) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous_) ::setenv(name_.c_str(), previous_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// A virtual X display (Xvfb) for the length of a test, on a display number the server picks
// itself, so test processes running side by side never collide. DISPLAY points at it while it
// lives. It has no graphics card: open windows on it with WindowBackend::setSoftwareRendering.
class VirtualDisplay {
public:
    // nullptr when Xvfb is not installed or does not come up; `why` says which.
    static std::unique_ptr<VirtualDisplay> start(std::string& why) {
        std::string program = findProgram("Xvfb");
        if (program.empty()) {
            why = "Xvfb is not installed (make test installs it)";
            return nullptr;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "no pipe for Xvfb";
            return nullptr;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> args{program, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            why = "Xvfb does not start";
            return nullptr;
        }

        // The server writes its display number once it takes connections.
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            why = "Xvfb did not report a display";
            return nullptr;
        }
        return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, ":" + number));
    }

    ~VirtualDisplay() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

private:
    VirtualDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)), display_("DISPLAY", name_.c_str()) {}

    static std::string findProgram(const std::string& name) {
        std::stringstream dirs(getEnv("PATH").value_or("/usr/bin:/bin"));
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        return {};
    }

    pid_t pid_;
    std::string name_;
    ScopedEnv display_;
};

} // namespace backendtest
