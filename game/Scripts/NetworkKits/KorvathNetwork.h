#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"

// The client of the game's own score server. The connect button looks the host name up
// and opens a TCP connection on a thread of its own, both within connectTimeout, while
// frames go on; the result is handed to the main thread at the start of a frame, as the
// other services' answers are. A receive thread of the connection answers the server's
// greeting with the password and then writes whatever arrives to the debug log; the
// post-score button sends a fixed command on the same socket (a command given while the
// connection is opening goes out once it is open); at quit (or when the object goes) the
// thread is ended, "c" is sent and the socket closed. Once a connection is over (closed
// or reset by the server, rejected, or failed) the connect button opens a new one.
//
// Text goes both ways as UTF-8 without framing. The threads hold copies of what they
// need and no pointer to this object; logged text has the password masked (also where
// the server splits it between blocks), control and invisible format characters escaped
// and invalid UTF-8 replaced.
class KorvathNetwork : public engine::Behaviour {
public:
    // A text setting that scene dumps do not reveal.
    struct HiddenText {
        std::string value;
    };

    // What a name look-up found: the first address as text, or why there is none.
    struct Lookup {
        bool found = false;
        std::string address;
        std::string error;
    };
    // Called on a thread of its own; it may take any time, the connect does not wait longer
    // than its timeout for it.
    using Resolver = std::function<Lookup(const std::string& host)>;

    // Where the client stands, as the main thread sees it.
    enum class Link {
        None,    // never connected, or shut down
        Opening, // the look-up and connect are under way
        Open,    // connected, and the receive thread is reading
        Over,    // closed, reset, rejected or failed: a connect starts a new connection
    };

    // How the receive thread of a connection ended (written by that thread).
    enum class Ending { Running,
                        Closed,
                        Failed,
                        Rejected };

    static constexpr std::string_view kPostScoreCommand = "zenr16828";
    static constexpr std::string_view kGetScoreCommand = "eh8n98";
    static constexpr std::string_view kQuitCommand = "c";
    static constexpr std::size_t kBlockSize = 1024;
    // Stands in for the password in the debug log.
    static constexpr std::string_view kPasswordMask = "(hidden)";

    // Settings of the client.
    std::string serverHostName = "scores.korvath.example"; // resolved only to log its first address
    std::string serverAddress = "192.0.2.10";              // numeric IPv4, the address connected to
    int serverPort = 52128;
    HiddenText password{"lunetgrebwork"}; // answers the server's greeting
    std::string acceptanceWord = "kvok";  // the server's reply to the password holds it
    float connectTimeout = 5.0f;          // seconds for the look-up and the connect together

    // Looks the host name up; the system's resolver unless replaced (tests do).
    Resolver resolver = &KorvathNetwork::LookUp;

    int selfS = -1;            // socket of the last connection; -1 before the first
    std::thread receiveThread; // receive thread of the last connection

    // The most recently created client; the class operations act on it.
    static engine::Ref<KorvathNetwork> self;

    // Starts looking the host name up (its first address is logged) and then connecting
    // `self` to the server address. Refused with a line while a connection is open or
    // opening.
    static void ConnectToServer();
    // The same steps as ConnectToServer, on `self`.
    void CS();
    // Starts connecting this client to `address`, without the look-up.
    void ConnectTo(const std::string& address, int port);
    // Body of the receive thread.
    static void ReceiveMessages(int socket, int wakeFd, std::string password, std::string acceptanceWord,
                                std::shared_ptr<std::atomic<Ending>> ending);
    // Sends the post-score command on `self`'s socket; nothing before a socket exists.
    static void PostScore();
    // Sends the get-score command on this client's socket; nothing before a socket exists.
    void GetScore();
    // The system's name look-up.
    static Lookup LookUp(const std::string& host);

    Link link() const;

    ~KorvathNetwork() override;

    static void describe(engine::Schema<KorvathNetwork>& s);

protected:
    void onCreate() override;
    void onDestroy() override;
    void onApplicationQuit() override;

private:
    struct Attempt; // one look-up and connect, shared with its thread

    void Connect();
    bool Refused();
    void StartAttempt(bool lookUp, const std::string& address, int port);
    static void RunAttempt(std::shared_ptr<Attempt> attempt, engine::Ref<KorvathNetwork> client);
    // On the main thread: takes the finished attempt's socket and starts the receive thread.
    void FinishAttempt();
    void CancelAttempt();
    void StartReceiving();
    void Send(std::string_view command);
    // Ends the receive thread, sends the quit command when connected, closes the socket.
    void EndConnection();
    void Shutdown();
    void CloseSocket();

    std::thread connectThread_;
    std::shared_ptr<Attempt> attempt_;            // set while the connection is opening
    std::vector<std::string_view> held_;          // commands given while it is opening
    std::shared_ptr<std::atomic<Ending>> ending_; // of the receive thread of the last connection
    bool connected_ = false;                      // a connection was made on selfS
    bool failed_ = false;                         // the last connect failed
    int wakeRead_ = -1;                           // the receive thread waits on it beside the socket
    int wakeWrite_ = -1;                          // a byte here ends the receive thread
};

namespace engine {

template <>
struct Codec<KorvathNetwork::HiddenText> {
    static void read(const Json& v, KorvathNetwork::HiddenText& out, ReadContext& ctx) {
        Codec<std::string>::read(v, out.value, ctx);
    }
    static Json write(const KorvathNetwork::HiddenText&, WriteContext&) { return "(hidden)"; }
    static void copy(KorvathNetwork::HiddenText& destination, const KorvathNetwork::HiddenText& source,
                     CloneContext&) {
        destination = source;
    }
};

} // namespace engine
