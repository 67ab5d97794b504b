/*
 * Runs a scripted TCP server on threads inside the test process. An accept thread adds a record
 * for every connection and starts a handler thread, which plays the script and stores what it
 * receives in that record. Test threads block on a condition variable until a record reaches the
 * state they want, or copy it out. One mutex guards the records and the stop flag, and a pipe that
 * is written once at shutdown wakes the threads blocked in poll.
 */
#include "tests/game/NetworkKits/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace test {

namespace {

// Returns a listening descriptor that the caller must close, and stores the chosen port in `port`.
// Throws if no socket can be made, bound or listened on.
int Listener(int& port, int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("loopback server: no socket");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        throw std::runtime_error("loopback server: cannot listen");
    }
    // The port was bound as 0, so the number the system picked is known only by asking the socket.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

LoopbackServer::LoopbackServer(std::vector<Action> script) : script_(std::move(script)) {
    listener_ = Listener(port_, 8);
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("loopback server: no pipe");
    // Started last, because the thread uses listener_ and wake_ at once.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Never read: every poll of every thread sees it from now on.
    const char stop = 1;
    [[maybe_unused]] ssize_t written = ::write(wake_[1], &stop, 1);
    // The acceptor goes first: once it has ended, handlers_ can no longer grow while it is walked.
    // The descriptors are closed after all joins, since the threads poll them.
    acceptor_.join();
    for (auto& handler : handlers_) handler.join();
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

int LoopbackServer::UnusedPort() {
    int port = 0;
    ::close(Listener(port, 1));
    return port;
}

void LoopbackServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::size_t index;
        {
            std::lock_guard lock(mutex_);
            connections_.emplace_back();
            index = connections_.size() - 1;
        }
        changed_.notify_all();
        // handlers_ needs no lock: only this thread touches it until the destructor has joined it.
        // The handler gets an index, not a reference, because a later emplace_back may move the
        // records.
        handlers_.emplace_back([this, fd, index] { Serve(fd, index); });
    }
}

// Keeps reading for the whole period even when data arrives early, so it also serves as the
// script's pause. Shutdown returns false too, just like a close by the client.
bool LoopbackServer::ReadFor(int fd, std::size_t index, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0) return true;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || fds[1].revents != 0) return false;
        if (ready == 0) return true;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        {
            std::lock_guard lock(mutex_);
            Connection& c = connections_[index];
            // A failed recv, such as after a reset by the client, is recorded as eof as well.
            if (n <= 0) {
                c.eof = true;
                c.eofAt = Clock::now();
            } else {
                // A chunk is what one recv returned, not one write of the client: 10000 bytes sent
                // at once fill at least three chunks.
                c.chunks.push_back({Clock::now(), std::string(buffer, static_cast<std::size_t>(n))});
                c.stream.append(buffer, static_cast<std::size_t>(n));
            }
        }
        changed_.notify_all();
        if (n <= 0) return false;
    }
}

void LoopbackServer::Serve(int fd, std::size_t index) {
    bool open = true; // the client has not closed its side
    bool reading = true;
    for (const Action& a : script_) {
        if (!reading) break;
        switch (a.kind) {
        case Action::Kind::Send:
            ::send(fd, a.bytes.data(), a.bytes.size(), MSG_NOSIGNAL);
            break;
        case Action::Kind::Sleep:
            // ReadFor stands first so that it runs even when open is already false; open never
            // turns true again.
            open = ReadFor(fd, index, a.milliseconds) && open;
            break;
        case Action::Kind::ExpectBytes:
        case Action::Kind::ExpectText: {
            const auto deadline = Clock::now() + std::chrono::milliseconds(a.milliseconds);
            for (;;) {
                {
                    std::lock_guard lock(mutex_);
                    const std::string& s = connections_[index].stream;
                    // Both tests look at the whole stream since the connection began, not at what
                    // came after the previous action. With 8 bytes received, ExpectBytes(5) is met
                    // at once.
                    const bool met = a.kind == Action::Kind::ExpectBytes ? s.size() >= a.count
                                                                         : s.find(a.bytes) != std::string::npos;
                    if (met) break;
                    // Checked after `met`, so bytes from the last read still count. A closed
                    // client fails the expectation without waiting for the deadline, and the
                    // script then goes on with its next action.
                    if (Clock::now() > deadline || !open) {
                        connections_[index].expectTimedOut = true;
                        break;
                    }
                }
                open = ReadFor(fd, index, 10) && open;
            }
            break;
        }
        case Action::Kind::Close:
            ::close(fd);
            // Marks the descriptor as closed, so the code after the script neither reads from it
            // nor closes it again.
            fd = -1;
            reading = false;
            break;
        case Action::Kind::Reset: {
            // Linger switched on with a time of zero makes close send RST instead of FIN.
            const linger abort{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            ::close(fd);
            fd = -1;
            reading = false;
            break;
        }
        case Action::Kind::Idle:
            break;
        }
    }
    // Read on until the client closes, so its last command and the close are both seen.
    while (fd >= 0 && open) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        open = ReadFor(fd, index, 50);
    }
    if (fd >= 0) ::close(fd);
    {
        // Set after the descriptor is closed, so waitForDone returning true means the server's
        // side is closed too.
        std::lock_guard lock(mutex_);
        connections_[index].done = true;
    }
    changed_.notify_all();
}

// `pred` runs with mutex_ held, so it may read connections_ but must not call the public getters,
// which lock it again. A condition that already holds returns true without waiting.
template <typename Pred>
bool LoopbackServer::WaitUntil(Pred pred, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}

int LoopbackServer::accepted() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(connections_.size());
}

LoopbackServer::Connection LoopbackServer::connection(int index) const {
    std::lock_guard lock(mutex_);
    // An unknown index gives an empty record, which looks the same as a connection that has
    // received nothing yet.
    if (index < 0 || static_cast<std::size_t>(index) >= connections_.size()) return {};
    return connections_[static_cast<std::size_t>(index)];
}

bool LoopbackServer::waitForAccepted(int n, int timeoutMs) const {
    return WaitUntil([&] { return static_cast<int>(connections_.size()) >= n; }, timeoutMs);
}

bool LoopbackServer::waitForText(std::string_view text, int index, int timeoutMs) const {
    return WaitUntil(
        [&] {
            // A negative index becomes a huge value and fails the size check, so the wait runs out
            // and returns false. An index not yet accepted may still become valid during the wait.
            const auto i = static_cast<std::size_t>(index);
            return i < connections_.size() && connections_[i].stream.find(text) != std::string::npos;
        },
        timeoutMs);
}

bool LoopbackServer::waitForEof(int index, int timeoutMs) const {
    return WaitUntil(
        [&] {
            const auto i = static_cast<std::size_t>(index);
            return i < connections_.size() && connections_[i].eof;
        },
        timeoutMs);
}

bool LoopbackServer::waitForDone(int index, int timeoutMs) const {
    return WaitUntil(
        [&] {
            const auto i = static_cast<std::size_t>(index);
            return i < connections_.size() && connections_[i].done;
        },
        timeoutMs);
}

} // namespace test
