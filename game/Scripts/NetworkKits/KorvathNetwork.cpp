#include "game/Scripts/NetworkKits/KorvathNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicesSystem.h"
#include "game/Scripts/NetworkKits/SecretMask.h"

ENGINE_COMPONENT(KorvathNetwork);

// The instance that the calls without an object act on; the last one created takes the place.
engine::Ref<KorvathNetwork> KorvathNetwork::self;

ENGINE_PROCESS_RESET([] { KorvathNetwork::self.reset(); });

namespace {

using Clock = std::chrono::steady_clock;
using Ending = KorvathNetwork::Ending;

// The text is copied at once because strerror may reuse its buffer on a later call.
std::string ErrnoText(int error) { return std::strerror(error); }

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Wakes whoever polls the read end of the pipe.
void Poke(int fd) {
    const char stop = 1;
    ssize_t written;
    do {
        written = ::write(fd, &stop, 1);
    } while (written < 0 && errno == EINTR);
}

// Does no checking of its own and expects a valid code point. U+20AC takes the three-byte branch
// and becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters that break lines, or that reorder or hide the text around them on a screen.
bool EscapedAsCodePoint(std::uint32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// One decoded character, with everything that could break or forge a log line escaped.
void AppendForLog(std::string& out, std::uint32_t cp) {
    char escaped[16];
    switch (cp) {
    case 0x00: out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\\': out += "\\\\"; return;
    default: break;
    }
    if (cp < 0x20 || cp == 0x7F) {
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(cp));
        out += escaped;
    } else if (EscapedAsCodePoint(cp)) {
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(cp));
        out += escaped;
    } else {
        AppendUtf8(out, cp);
    }
}

// What the server sent, as a safe log line: only the bytes received (the password already
// masked, before decoding, so no escape or replacement can split it), decoded as UTF-8 with
// each invalid sequence replaced by U+FFFD, control characters escaped.
std::string TextForLog(std::string_view bytes) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            AppendForLog(out, lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t cp = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        // C0 and C1 are not accepted as leads, since they could only start overlong forms of plain
        // ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, cp = lead & 0x0Fu;
            if (lead == 0xE0) low = 0xA0;  // overlong
            if (lead == 0xED) high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, cp = lead & 0x07u;
            if (lead == 0xF0) low = 0x90;  // overlong
            if (lead == 0xF4) high = 0x8F; // above U+10FFFF
        } else {
            // A continuation byte without a lead, or a lead that UTF-8 never uses, costs one
            // replacement and one byte.
            AppendForLog(out, kReplacement);
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j < length; ++j) {
            if (i + j >= n) break;
            const auto next = static_cast<unsigned char>(bytes[i + j]);
            // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
            const unsigned char lo = j == 1 ? low : 0x80, hi = j == 1 ? high : 0xBF;
            if (next < lo || next > hi) break;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (j < length) {
            // The longest valid start of a sequence counts as one replacement.
            AppendForLog(out, kReplacement);
            // The byte that broke the sequence is not skipped but read again as a new start. In E2
            // 28 the E2 becomes one replacement and 28 is then logged as an opening bracket. As j
            // is at least 1, the loop always moves on.
            i += j;
            continue;
        }
        AppendForLog(out, cp);
        i += length;
    }
    return out;
}

// Sends every byte of `text` (a short send goes on with the rest); 0, or why it failed.
// Never raises SIGPIPE: a peer that has gone is an error line, not the end of the process.
int SendAll(int socket, std::string_view text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        sent += static_cast<std::size_t>(n);
    }
    return 0;
}

void LogSendFailure(int error) { engine::Log::error("Score server: sending failed: " + ErrnoText(error)); }

bool Sent(int socket, std::string_view text) {
    const int error = SendAll(socket, text);
    if (error != 0) LogSendFailure(error);
    return error == 0;
}

enum class Received { Data,
                      Closed,
                      Failed,
                      Ended };

// A line of what the server sent, when there is any.
void LogReceived(const std::string& bytes) {
    if (!bytes.empty()) engine::Log::log(TextForLog(bytes));
}

// Waits for the next block from the server, or for the main thread to end the thread. How
// the connection ended is noted before the line that says so; what `mask` still holds back
// of the server's text comes before both, as the text ends there.
Received ReceiveBlock(int socket, int wakeFd, std::atomic<Ending>& ending, SecretMask& mask,
                      std::array<char, KorvathNetwork::kBlockSize>& block, std::size_t& size) {
    for (;;) {
        pollfd fds[2] = {{socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            LogReceived(mask.finish());
            ending.store(Ending::Failed);
            engine::Log::error("Score server: waiting for data failed: " + ErrnoText(error));
            return Received::Failed;
        }
        if (fds[1].revents != 0) {
            LogReceived(mask.finish());
            return Received::Ended;
        }
        if (fds[0].revents == 0) continue;
        const ssize_t n = ::recv(socket, block.data(), block.size(), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            LogReceived(mask.finish());
            ending.store(Ending::Failed);
            engine::Log::error("Score server: receiving failed: " + ErrnoText(error));
            return Received::Failed;
        }
        if (n == 0) {
            // Without this the loop would read the closed socket forever.
            LogReceived(mask.finish());
            ending.store(Ending::Closed);
            engine::Log::log("Score server closed the connection");
            return Received::Closed;
        }
        size = static_cast<std::size_t>(n);
        return Received::Data;
    }
}

// Searches only the bytes just received; the rest of the reused block can still hold an earlier
// message.
bool Contains(const std::array<char, KorvathNetwork::kBlockSize>& block, std::size_t size, std::string_view word) {
    return std::string_view(block.data(), size).find(word) != std::string_view::npos;
}

// A look-up in flight. Its thread may outlive the attempt that started it (a look-up
// cannot be interrupted), so it shares only this.
struct LookupState {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool cancelled = false;
    KorvathNetwork::Lookup result;
};

} // namespace

// One look-up and connect. The main thread fills in the request before the thread starts
// and reads the outcome only after joining it.
struct KorvathNetwork::Attempt {
    bool lookUp = true;
    std::string host;
    std::string address;
    int port = 0;
    float seconds = 5.0f;
    std::string secret; // masked in every line
    Resolver resolver;

    std::shared_ptr<LookupState> lookup = std::make_shared<LookupState>();
    int cancelRead = -1; // polled beside the connecting socket
    int cancelWrite = -1;

    // Where the outcome goes: the queue of the client's world, if the world is still there.
    std::weak_ptr<engine::MainThreadQueue> replies;

    std::vector<engine::LogLine> lines; // written on the main thread when the outcome is taken
    int socket = -1;
    bool connected = false;

    ~Attempt() {
        CloseFd(socket);
        CloseFd(cancelRead);
        CloseFd(cancelWrite);
    }

    void note(engine::LogLevel level, std::string_view text) { lines.push_back({level, SecretMask::masked(text, secret, kPasswordMask)}); }

    void cancel() {
        {
            std::lock_guard lock(lookup->mutex);
            lookup->cancelled = true;
        }
        lookup->changed.notify_all();
        Poke(cancelWrite);
    }

    // False when cancelled: then nothing is handed over.
    bool run() {
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(static_cast<double>(seconds)));
        if (lookUp && !resolveHost(deadline)) return !cancelled();
        return connect(deadline);
    }

private:
    bool cancelled() {
        std::lock_guard lock(lookup->mutex);
        return lookup->cancelled;
    }

    // True when the host name was found and its first address noted.
    bool resolveHost(Clock::time_point deadline) {
        try {
            std::thread([state = lookup, resolve = resolver, host = host] {
                Lookup found;
                try {
                    found = resolve ? resolve(host) : KorvathNetwork::LookUp(host);
                } catch (const std::exception& e) {
                    found = {false, {}, e.what()};
                }
                {
                    std::lock_guard lock(state->mutex);
                    state->result = std::move(found);
                    state->done = true;
                }
                state->changed.notify_all();
            }).detach();
        } catch (const std::system_error& e) {
            note(engine::LogLevel::Error, std::string("Score server: no thread for the look-up: ") + e.what());
            return false;
        }
        std::unique_lock lock(lookup->mutex);
        lookup->changed.wait_until(lock, deadline, [&] { return lookup->done || lookup->cancelled; });
        if (lookup->cancelled) return false;
        const std::string failed = "Score server host " + host + " could not be resolved: ";
        if (!lookup->done) {
            note(engine::LogLevel::Error, engine::str(failed, "timed out after ", seconds, " s."));
            return false;
        }
        if (!lookup->result.found) {
            note(engine::LogLevel::Error, failed + lookup->result.error);
            return false;
        }
        note(engine::LogLevel::Log, lookup->result.address);
        return true;
    }

    bool connect(Clock::time_point deadline) {
        socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
        if (socket < 0) {
            note(engine::LogLevel::Error, "Score server: no socket: " + ErrnoText(errno));
            return true;
        }
        const std::string where = address + ":" + std::to_string(port);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        if (port < 1 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
            note(engine::LogLevel::Error, "Score server: " + where + " is not a numeric IPv4 address and port.");
            return true;
        }
        target.sin_port = htons(static_cast<std::uint16_t>(port));

        int error = 0;
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                pollfd fds[2];
                int ready;
                for (;;) {
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
                    fds[0] = {socket, POLLOUT, 0};
                    fds[1] = {cancelRead, POLLIN, 0};
                    ready = ::poll(fds, 2, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
                    if (ready < 0 && errno == EINTR) continue;
                    break;
                }
                if (ready > 0 && fds[1].revents != 0) return false;
                if (ready == 0) {
                    // Closed at once: a handshake that finished later must find no socket.
                    CloseFd(socket);
                    note(engine::LogLevel::Error,
                         engine::str("Score server: connecting to ", where, " timed out after ", seconds, " s."));
                    return true;
                }
                socklen_t length = sizeof error;
                if (ready < 0)
                    error = errno;
                else if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
            }
        }
        if (error != 0) {
            note(engine::LogLevel::Error, "Score server: connecting to " + where + " failed: " + ErrnoText(error));
            return true;
        }
        // From here on sends and receives block, as the protocol expects.
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL, 0) & ~O_NONBLOCK);
        connected = true;
        return true;
    }
};

void KorvathNetwork::describe(engine::Schema<KorvathNetwork>& s) {
    s.field("serverHostName", &KorvathNetwork::serverHostName)
        .field("serverAddress", &KorvathNetwork::serverAddress)
        .field("serverPort", &KorvathNetwork::serverPort)
        .field("password", &KorvathNetwork::password)
        .field("acceptanceWord", &KorvathNetwork::acceptanceWord)
        .field("connectTimeout", &KorvathNetwork::connectTimeout)
        .message("CS", &KorvathNetwork::CS)
        .message("GetScore", &KorvathNetwork::GetScore);
}

// Destroying a std::thread that is still joinable ends the process, so the join must have happened
// by now. After onDestroy or onApplicationQuit this call finds nothing left to do.
KorvathNetwork::~KorvathNetwork() { Shutdown(); }

void KorvathNetwork::onCreate() { self.reset(this); }

void KorvathNetwork::onDestroy() { Shutdown(); }

void KorvathNetwork::onApplicationQuit() { Shutdown(); }

KorvathNetwork::Lookup KorvathNetwork::LookUp(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int looked = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    Lookup result;
    if (looked != 0 || !found) {
        result.error = looked != 0 ? std::string(::gai_strerror(looked)) : std::string("no address");
        if (found) ::freeaddrinfo(found);
        return result;
    }
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = nullptr;
    if (found->ai_family == AF_INET)
        address = &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    else if (found->ai_family == AF_INET6)
        address = &reinterpret_cast<const sockaddr_in6*>(found->ai_addr)->sin6_addr;
    result.found = true;
    result.address = address && ::inet_ntop(found->ai_family, address, text, sizeof text)
                         ? std::string(text)
                         : std::string("(address of another family)");
    ::freeaddrinfo(found);
    return result;
}

KorvathNetwork::Link KorvathNetwork::link() const {
    if (attempt_) return Link::Opening;
    if (connected_) return ending_ && ending_->load() == Ending::Running ? Link::Open : Link::Over;
    return failed_ ? Link::Over : Link::None;
}

void KorvathNetwork::ConnectToServer() {
    KorvathNetwork* client = self.get();
    if (!client) {
        engine::Log::log("No KorvathNetwork in the scene; nothing to connect.");
        return;
    }
    client->Connect();
}

// Acts on the registered instance, which need not be the one that receives the message, and does
// nothing when there is none.
void KorvathNetwork::CS() {
    if (KorvathNetwork* client = self.get()) client->Connect();
}

bool KorvathNetwork::Refused() {
    const Link now = link();
    if (now != Link::Opening && now != Link::Open) return false;
    engine::Log::log("Already connected to the score server.");
    return true;
}

void KorvathNetwork::Connect() {
    if (Refused()) return;
    EndConnection();
    StartAttempt(true, serverAddress, serverPort);
}

void KorvathNetwork::ConnectTo(const std::string& address, int port) {
    if (Refused()) return;
    EndConnection();
    StartAttempt(false, address, port);
}

void KorvathNetwork::StartAttempt(bool lookUp, const std::string& address, int port) {
    auto attempt = std::make_shared<Attempt>();
    attempt->lookUp = lookUp;
    attempt->host = serverHostName;
    attempt->address = address;
    attempt->port = port;
    attempt->seconds =
        std::isfinite(connectTimeout) && connectTimeout > 0.0f ? std::min(connectTimeout, 3600.0f) : 5.0f;
    attempt->secret = password.value;
    attempt->resolver = resolver;
    int cancel[2];
    if (::pipe2(cancel, O_CLOEXEC) != 0) {
        engine::Log::error("Score server: no way to stop a connect: " + ErrnoText(errno));
        failed_ = true;
        return;
    }
    attempt->cancelRead = cancel[0];
    attempt->cancelWrite = cancel[1];
    // The outcome comes through the main-thread queue, which the services subsystem runs.
    attempt->replies = world().subsystem<engine::ServicesSystem>().sharedQueue();
    attempt_ = attempt;
    try {
        connectThread_ = std::thread(&KorvathNetwork::RunAttempt, std::move(attempt), engine::Ref<KorvathNetwork>(this));
    } catch (const std::system_error& e) {
        attempt_.reset();
        engine::Log::error(std::string("Score server: no thread to connect on: ") + e.what());
        failed_ = true;
    }
}

void KorvathNetwork::RunAttempt(std::shared_ptr<Attempt> attempt, engine::Ref<KorvathNetwork> client) {
    if (!attempt->run()) return;
    // A client that has gone, or that gave this attempt up, takes nothing; the attempt
    // closes what it holds when the last copy goes.
    const std::shared_ptr<engine::MainThreadQueue> replies = attempt->replies.lock();
    if (!replies) return;
    replies->post([attempt, client] {
        KorvathNetwork* c = client.get();
        if (c && c->attempt_ == attempt) c->FinishAttempt();
    });
}

void KorvathNetwork::FinishAttempt() {
    if (connectThread_.joinable()) connectThread_.join();
    const std::shared_ptr<Attempt> attempt = std::move(attempt_);
    attempt_.reset();
    for (const engine::LogLine& line : attempt->lines) engine::Log::write(line.level, line.text);
    const std::vector<std::string_view> held = std::move(held_);
    held_.clear();
    // A failed connect leaves its socket recorded; later sends on it fail with a line.
    selfS = std::exchange(attempt->socket, -1);
    if (attempt->connected)
        StartReceiving();
    else
        failed_ = true;
    // Pressed while the connection was opening: they go out as after a connect that blocked.
    for (std::string_view command : held) Send(command);
}

void KorvathNetwork::CancelAttempt() {
    if (!attempt_) return;
    attempt_->cancel();
    if (connectThread_.joinable()) connectThread_.join();
    // Whatever the thread had opened goes at once; nothing is ever sent on it.
    CloseFd(attempt_->socket);
    attempt_.reset();
    held_.clear();
}

void KorvathNetwork::StartReceiving() {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        engine::Log::error("Score server: no way to stop a receive thread: " + ErrnoText(errno));
        CloseSocket();
        failed_ = true;
        return;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    ending_ = std::make_shared<std::atomic<Ending>>(Ending::Running);
    try {
        receiveThread = std::thread(&KorvathNetwork::ReceiveMessages, selfS, wakeRead_, password.value, acceptanceWord,
                                    ending_);
    } catch (const std::system_error& e) {
        engine::Log::error(std::string("Score server: no receive thread: ") + e.what());
        CloseSocket();
        failed_ = true;
        return;
    }
    connected_ = true;
}

void KorvathNetwork::ReceiveMessages(int socket, int wakeFd, std::string password, std::string acceptanceWord,
                                     std::shared_ptr<std::atomic<Ending>> ending) {
    std::array<char, kBlockSize> block{};
    std::size_t size = 0;
    // One mask over all the blocks: a password that the server splits between two blocks
    // must not reach the log in halves.
    SecretMask mask(password, std::string(kPasswordMask));
    if (ReceiveBlock(socket, wakeFd, *ending, mask, block, size) != Received::Data) return;
    const bool asked = Contains(block, size, "password");
    std::string text = mask.next(std::string_view(block.data(), size));
    if (!asked) {
        text += mask.finish();
        ending->store(Ending::Rejected);
    }
    LogReceived(text);
    if (!asked) return;

    engine::Log::log("S");
    if (const int error = SendAll(socket, password); error != 0) {
        LogReceived(mask.finish());
        ending->store(Ending::Failed);
        LogSendFailure(error);
        return;
    }
    if (ReceiveBlock(socket, wakeFd, *ending, mask, block, size) != Received::Data) return;
    // The reply is not logged; it only settles what the greeting held back.
    const bool accepted = Contains(block, size, acceptanceWord);
    text = mask.next(std::string_view(block.data(), size), false);
    if (!accepted) {
        text += mask.finish();
        ending->store(Ending::Rejected);
    }
    LogReceived(text);
    if (!accepted) return;

    while (ReceiveBlock(socket, wakeFd, *ending, mask, block, size) == Received::Data)
        LogReceived(mask.next(std::string_view(block.data(), size)));
}

void KorvathNetwork::PostScore() {
    if (KorvathNetwork* client = self.get()) client->Send(kPostScoreCommand);
}

void KorvathNetwork::GetScore() { Send(kGetScoreCommand); }

void KorvathNetwork::Send(std::string_view command) {
    if (attempt_) {
        held_.push_back(command);
        return;
    }
    if (selfS < 0) return;
    if (command == kGetScoreCommand) engine::Log::log("send");
    Sent(selfS, command);
}

void KorvathNetwork::EndConnection() {
    if (receiveThread.joinable()) {
        // The thread may be blocked in receive: the wake pipe gets it out, and nothing it
        // writes comes after this join.
        Poke(wakeWrite_);
        receiveThread.join();
    }
    // After a reset or a receive error nobody reads "c"; sending it would only fail.
    const bool broken = ending_ && ending_->load() == Ending::Failed;
    if (connected_ && !broken && Sent(selfS, kQuitCommand)) {
        // Our side ends right after "c". Input nobody read would turn the close into a
        // reset, which can cost the server the "c" itself: it is read away first.
        ::shutdown(selfS, SHUT_WR);
        // Bounded, so a server that never stops sending cannot hold the quit up.
        std::array<char, kBlockSize> unread;
        for (int i = 0; i < 256 && ::recv(selfS, unread.data(), unread.size(), MSG_DONTWAIT) > 0; ++i) {
        }
    }
    CloseSocket();
}

void KorvathNetwork::Shutdown() {
    CancelAttempt();
    EndConnection();
}

void KorvathNetwork::CloseSocket() {
    CloseFd(selfS);
    CloseFd(wakeRead_);
    CloseFd(wakeWrite_);
    connected_ = false;
    failed_ = false;
    ending_.reset();
}
