#include "tests/game/NetworkKits/StalledListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace test {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

int LocalPort(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// The port of an "ADDRESS:PORT" field of the table, in hexadecimal.
int PortOf(const std::string& field) {
    const std::size_t colon = field.find(':');
    return colon == std::string::npos ? -1 : std::stoi(field.substr(colon + 1), nullptr, 16);
}

} // namespace

StalledListener::StalledListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 0) != 0)
        throw std::runtime_error("stalled listener: cannot listen");
    port_ = LocalPort(listener_);
    address = Loopback(port_);
    // A queue of length 0 holds one connection: once it is taken, further handshakes are
    // dropped. A few more fillers cover systems that round the length up.
    for (int i = 0; i < 4; ++i) {
        const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers_.push_back(f);
        fillerPorts_.push_back(LocalPort(f));
    }
    // The first filler is in the queue once its handshake is done.
    pollfd first{fillers_.front(), POLLOUT, 0};
    ::poll(&first, 1, 10000);
}

StalledListener::~StalledListener() {
    for (int f : fillers_) ::close(f);
    ::close(listener_);
}

int StalledListener::pendingConnects() const {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    int pending = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        const bool synSent = state == "02";
        if (synSent && PortOf(remote) == port_ &&
            std::find(fillerPorts_.begin(), fillerPorts_.end(), PortOf(local)) == fillerPorts_.end())
            ++pending;
    }
    return pending;
}

} // namespace test
