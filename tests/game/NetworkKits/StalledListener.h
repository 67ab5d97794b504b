#pragma once
// A listener on 127.0.0.1 that never accepts and whose queue is already full, so a
// connect to it hangs until it gives up. It can also tell how many connects to it are
// still under way, from the system's table of TCP sockets.
#include <vector>

namespace test {

class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    int port() const { return port_; }
    // Sockets of this process or another still waiting for this listener to answer,
    // the ones that fill its queue left out.
    int pendingConnects() const;

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
    std::vector<int> fillerPorts_;
};

} // namespace test
