// The score-server client against a loopback server: the password exchange, rejection,
// the commands, quitting with "c" before the close, connection and lookup failures,
// closed and reset connections, and what reaches the debug log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/SceneDump.h"
#include "engine/io/SceneLoader.h"
#include "game/Scripts/NetworkKits/KorvathNetwork.h"
#include "tests/game/NetworkKits/LoopbackServer.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;
using Server = test::LoopbackServer;
using namespace std::chrono_literals;

// Has to equal the client's default password, because tests that set none leave that default in
// place while the scripted server waits for this exact text before it goes on.
const std::string kPassword = "lunetgrebwork";

// The usual course of a test is to script a server, make a client for its port, connect, wait for
// a log line or for text at the server, quit, and then compare the whole stream. Waiting for the
// end of the connection before reading the stream matters, since the "c" sent at quit is its last
// byte.
class ScoreServerClient : public test::WorldTest {
protected:
    // Only prepares a client; no connection is made until the test calls ConnectToServer or CS, so
    // settings can still be changed on the returned reference. The world owns the component. It
    // can still be read after Quit, but not after its object is destroyed.
    KorvathNetwork& MakeClient(int port, const std::string& host = "localhost",
                               const std::string& address = "127.0.0.1") {
        // Host, address and port are filled in before the batch ends, so the component is complete
        // by then.
        world().beginBatch();
        auto& c = world().createObject("KorvathNetwork").addComponent<KorvathNetwork>();
        c.serverHostName = host;
        c.serverAddress = address;
        c.serverPort = port;
        world().endBatch();
        return c;
    }

    // The receive thread logs on its own time: wait for its line.
    bool WaitForLog(LogLevel level, const std::string& text, std::chrono::milliseconds timeout = 3000ms) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (log().contains(level, text)) return true;
            std::this_thread::sleep_for(2ms);
        }
        // One last look after the deadline catches a line that arrived during the final 2 ms
        // sleep, or on a slow machine where the loop overslept.
        return log().contains(level, text);
    }

    // The same, for a plain line that is exactly `text`.
    bool WaitForLine(const std::string& text, std::chrono::milliseconds timeout = 3000ms) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (CountExact(LogLevel::Log, text) > 0) return true;
            std::this_thread::sleep_for(2ms);
        }
        return CountExact(LogLevel::Log, text) > 0;
    }

    // The cast is there because log() is reached from a const method. The lines come back in the
    // order they were written, which lets tests compare a whole conversation.
    std::vector<std::string> Plain() const { return const_cast<ScoreServerClient*>(this)->log().texts(LogLevel::Log); }

    // Compares whole lines, so a short text such as "S" is not counted inside a longer line.
    int CountExact(LogLevel level, const std::string& text) {
        const auto lines = log().texts(level);
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    // Searches for a fragment in the lines of every level, which is what a check for a leaked
    // password needs.
    bool LoggedAnywhere(const std::string& fragment) {
        for (const auto& line : log().lines())
            if (line.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    // After this call the tests expect the receive thread to be joined, "c" to have been sent if
    // there was a connection, and selfS to be back at -1.
    void Quit() { world().quit(); }
};

TEST_F(ScoreServerClient, TheSettingsDefaultToTheProductionServer) {
    auto& c = world().createObject("Client").addComponent<KorvathNetwork>();
    EXPECT_EQ(c.serverPort, 52128);
    EXPECT_EQ(c.password.value, "lunetgrebwork");
    EXPECT_EQ(c.acceptanceWord.size(), 4u);
    EXPECT_TRUE(std::all_of(c.acceptanceWord.begin(), c.acceptanceWord.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }));
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, c.serverAddress.c_str(), &parsed), 1) << "a numeric IPv4 address";
    // -1 means that no socket is held. Adding the component records it in self but opens nothing
    // and starts no thread.
    EXPECT_EQ(c.selfS, -1);
    EXPECT_FALSE(c.receiveThread.joinable());
    EXPECT_EQ(KorvathNetwork::self.get(), &c);
}

TEST_F(ScoreServerClient, TheMostRecentClientIsTheOneTheClassOperationsUse) {
    auto& first = world().createObject("First").addComponent<KorvathNetwork>();
    auto& second = world().createObject("Second").addComponent<KorvathNetwork>();
    EXPECT_EQ(KorvathNetwork::self.get(), &second);
    world().destroyImmediate(second.object());
    // Destroying the current client clears self. It does not fall back to the first client,
    // although that one still exists.
    EXPECT_EQ(KorvathNetwork::self.get(), nullptr);
    (void)first;
}

TEST_F(ScoreServerClient, AcceptedPasswordThenCommandsThenQuitInThisOrder) {
    // The pauses keep the sends apart. TCP carries a byte stream, so without them "ok kvok" and
    // "b1" could arrive in one receive and be taken together as the reply to the password. The
    // 1500 bytes show the block size: 1024 in one line, then 476 in the next.
    Server server({Server::Send("hello password?"), Server::ExpectText(kPassword), Server::Send("ok kvok"),
                   Server::Sleep(150), Server::Send("b1"), Server::Sleep(150), Server::Send(std::string(1500, 'x')),
                   Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(client.receiveThread.joinable());
    // The 476-byte rest is the last thing the server sends. Once it is logged the receive thread
    // has nothing more to write, so "send" is sure to come last in the expected list.
    ASSERT_TRUE(WaitForLine(std::string(476, 'x')));

    KorvathNetwork::PostScore();
    client.GetScore();
    // The commands travel in order on one connection, so when GetScore's text has arrived
    // PostScore's has too, and the quit cannot overtake either of them.
    ASSERT_TRUE(server.waitForText("eh8n98"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), kPassword + "zenr16828" + "eh8n98" + "c");
    EXPECT_EQ(client.selfS, -1);
    EXPECT_FALSE(client.receiveThread.joinable());

    // "ok kvok" is missing because the reply to the password is checked but not logged. "S" is the
    // line written when the password goes out. Two commands were sent, yet only one "send" line
    // appears.
    const std::vector<std::string> expected = {"127.0.0.1",        "hello password?", "S", "b1",
                                               std::string(1024, 'x'), std::string(476, 'x'), "send"};
    EXPECT_EQ(Plain(), expected);
    EXPECT_FALSE(LoggedAnywhere(kPassword)) << "the password never reaches the log";
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(ScoreServerClient, APasswordAndWordFromTheSettingsAreUsed) {
    Server server({Server::Send("password:"), Server::ExpectText("opensesameabc"), Server::Send("ok zulu"),
                   Server::Sleep(150), Server::Send("welcome in"), Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    // Changed after the client was made but before it connects, which is early enough for the
    // exchange to use the new values.
    client.password.value = "opensesameabc";
    client.acceptanceWord = "zulu";
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(WaitForLine("welcome in"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    // The doubled "c" at the end is the last letter of this password followed by the "c" of the
    // quit.
    EXPECT_EQ(server.stream(), "opensesameabcc");
}

TEST_F(ScoreServerClient, AGreetingWithoutPasswordEndsTheThreadButCommandsStillGoOut) {
    Server server({Server::Send("welcome"), Server::Sleep(150), Server::Send("late"), Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(WaitForLine("welcome"));
    std::this_thread::sleep_for(400ms); // "late" has arrived by now
    KorvathNetwork::PostScore();
    ASSERT_TRUE(server.waitForText("zenr16828"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    // No password comes before the command, since the greeting did not ask for one. The end of the
    // receive thread leaves the socket open, so PostScore and the quit can still use it.
    EXPECT_EQ(server.stream(), "zenr16828c");
    EXPECT_FALSE(log().contains("late"));
    EXPECT_FALSE(log().contains(LogLevel::Log, "S"));
    (void)client;
}

TEST_F(ScoreServerClient, AReplyWithoutTheAcceptanceWordEndsTheThread) {
    Server server({Server::Send("password please"), Server::ExpectText(kPassword), Server::Send("nope"),
                   Server::Sleep(150), Server::Send("after"), Server::Idle()});
    MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(server.waitForText(kPassword));
    // Long enough for "nope" and, 150 ms later, "after" to arrive. A thread that was still reading
    // would have logged "after" by now.
    std::this_thread::sleep_for(400ms);
    KorvathNetwork::PostScore();
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), kPassword + "zenr16828" + "c") << "no second answer, the commands still arrive";
    EXPECT_FALSE(log().contains("nope")) << "the reply to the password is not logged";
    EXPECT_FALSE(log().contains("after"));
    EXPECT_EQ(CountExact(LogLevel::Log, "S"), 1);
}

// A greeting of 1500 bytes in one write reaches the client as a 1024-byte block and the
// rest; nothing joins the two.
struct LongGreetingCase {
    const char* name;
    std::size_t passwordAt; // where "password" starts
    std::size_t wordAt;     // where "kvok" starts (npos: nowhere)
    // Decided by the first block alone: true only if "password" lies within the first 1024 bytes.
    bool passwordSent;
    // True if the second block, taken as the reply, holds the acceptance word. Only then does the
    // thread go on reading and log what follows.
    bool authenticated;
};

// GoogleTest finds this function by its name and argument type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const LongGreetingCase& c, std::ostream* os) { *os << c.name; }

class LongGreeting : public ScoreServerClient, public ::testing::WithParamInterface<LongGreetingCase> {};

TEST_P(LongGreeting, OnlyTheFirstBlockIsSearchedAndTheNextIsTheReply) {
    const LongGreetingCase& c = GetParam();
    std::string greeting(1500, '.');
    // Eight characters replace eight dots, and four replace four below, so the greeting stays 1500
    // bytes and the split stays at 1024 and 476.
    greeting.replace(c.passwordAt, 8, "password");
    if (c.wordAt != std::string::npos) greeting.replace(c.wordAt, 4, "kvok");
    Server server({Server::Send(greeting), Server::Sleep(300), Server::Send("later"), Server::Idle()});
    MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(WaitForLine(greeting.substr(0, 1024)));
    // The server sends "later" 300 ms after the greeting, so twice that time is enough for it to
    // be logged if the thread is still reading.
    std::this_thread::sleep_for(600ms);
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), c.passwordSent ? kPassword + "c" : std::string("c"));
    EXPECT_EQ(log().contains(LogLevel::Log, "later"), c.authenticated);
    EXPECT_EQ(CountExact(LogLevel::Log, greeting.substr(1024)), 0) << "the rest is a reply or unread, never logged";
}

// In the first case the password at 100 is found, but the 476 bytes taken as the reply hold no
// word, so the thread stops. In the second, 1200 is past the first block and nothing is sent. In
// the third, the word at 1300 is at offset 276 of the second block, so the greeting itself passes
// as the reply and "later" is logged. The last argument builds test names, which must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Blocks, LongGreeting,
                         ::testing::Values(LongGreetingCase{"PasswordInFirstBlockNoWord", 100, std::string::npos, true, false},
                                           LongGreetingCase{"PasswordOnlyAfterTheFirstBlock", 1200, std::string::npos, false, false},
                                           LongGreetingCase{"WordInTheLeftOverGreeting", 100, 1300, true, true}),
                         [](const ::testing::TestParamInfo<LongGreetingCase>& info) { return std::string(info.param.name); });

TEST_F(ScoreServerClient, AGreetingSplitAcrossTwoBlocksIsNotJoined) {
    // The pause makes "pass" a receive of its own. It holds no "password", so the thread ends
    // there and "word" is never read.
    Server server({Server::Send("pass"), Server::Sleep(200), Server::Send("word"), Server::Idle()});
    MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(WaitForLine("pass"));
    std::this_thread::sleep_for(400ms);
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), "c");
    EXPECT_FALSE(log().contains(LogLevel::Log, "word"));
}

TEST_F(ScoreServerClient, AServerThatClosesEndsTheThreadWithOneLineAndNoSpin) {
    Server server({Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Sleep(100),
                   Server::Close()});
    KorvathNetwork& client = MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(WaitForLog(LogLevel::Log, "Score server closed the connection"));
    // A closed connection makes receive return zero at once, every time. A loop that failed to
    // stop on zero would fill these 500 ms with repeated lines, which the count of one rules out.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(CountExact(LogLevel::Log, "Score server closed the connection"), 1);
    const std::size_t linesBefore = log().lines().size();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log().lines().size(), linesBefore) << "nothing more from the thread";

    // Sends on the half-dead socket: an error line at most, never the end of the process.
    KorvathNetwork::PostScore();
    // The first send to a closed peer can still succeed, because the system only learns of the
    // close from the reset that comes back. The pause gives that reset time to arrive, so a later
    // send fails and writes the expected error.
    std::this_thread::sleep_for(50ms);
    KorvathNetwork::PostScore();
    KorvathNetwork::PostScore();
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server: sending failed"));
    Quit();
    EXPECT_EQ(client.selfS, -1);
}

TEST_F(ScoreServerClient, AResetAfterTheExchangeIsAnErrorAndLaterSendsFailQuietly) {
    Server server({Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Sleep(100),
                   Server::Reset()});
    MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(WaitForLog(LogLevel::Error, "Score server: receiving failed"));
    // One send is enough here, unlike after an orderly close: the reset has already been reported
    // to the receive thread, so the socket is known to be dead.
    KorvathNetwork::PostScore();
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server: sending failed"));
    Quit();
}

TEST_F(ScoreServerClient, AResetBeforeTheGreetingSendsNoPassword) {
    Server server({Server::Reset()});
    MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(WaitForLog(LogLevel::Error, "Score server: receiving failed"));
    // "S" is written when the password is sent, so its absence shows that the exchange stopped at
    // the failed receive.
    EXPECT_FALSE(log().contains(LogLevel::Log, "S"));
    Quit();
}

TEST_F(ScoreServerClient, QuitEndsAThreadBlockedInReceiveThenSendsCAndCloses) {
    // The server accepts and then stays silent, so no data or close will wake the receiving
    // thread. The quit itself has to do that before it can join.
    Server server({Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(server.waitForAccepted(1));
    std::this_thread::sleep_for(100ms); // the thread is waiting in receive
    // Taken before the quit, so the one-second limit below covers waking and joining the thread as
    // well as sending "c" and closing.
    const auto quitAt = std::chrono::steady_clock::now();
    Quit();
    EXPECT_FALSE(client.receiveThread.joinable());
    ASSERT_TRUE(server.waitForEof(0, 1000));
    const Server::Connection c = server.connection();
    EXPECT_EQ(c.stream, "c");
    ASSERT_FALSE(c.chunks.empty());
    EXPECT_LE(c.chunks.back().at, c.eofAt) << "\"c\" arrives before the close";
    EXPECT_LT(c.eofAt - quitAt, 1s);
    const std::size_t linesAfterQuit = log().lines().size();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(log().lines().size(), linesAfterQuit) << "the thread writes nothing after the quit";
}

TEST_F(ScoreServerClient, DestroyingTheClientShutsTheConnectionDownToo) {
    Server server({Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(server.waitForText(kPassword));
    // The reference to the client is dead after this line. What follows uses only the server and
    // the static PostScore, which finds self empty.
    world().destroyImmediate(client.object()); // as a scene change would
    ASSERT_TRUE(server.waitForEof(0, 1000));
    EXPECT_EQ(server.stream(), kPassword + "c");
    KorvathNetwork::PostScore(); // no client any more: nothing
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(ScoreServerClient, ARefusedConnectionStartsNoThreadAndLaterSendsFailWithoutASignal) {
    // Nothing listens on this port, so the loopback interface refuses at once and the connect
    // timeout plays no part.
    KorvathNetwork& client = MakeClient(Server::UnusedPort());
    KorvathNetwork::ConnectToServer();
    EXPECT_TRUE(log().contains(LogLevel::Log, "127.0.0.1"));
    EXPECT_TRUE(log().contains(LogLevel::Error, "failed: Connection refused"));
    EXPECT_FALSE(client.receiveThread.joinable());
    // A value of 0 or more therefore does not prove a connection: a failed connect leaves its
    // socket here until the quit closes it or another connect is made.
    EXPECT_GE(client.selfS, 0) << "the socket stays recorded";

    KorvathNetwork::PostScore();
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server: sending failed"));
    const std::size_t errors = log().texts(LogLevel::Error).size();
    Quit();
    // A "c" sent on the unconnected socket would add another "sending failed" line. The unchanged
    // count shows that the quit tells a recorded socket from a connected one.
    EXPECT_EQ(log().texts(LogLevel::Error).size(), errors) << "nothing is sent at quit";
    EXPECT_EQ(client.selfS, -1) << "but the socket is closed";
}

TEST_F(ScoreServerClient, AFailedLookupAttemptsNoConnection) {
    Server server({Server::Idle()});
    // The "invalid" top-level domain is reserved and never resolves. The address and port do lead
    // to a listening server, so only the failed lookup can keep the client from connecting.
    KorvathNetwork& client = MakeClient(server.port(), "name.invalid");
    KorvathNetwork::ConnectToServer();
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server host name.invalid could not be resolved"));
    EXPECT_FALSE(server.waitForAccepted(1, 500));
    EXPECT_EQ(client.selfS, -1);
    // No socket was made, so this command and the quit have nowhere to send.
    KorvathNetwork::PostScore();
    Quit();
    EXPECT_EQ(server.accepted(), 0);
}

TEST_F(ScoreServerClient, ASecondConnectWhileConnectedOnlyWritesALine) {
    Server server({Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(server.waitForAccepted(1));
    const int socket = client.selfS;
    KorvathNetwork::ConnectToServer();
    // CS on the instance meets the same check as the static call, hence two identical lines.
    // Keeping the old descriptor matters, as replacing it would leave the first connection open
    // with nobody to close it.
    client.CS();
    EXPECT_EQ(CountExact(LogLevel::Log, "Already connected to the score server."), 2);
    EXPECT_FALSE(server.waitForAccepted(2, 300));
    EXPECT_EQ(client.selfS, socket);
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), "c");
}

TEST_F(ScoreServerClient, AConnectAfterAFailedOneTriesAgain) {
    KorvathNetwork& client = MakeClient(Server::UnusedPort());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(log().contains(LogLevel::Error, "Connection refused"));
    Server server({Server::Idle()});
    client.serverPort = server.port();
    // The failed attempt has left a socket in selfS, yet this call must not be answered with
    // "Already connected". It connects anew to the port set just above.
    client.CS();
    EXPECT_TRUE(server.waitForAccepted(1));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), "c");
}

TEST_F(ScoreServerClient, ACommandBeforeTheGreetingGoesOutFirst) {
    // The server holds its greeting back until the command has arrived, which fixes the order: the
    // password cannot be sent before PostScore's text. It also shows that commands do not wait for
    // the exchange.
    Server server({Server::ExpectText("zenr16828"), Server::Send("password?"), Server::ExpectText(kPassword),
                   Server::Send("kvok"), Server::Sleep(100), Server::Send("scores"), Server::Idle()});
    MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    KorvathNetwork::PostScore();
    ASSERT_TRUE(WaitForLine("scores"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), "zenr16828" + kPassword + "c");
}

TEST_F(ScoreServerClient, ReceivedTextIsLoggedAsOneSafeLine) {
    // The length of 19 is given so that the closing zero byte is part of the string; built from
    // the literal alone it would end before it.
    const std::string hostile("\xff\xfe\r\n[error] forged\0", 19);
    Server server({Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Sleep(150),
                   Server::Send(hostile), Server::Sleep(150), Server::Send("caf\xc3\xa9 \\ \x1b[31m \xe2\x80\xa8 \xed\xa0\x80"),
                   Server::Sleep(150), Server::Send("end"), Server::Idle()});
    MakeClient(server.port());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(WaitForLine("end"));
    Quit();
    const std::string replacement = "\xef\xbf\xbd";
    const std::vector<std::string> lines = Plain();
    // The six are the address, the greeting, "S" and the three texts sent after the exchange. Each
    // text takes exactly one line, so counting from the end finds them.
    ASSERT_GE(lines.size(), 6u);
    // The two bytes that are not valid UTF-8 become one replacement character each, while the line
    // break and the zero byte become visible escapes. The forged "[error]" therefore stays inside
    // its line.
    EXPECT_EQ(lines[lines.size() - 3], replacement + replacement + "\\r\\n[error] forged\\0");
    // Valid text stays, escapes are unambiguous, line separators and surrogates go.
    EXPECT_EQ(lines[lines.size() - 2],
              "caf\xc3\xa9 \\\\ \\x1B[31m \\u2028 " + replacement + replacement + replacement);
    EXPECT_EQ(lines.back(), "end");
    for (const auto& line : log().lines()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos);
        EXPECT_EQ(line.text.find('\r'), std::string::npos);
        EXPECT_EQ(line.text.find('\0'), std::string::npos);
    }
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(ScoreServerClient, QuitWithoutAConnectionSendsNothing) {
    Server server({Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    Quit();
    EXPECT_FALSE(server.waitForAccepted(1, 200));
    EXPECT_EQ(client.selfS, -1);
    // Making a client and quitting log nothing at all; even the address line appears only when a
    // connect is tried.
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(ScoreServerClient, OperationsWithoutAClientOrASocketDoNothing) {
    // There is no client yet, so this static call must cope with an empty self. It reports that as
    // a plain line, not an error.
    KorvathNetwork::ConnectToServer();
    EXPECT_TRUE(log().contains(LogLevel::Log, "No KorvathNetwork in the scene"));
    KorvathNetwork::PostScore();
    KorvathNetwork& client = world().createObject("Client").addComponent<KorvathNetwork>();
    KorvathNetwork::PostScore();
    client.GetScore();
    EXPECT_FALSE(log().contains(LogLevel::Log, "send")) << "no \"send\" line without a socket";
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(ScoreServerClient, AnAddressThatIsNotNumericIsAnError) {
    // A name, a number above 255 and an empty text each fail to parse. The port is never tried, so
    // its value of 1 does not matter.
    for (const char* address : {"scores.example", "300.1.2.3", ""}) {
        KorvathNetwork& client = MakeClient(1, "localhost", address);
        KorvathNetwork::ConnectToServer();
        EXPECT_TRUE(log().contains(LogLevel::Error, "is not a numeric IPv4 address and port")) << address;
        EXPECT_FALSE(client.receiveThread.joinable());
        // Cleared in each round, so the error from one address cannot satisfy the check for the
        // next.
        log().clear();
        world().destroyImmediate(client.object());
    }
}

TEST_F(ScoreServerClient, AConnectThatHangsIsCutShortByTheTimeout) {
    // A listener whose queue is full drops further connection attempts, so they hang.
    int port = 0;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    // The port was left at zero for the bind, so the system picked a free one; this call reads
    // back which.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because once the queue is full a blocking connect would hang the test
        // itself. The results are ignored: these sockets only have to take up the room and stay
        // open until the end.
        const int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(f, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(f);
    }
    std::this_thread::sleep_for(50ms);

    KorvathNetwork& client = MakeClient(port);
    // Far shorter than the system's own limit for an unanswered connect, so finishing within 2 s
    // shows that the client's timeout ended the attempt.
    client.connectTimeout = 0.3f;
    const auto started = std::chrono::steady_clock::now();
    KorvathNetwork::ConnectToServer();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(log().contains(LogLevel::Error, "timed out after 0.3 s"));
    EXPECT_LT(took, 2s);
    EXPECT_FALSE(client.receiveThread.joinable());
    for (int f : fillers) close(f);
    close(listener);
}

TEST_F(ScoreServerClient, SettingsComeFromTheSceneAndDumpsHideThePassword) {
    // The timeout is a float setting given as a whole number here, and the load must still
    // succeed.
    const std::string scene = R"({"objects": [{"name": "Net", "components": [{"type": "KorvathNetwork",
        "serverHostName": "localhost", "serverAddress": "127.0.0.1", "serverPort": 4000,
        "password": "s3cretvalue12", "acceptanceWord": "abcd", "connectTimeout": 2}]}]})";
    engine::SceneLoadResult result = engine::SceneLoader::loadText(world(), scene, "net.json");
    ASSERT_TRUE(result.ok) << result.error;
    KorvathNetwork* client = KorvathNetwork::self.get();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->serverPort, 4000);
    EXPECT_EQ(client->password.value, "s3cretvalue12");
    EXPECT_EQ(client->acceptanceWord, "abcd");
    const std::string dump = engine::SceneDump::line(world());
    // The dump hides the password but shows the acceptance word, so the check below also proves
    // that the component was dumped and not just left out.
    EXPECT_EQ(dump.find("s3cretvalue12"), std::string::npos);
    EXPECT_NE(dump.find("\"acceptanceWord\":\"abcd\""), std::string::npos);

    engine::Object& copy = world().instantiate(client->object());
    // Copying must not go through the hidden form used for dumps, or the copy would lose its
    // password.
    EXPECT_EQ(copy.getComponent<KorvathNetwork>()->password.value, "s3cretvalue12") << "a copy keeps the value";
}

} // namespace
