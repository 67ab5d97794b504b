/*
 * Keeps one TCP connection to a score server, sends it short commands and logs what it answers.
 * Connect looks the host name up, then ConnectTo opens the socket and starts a receive thread that
 * answers the password request and logs the later blocks. The commands are sent from the caller's
 * thread over the same socket. The thread works on copies and never touches the component, so the
 * main thread alone owns the descriptors and connected_. Shutdown must therefore wake and join the
 * thread before it closes anything.
 */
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
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/io/log/Log.h"
#include "engine/io/log/TextFormat.h"

ENGINE_COMPONENT(KorvathNetwork);

// The instance that the calls without an object act on; the last one created takes the place.
engine::Ref<KorvathNetwork> KorvathNetwork::self;

ENGINE_PROCESS_RESET([] { KorvathNetwork::self.reset(); });

namespace {

// The text is copied at once because strerror may reuse its buffer on a later call.
std::string ErrnoText(int error) { return std::strerror(error); }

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

// One decoded character, with everything that could break or forge a log line escaped.
void AppendForLog(std::string& out, std::uint32_t cp) {
    char escaped[16];
    switch (cp) {
    case 0x00: out += "\\0"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    // Doubled so that a backslash followed by an n sent by the server cannot be mistaken for an
    // escaped line feed.
    case '\\': out += "\\\\"; return;
    default: break;
    }
    if (cp < 0x20 || cp == 0x7F) {
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(cp));
        out += escaped;
    } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(cp));
        out += escaped;
    } else {
        AppendUtf8(out, cp);
    }
}

// What the server sent, as a safe log line: only the bytes received, decoded as UTF-8
// with each invalid sequence replaced by U+FFFD, control characters escaped.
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

// Sends every byte of `text` (a short send goes on with the rest). Never raises SIGPIPE:
// a peer that has gone is an error line, not the end of the process.
bool SendAll(int socket, std::string_view text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            // A signal arrived before anything was sent, so the same range is tried again.
            if (errno == EINTR) continue;
            engine::Log::error("Score server: sending failed: " + ErrnoText(errno));
            // Part of the text may already have gone out when this returns false.
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Failed has been logged by the time it is returned; Ended means that the main thread asked for
// the stop. The receive thread goes on only after Data and finishes on the other three.
enum class Received { Data, Closed, Failed, Ended };

// Waits for the next block from the server, or for the main thread to end the thread.
Received ReceiveBlock(int socket, int wakeFd, std::array<char, KorvathNetwork::kBlockSize>& block, std::size_t& size) {
    for (;;) {
        // There is no timeout: the thread sleeps until the server sends something or the wake pipe
        // is written, so it uses no time while idle.
        pollfd fds[2] = {{socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            engine::Log::error("Score server: waiting for data failed: " + ErrnoText(errno));
            return Received::Failed;
        }
        // Checked before the socket so that a stop request wins even when data is waiting.
        if (fds[1].revents != 0) return Received::Ended;
        if (fds[0].revents == 0) continue;
        // An error or hang-up on the socket also leads here, and recv then tells which of the two
        // it was.
        const ssize_t n = ::recv(socket, block.data(), block.size(), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            engine::Log::error("Score server: receiving failed: " + ErrnoText(errno));
            return Received::Failed;
        }
        if (n == 0) {
            // Without this the loop would read the closed socket forever.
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

} // namespace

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

// The lookup only produces a log line and a check that the name resolves. The connection itself
// goes to serverAddress, but a failed lookup still prevents it.
void KorvathNetwork::Connect() {
    if (connected_) {
        engine::Log::log("Already connected to the score server.");
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Runs on the calling thread and is not covered by connectTimeout, which limits only the
    // connect itself.
    const int looked = ::getaddrinfo(serverHostName.c_str(), nullptr, &hints, &found);
    if (looked != 0 || !found) {
        engine::Log::error("Score server host " + serverHostName + " could not be resolved: " +
                           (looked != 0 ? std::string(::gai_strerror(looked)) : std::string("no address")));
        if (found) ::freeaddrinfo(found);
        return;
    }
    // Large enough for the text of an IPv4 as well as an IPv6 address; only the first result is
    // shown.
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = nullptr;
    if (found->ai_family == AF_INET)
        address = &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    else if (found->ai_family == AF_INET6)
        address = &reinterpret_cast<const sockaddr_in6*>(found->ai_addr)->sin6_addr;
    if (address && ::inet_ntop(found->ai_family, address, text, sizeof text))
        engine::Log::log(text);
    else
        engine::Log::log("(address of another family)");
    ::freeaddrinfo(found);

    ConnectTo(serverAddress, serverPort);
}

void KorvathNetwork::ConnectTo(const std::string& address, int port) {
    if (connected_) {
        engine::Log::log("Already connected to the score server.");
        return;
    }
    // A socket left over from a failed connect is of no further use.
    CloseSocket();

    selfS = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (selfS < 0) {
        engine::Log::error("Score server: no socket: " + ErrnoText(errno));
        return;
    }
    const std::string where = address + ":" + std::to_string(port);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // The port is tested first, which keeps the later cast to 16 bits exact. Host names fail here
    // because inet_pton accepts only numeric addresses.
    if (port < 1 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1) {
        engine::Log::error("Score server: " + where + " is not a numeric IPv4 address and port.");
        return;
    }
    target.sin_port = htons(static_cast<std::uint16_t>(port));

    // Blocking for the caller, but never longer than connectTimeout.
    const int flags = ::fcntl(selfS, F_GETFL, 0);
    ::fcntl(selfS, F_SETFL, flags | O_NONBLOCK);
    int error = 0;
    if (::connect(selfS, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        error = errno;
        // A non-blocking connect normally returns at once with this code while the attempt goes
        // on; any other code is a final failure.
        if (error == EINPROGRESS) {
            // A timeout that is zero, negative, infinite or NaN becomes 5 seconds. The cap of 3600
            // gives 3,600,000 milliseconds, which fits the int that poll takes.
            const float seconds =
                std::isfinite(connectTimeout) && connectTimeout > 0.0f ? std::min(connectTimeout, 3600.0f) : 5.0f;
            pollfd pending{selfS, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&pending, 1, static_cast<int>(std::lround(static_cast<double>(seconds) * 1000.0)));
            } while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                engine::Log::error(engine::str("Score server: connecting to ", where, " timed out after ", seconds,
                                               " s."));
                return;
            }
            // Writable means only that the attempt has ended, not that it succeeded. SO_ERROR
            // gives the outcome, and 0 means connected.
            socklen_t length = sizeof error;
            if (ready < 0)
                error = errno;
            else if (::getsockopt(selfS, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        engine::Log::error("Score server: connecting to " + where + " failed: " + ErrnoText(error));
        return;
    }
    ::fcntl(selfS, F_SETFL, flags);

    // Created before the thread starts, because a thread blocked without a timeout could not be
    // told to stop otherwise.
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        engine::Log::error("Score server: no way to stop a receive thread: " + ErrnoText(errno));
        CloseSocket();
        return;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    try {
        // std::thread copies its arguments, so both strings stay valid for the thread whatever
        // happens to the component's fields.
        receiveThread = std::thread(&KorvathNetwork::ReceiveMessages, selfS, wakeRead_, password.value, acceptanceWord);
    } catch (const std::system_error& e) {
        engine::Log::error(std::string("Score server: no receive thread: ") + e.what());
        CloseSocket();
        return;
    }
    // Set last, once the socket, the pipe and the thread all exist. It does not say that the
    // server accepted the password.
    connected_ = true;
}

// Runs on the receive thread in three steps: wait for the password request, send the password,
// wait for the acceptance word. A missing word or a failed step ends the thread quietly and leaves
// the descriptors open for the main thread to close.
void KorvathNetwork::ReceiveMessages(int socket, int wakeFd, std::string password, std::string acceptanceWord) {
    std::array<char, kBlockSize> block{};
    std::size_t size = 0;
    if (ReceiveBlock(socket, wakeFd, block, size) != Received::Data) return;
    engine::Log::log(TextForLog(std::string_view(block.data(), size)));
    // The word must lie within this one block; blocks are not joined together for the search.
    if (!Contains(block, size, "password")) return;

    engine::Log::log("S");
    if (!SendAll(socket, password)) return;
    if (ReceiveBlock(socket, wakeFd, block, size) != Received::Data) return;
    if (!Contains(block, size, acceptanceWord)) return;

    while (ReceiveBlock(socket, wakeFd, block, size) == Received::Data)
        engine::Log::log(TextForLog(std::string_view(block.data(), size)));
}

// Sends on the caller's thread and does not wait for an answer; a reply shows up in the log
// through the receive thread.
void KorvathNetwork::PostScore() {
    KorvathNetwork* client = self.get();
    if (!client || client->selfS < 0) return;
    SendAll(client->selfS, kPostScoreCommand);
}

void KorvathNetwork::GetScore() {
    if (selfS < 0) return;
    engine::Log::log("send");
    SendAll(selfS, kGetScoreCommand);
}

// Can be called repeatedly: after the first run there is no thread to join, connected_ is false
// and the descriptors are -1.
void KorvathNetwork::Shutdown() {
    // A thread that has already returned still counts as joinable and must be joined too.
    if (receiveThread.joinable()) {
        // The thread may be blocked in receive: the wake pipe gets it out, and nothing it
        // writes comes after this join.
        const char stop = 1;
        ssize_t written;
        do {
            // The byte is never read; its presence is enough to wake the poll. The read end stays
            // open until CloseSocket, so the write also works when the thread has already
            // finished.
            written = ::write(wakeWrite_, &stop, 1);
        } while (written < 0 && errno == EINTR);
        receiveThread.join();
    }
    // Sent only after the join, so that no other reader competes for the bytes drained below.
    if (connected_ && SendAll(selfS, kQuitCommand)) {
        // Our side ends right after "c". Input nobody read would turn the close into a
        // reset, which can cost the server the "c" itself: it is read away first.
        ::shutdown(selfS, SHUT_WR);
        // Bounded, so a server that never stops sending cannot hold the quit up.
        std::array<char, kBlockSize> unread;
        // MSG_DONTWAIT ends the loop as soon as nothing is waiting, and 256 blocks is the most it
        // will read.
        for (int i = 0; i < 256 && ::recv(selfS, unread.data(), unread.size(), MSG_DONTWAIT) > 0; ++i) {
        }
    }
    CloseSocket();
}

// Call it only when no receive thread is using these descriptors: Shutdown joins first, and
// ConnectTo gets here only while connected_ is false.
void KorvathNetwork::CloseSocket() {
    if (selfS >= 0) ::close(selfS);
    if (wakeRead_ >= 0) ::close(wakeRead_);
    if (wakeWrite_ >= 0) ::close(wakeWrite_);
    // Marked as closed so that a second call cannot close a number the system has since given to
    // another file.
    selfS = wakeRead_ = wakeWrite_ = -1;
    connected_ = false;
}
