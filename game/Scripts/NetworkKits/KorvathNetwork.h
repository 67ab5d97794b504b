#pragma once
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"

// The client of the game's own score server. The connect button opens a TCP connection
// (blocking the main thread, bounded by connectTimeout); a receive thread of its own
// answers the server's greeting with the password and then writes whatever arrives to
// the debug log; the post-score button sends a fixed command on the same socket; at quit
// (or when the object goes) the thread is ended, "c" is sent and the socket closed.
//
// Text goes both ways as UTF-8 without framing. The receive thread holds copies of what
// it needs and no pointer to this object; received text is logged with control
// characters escaped and invalid UTF-8 replaced, and the password is never logged.
class KorvathNetwork : public engine::Behaviour {
public:
    // A text setting that scene dumps do not reveal.
    struct HiddenText {
        std::string value;
    };

    static constexpr std::string_view kPostScoreCommand = "zenr16828";
    static constexpr std::string_view kGetScoreCommand = "eh8n98";
    static constexpr std::string_view kQuitCommand = "c";
    static constexpr std::size_t kBlockSize = 1024;

    // Settings of the client.
    std::string serverHostName = "scores.korvath.example"; // resolved only to log its first address
    std::string serverAddress = "192.0.2.10";              // numeric IPv4, the address connected to
    int serverPort = 52128;
    HiddenText password{"lunetgrebwork"};                  // answers the server's greeting
    std::string acceptanceWord = "kvok";                   // the server's reply to the password holds it
    float connectTimeout = 5.0f;                           // seconds the connect may block the main thread

    int selfS = -1;             // socket of the last connection; -1 before the first
    std::thread receiveThread;  // receive thread of the last connection

    // The most recently created client; the class operations act on it.
    static engine::Ref<KorvathNetwork> self;

    // Looks the host name up (logging the first address), then connects `self` to the
    // server address. Does nothing but a line while a connection exists.
    static void ConnectToServer();
    // The same steps as ConnectToServer, on `self`.
    void CS();
    void ConnectTo(const std::string& address, int port);
    // Body of the receive thread.
    static void ReceiveMessages(int socket, int wakeFd, std::string password, std::string acceptanceWord);
    // Sends the post-score command on `self`'s socket; nothing before a socket exists.
    static void PostScore();
    // Sends the get-score command on this client's socket; nothing before a socket exists.
    void GetScore();

    ~KorvathNetwork() override;

    static void describe(engine::Schema<KorvathNetwork>& s);

protected:
    void onCreate() override;
    void onDestroy() override;
    void onApplicationQuit() override;

private:
    void Connect();
    // Ends the receive thread, sends the quit command when connected, closes the socket.
    void Shutdown();
    void CloseSocket();

    bool connected_ = false;
    int wakeRead_ = -1;  // the receive thread waits on it beside the socket
    int wakeWrite_ = -1; // a byte here ends the receive thread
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
