#pragma once
// A score server for tests, on 127.0.0.1 and a port of the system's choosing, run on
// threads of the test process. Each connection it accepts plays the same script of
// actions and records every byte the client sends, with arrival times, and whether and
// when the client closed its side. After the script it reads on until the client closes
// (unless the script closed the connection itself).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test {

class LoopbackServer {
public:
    using Clock = std::chrono::steady_clock;

    struct Action {
        enum class Kind { Send,
                          Sleep,
                          ExpectBytes,
                          ExpectText,
                          Close,
                          Reset,
                          Idle };
        Kind kind;
        std::string bytes; // Send: what to write; ExpectText: what to wait for
        std::size_t count = 0;
        int milliseconds = 0;
    };

    // One write of `bytes`.
    static Action Send(std::string bytes) { return {Action::Kind::Send, std::move(bytes), 0, 0}; }
    // A pause, reading meanwhile.
    static Action Sleep(int ms) { return {Action::Kind::Sleep, {}, 0, ms}; }
    // Waits until the client has sent `n` bytes in all (or the time is up).
    static Action ExpectBytes(std::size_t n, int timeoutMs = 10000) {
        return {Action::Kind::ExpectBytes, {}, n, timeoutMs};
    }
    // Waits until everything the client sent contains `text` (or the time is up).
    static Action ExpectText(std::string text, int timeoutMs = 10000) {
        return {Action::Kind::ExpectText, std::move(text), 0, timeoutMs};
    }
    // Closes the connection in an orderly way (FIN); nothing more is read.
    static Action Close() { return {Action::Kind::Close, {}, 0, 0}; }
    // Aborts the connection (RST); nothing more is read.
    static Action Reset() { return {Action::Kind::Reset, {}, 0, 0}; }
    // Sends nothing more; reads until the client closes.
    static Action Idle() { return {Action::Kind::Idle, {}, 0, 0}; }

    struct Chunk {
        Clock::time_point at;
        std::string bytes;
    };
    struct Connection {
        std::vector<Chunk> chunks;
        std::string stream; // every byte received, in order
        bool eof = false;   // the client closed its side
        Clock::time_point eofAt{};
        bool expectTimedOut = false;
        bool done = false; // the script and the reading are over
    };

    explicit LoopbackServer(std::vector<Action> script);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }

    int accepted() const;
    // A copy of what connection `index` has recorded so far.
    Connection connection(int index = 0) const;
    std::string stream(int index = 0) const { return connection(index).stream; }

    bool waitForAccepted(int n, int timeoutMs = 10000) const;
    bool waitForText(std::string_view text, int index = 0, int timeoutMs = 10000) const;
    bool waitForEof(int index = 0, int timeoutMs = 10000) const;
    bool waitForDone(int index = 0, int timeoutMs = 10000) const;

    // A port on 127.0.0.1 that nothing listens on (bound, noted and closed again).
    static int UnusedPort();

private:
    void AcceptLoop();
    void Serve(int fd, std::size_t index);
    // Reads what is there for up to `ms`; false once the client has closed or failed.
    bool ReadFor(int fd, std::size_t index, int ms);
    template <typename Pred>
    bool WaitUntil(Pred pred, int timeoutMs) const;

    std::vector<Action> script_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Connection> connections_;
    std::vector<std::thread> handlers_;
    std::thread acceptor_;
    bool stopping_ = false;
};

} // namespace test
