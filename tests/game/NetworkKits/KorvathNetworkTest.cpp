// The score-server client against a loopback server: the password exchange, rejection,
// the commands, quitting with "c" before the close, connection and look-up failures,
// closed and reset connections, connecting again once a connection is over, look-ups
// and connects that hang while frames go on, and what reaches the debug log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
#include "tests/game/NetworkKits/StalledListener.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;
using Server = test::LoopbackServer;
using Link = KorvathNetwork::Link;
using namespace std::chrono_literals;

// A name look-up that hangs until the test lets it answer (with 127.0.0.1). Opened on
// destruction, so no look-up thread is left waiting.
class HangingLookup {
public:
    ~HangingLookup() { open(); }

    // The lambda copies the shared_ptr, not `this`. A look-up thread can still be inside it after
    // the HangingLookup is gone, and the copy keeps the mutex and condition variable alive for it.
    KorvathNetwork::Resolver resolver() const {
        return [s = state_](const std::string&) {
            std::unique_lock lock(s->mutex);
            // Counted before the wait, so waitForCalls can tell that a look-up has begun while it
            // is still hanging. The wait gives up the mutex, which lets the test thread read the
            // counters meanwhile.
            ++s->calls;
            s->changed.notify_all();
            s->changed.wait(lock, [&] { return s->open; });
            // Counted just before the return: waitForAnswers says the look-up has been let go, not
            // that the client has handled its result.
            ++s->answered;
            s->changed.notify_all();
            return KorvathNetwork::Lookup{true, "127.0.0.1", {}};
        };
    }
    // A latch: nothing sets `open` back to false, so a look-up that starts after this call answers
    // at once, and a second call from the destructor changes nothing.
    void open() {
        {
            std::lock_guard lock(state_->mutex);
            state_->open = true;
        }
        state_->changed.notify_all();
    }
    bool waitForCalls(int n) {
        // `n` counts look-ups since construction, not since the previous wait, and a larger count
        // passes too.
        return WaitFor([&] { return state_->calls >= n; });
    }
    bool waitForAnswers(int n) {
        return WaitFor([&] { return state_->answered >= n; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int calls = 0;
        int answered = 0;
    };
    // Evaluates `pred` with the mutex held, so it may read State directly. Gives up after 10 s and
    // returns what the predicate says then, so a look-up that never starts fails the test rather
    // than hanging it.
    template <typename Pred>
    bool WaitFor(Pred pred) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, 10s, pred);
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Fails at once without asking any name service. Its text ends up at the end of the client's error
// line, as the LookupFailed case expects.
KorvathNetwork::Lookup NoSuchHost(const std::string&) { return {false, {}, "no such host"}; }

// Has to equal the client's built-in default, because most tests leave the setting alone and
// compare the server's stream with this constant. The split test also relies on it being made of
// lower-case letters.
const std::string kPassword = "lunetgrebwork";

class ScoreServerClient : public test::WorldTest {
protected:
    // The settings are written before the batch ends. The reference points at a component owned by
    // the world: tests still read it after Quit(), but it must not be used once its object is
    // destroyed.
    KorvathNetwork& MakeClient(int port, const std::string& host = "localhost",
                               const std::string& address = "127.0.0.1") {
        world().beginBatch();
        auto& c = world().createObject("KorvathNetwork").addComponent<KorvathNetwork>();
        c.serverHostName = host;
        c.serverAddress = address;
        c.serverPort = port;
        world().endBatch();
        return c;
    }

    // Steps frames until `done` holds: the client's connect answers at the start of a frame.
    template <typename Pred>
    bool FramesUntil(Pred done, std::chrono::milliseconds timeout = 10s) {
        // steady_clock, so a change of the system time cannot shorten or stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Steps a frame before the first check, so at least one frame runs even if `done`
            // already holds. `done` is tested ahead of the deadline, so a result that arrives in
            // the last frame still counts.
            frame();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Leaves the look-up, connect and server threads time to run; the loop would otherwise
            // spin through frames.
            std::this_thread::sleep_for(1ms);
        }
    }
    // Until the connect under way has its answer.
    bool Settled(const KorvathNetwork& c) {
        // True for a failed connect as well, since that leaves Link::Over. Tests that need a
        // working connection use Connect() or ask the server whether it accepted one.
        return FramesUntil([&] { return c.link() != Link::Opening; });
    }
    // Presses connect and waits for the answer; true when a connection was made.
    bool Connect(const KorvathNetwork& c) {
        // A static call that acts on KorvathNetwork::self, so `c` has to be the most recently
        // created client; otherwise the wait would watch the wrong one.
        KorvathNetwork::ConnectToServer();
        // A std::thread stays joinable after its function has returned, until it is joined. A
        // connection that the server rejects or closes at once therefore still counts as made.
        return Settled(c) && c.receiveThread.joinable();
    }

    // The receive thread logs on its own time: wait for its line.
    bool WaitForLog(LogLevel level, const std::string& text, std::chrono::milliseconds timeout = 10s) {
        // Polls without stepping frames, so it suits lines from the receive thread. A line that is
        // written during a frame has to be awaited with FramesUntil or Settled.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (log().contains(level, text)) return true;
            std::this_thread::sleep_for(2ms);
        }
        // One more look after the deadline catches a line that was written during the last sleep.
        return log().contains(level, text);
    }

    // The same, for a plain line that is exactly `text`.
    bool WaitForLine(const std::string& text, std::chrono::milliseconds timeout = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // Equality with the whole line matters where blocks are told apart: a run of 476 'x'
            // is also found inside the 1024-byte line, which a search for a fragment would accept
            // too early.
            if (CountExact(LogLevel::Log, text) > 0) return true;
            std::this_thread::sleep_for(2ms);
        }
        return CountExact(LogLevel::Log, text) > 0;
    }

    // Returns the plain lines in log order. Tests compare the list as a whole, so an extra, absent
    // or reordered line fails them.
    std::vector<std::string> Plain() const { return const_cast<ScoreServerClient*>(this)->log().texts(LogLevel::Log); }

    int CountExact(LogLevel level, const std::string& text) {
        const auto lines = log().texts(level);
        // Compares whole lines, so counting "S" does not pick up "Score server closed the
        // connection".
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    // Looks through lines of every level, because a password in an error line would be as bad as
    // one in a plain line.
    bool LoggedAnywhere(const std::string& fragment) {
        for (const auto& line : log().lines())
            if (line.text.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Tests look at the client directly after this call, so they rely on the shutdown being
    // finished when it returns: thread joined, socket closed and selfS at -1.
    void Quit() { world().quit(); }
};

TEST_F(ScoreServerClient, TheSettingsDefaultToTheProductionServer) {
    auto& c = world().createObject("Client").addComponent<KorvathNetwork>();
    EXPECT_EQ(c.serverPort, 52128);
    EXPECT_EQ(c.password.value, "lunetgrebwork");
    // Checks the form of the word, four lower-case letters, which is what the scripted replies in
    // the other tests supply.
    EXPECT_EQ(c.acceptanceWord.size(), 4u);
    EXPECT_TRUE(std::all_of(c.acceptanceWord.begin(), c.acceptanceWord.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }));
    in_addr parsed{};
    // inet_pton returns 1 for a well-formed dotted address and 0 for anything else, a host name
    // included.
    EXPECT_EQ(inet_pton(AF_INET, c.serverAddress.c_str(), &parsed), 1) << "a numeric IPv4 address";
    EXPECT_EQ(c.selfS, -1);
    EXPECT_FALSE(c.receiveThread.joinable());
    EXPECT_EQ(c.link(), Link::None);
    EXPECT_EQ(KorvathNetwork::self.get(), &c);
}

TEST_F(ScoreServerClient, TheMostRecentClientIsTheOneTheClassOperationsUse) {
    auto& first = world().createObject("First").addComponent<KorvathNetwork>();
    auto& second = world().createObject("Second").addComponent<KorvathNetwork>();
    EXPECT_EQ(KorvathNetwork::self.get(), &second);
    world().destroyImmediate(second.object());
    // Destroying the current client leaves `self` null and does not fall back to `first`, although
    // that one still exists. The static operations then find no client.
    EXPECT_EQ(KorvathNetwork::self.get(), nullptr);
    (void)first;
}

TEST_F(ScoreServerClient, AcceptedPasswordThenCommandsThenQuitInThisOrder) {
    // The pauses keep the server's writes apart. TCP has no message borders, so without them "b1"
    // could arrive in the same block as the reply or the run of 'x' and the expected lines would
    // differ.
    Server server({Server::Send("hello password?"), Server::ExpectText(kPassword), Server::Send("ok kvok"),
                   Server::Sleep(150), Server::Send("b1"), Server::Sleep(150), Server::Send(std::string(1500, 'x')),
                   Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    // 1500 bytes arrive as 1024 and 476. Waiting for the second line means the receive thread has
    // written all its lines, so the "send" line that follows is sure to be last.
    ASSERT_TRUE(WaitForLine(std::string(476, 'x')));

    KorvathNetwork::PostScore();
    client.GetScore();
    ASSERT_TRUE(server.waitForText("eh8n98"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    // One stream shows the whole order: password, the command from PostScore, the command from
    // GetScore, then the "c" of the quit.
    EXPECT_EQ(server.stream(), kPassword + "zenr16828" + "eh8n98" + "c");
    EXPECT_EQ(client.selfS, -1);
    EXPECT_FALSE(client.receiveThread.joinable());

    // The reply that holds the acceptance word has no line here: the log goes from "S" straight to
    // the first text after the exchange. The two commands together give a single "send".
    const std::vector<std::string> expected = {"127.0.0.1", "hello password?", "S", "b1",
                                               std::string(1024, 'x'), std::string(476, 'x'), "send"};
    EXPECT_EQ(Plain(), expected);
    EXPECT_FALSE(LoggedAnywhere(kPassword)) << "the password never reaches the log";
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(ScoreServerClient, APasswordAndWordFromTheSettingsAreUsed) {
    Server server({Server::Send("password:"), Server::ExpectText("opensesameabc"), Server::Send("ok zulu"),
                   Server::Sleep(150), Server::Send("welcome in"), Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    // Changed after the component was set up and before the connect, so the values in force at the
    // connect have to be the ones used.
    client.password.value = "opensesameabc";
    client.acceptanceWord = "zulu";
    ASSERT_TRUE(Connect(client));
    // Text after the exchange is logged once the word was accepted, so this line proves that
    // "zulu" was recognised in place of the default.
    ASSERT_TRUE(WaitForLine("welcome in"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    // The doubled letter at the end is the last letter of the password followed by the "c" sent at
    // quit.
    EXPECT_EQ(server.stream(), "opensesameabcc");
}

TEST_F(ScoreServerClient, AGreetingWithoutPasswordEndsTheThreadButCommandsStillGoOut) {
    Server server({Server::Send("welcome"), Server::Sleep(150), Server::Send("late"), Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(WaitForLine("welcome"));
    std::this_thread::sleep_for(400ms); // "late" has arrived by now
    // The receive thread has ended, but the socket is still open and sending does not depend on
    // the thread.
    KorvathNetwork::PostScore();
    ASSERT_TRUE(server.waitForText("zenr16828"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), "zenr16828c");
    EXPECT_FALSE(log().contains("late"));
    // contains() matches fragments, so this also rules out the "Score server closed the
    // connection" line: the thread stopped because of the greeting, not because the server closed.
    EXPECT_FALSE(log().contains(LogLevel::Log, "S"));
    (void)client;
}

TEST_F(ScoreServerClient, AReplyWithoutTheAcceptanceWordEndsTheThread) {
    Server server({Server::Send("password please"), Server::ExpectText(kPassword), Server::Send("nope"),
                   Server::Sleep(150), Server::Send("after"), Server::Idle()});
    const KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(server.waitForText(kPassword));
    // Longer than the server's 150 ms pause, so "after" has reached the socket and would be in the
    // log if the thread were still reading.
    std::this_thread::sleep_for(400ms);
    KorvathNetwork::PostScore();
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), kPassword + "zenr16828" + "c") << "no second answer, the commands still arrive";
    EXPECT_FALSE(log().contains("nope")) << "the reply to the password is not logged";
    EXPECT_FALSE(log().contains("after"));
    // "S" goes with sending the password, not with being accepted: it is there once although the
    // reply was a rejection.
    EXPECT_EQ(CountExact(LogLevel::Log, "S"), 1);
}

// A greeting of 1500 bytes in one write reaches the client as a 1024-byte block and the
// rest; nothing joins the two.
struct LongGreetingCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique within the suite.
    const char* name;
    // Must keep all eight letters on one side of byte 1024. At 100 they fill bytes 100 to 107 of
    // the first block; at 1200 they lie in the second.
    std::size_t passwordAt; // where "password" starts
    std::size_t wordAt;     // where "kvok" starts (npos: nowhere)
    bool passwordSent;
    // Whether the client goes on reading and logging after the exchange, seen by "later" turning
    // up in the log.
    bool authenticated;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const LongGreetingCase& c, std::ostream* os) { *os << c.name; }

class LongGreeting : public ScoreServerClient, public ::testing::WithParamInterface<LongGreetingCase> {};

TEST_P(LongGreeting, OnlyTheFirstBlockIsSearchedAndTheNextIsTheReply) {
    const LongGreetingCase& c = GetParam();
    // Dots cannot form either word by accident. The replacements below swap 8 characters for 8 and
    // 4 for 4, so the length stays 1500 and the border between the blocks stays at 1024.
    std::string greeting(1500, '.');
    greeting.replace(c.passwordAt, 8, "password");
    if (c.wordAt != std::string::npos) greeting.replace(c.wordAt, 4, "kvok");
    Server server({Server::Send(greeting), Server::Sleep(300), Server::Send("later"), Server::Idle()});
    const KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(WaitForLine(greeting.substr(0, 1024)));
    // Must outlast the server's 300 ms pause. The test cannot wait for "later" itself, since two
    // of the three cases expect it never to be logged.
    std::this_thread::sleep_for(600ms);
    Quit();
    ASSERT_TRUE(server.waitForEof());
    // With "password" at 1200 the first block holds no prompt, so the thread stops and the server
    // gets just the "c". At 100 the password goes out, whatever the second block says.
    EXPECT_EQ(server.stream(), c.passwordSent ? kPassword + "c" : std::string("c"));
    EXPECT_EQ(log().contains(LogLevel::Log, "later"), c.authenticated);
    // The rest is the 476 bytes from 1024 on. They are either taken as the reply, which is not
    // logged, or left unread when the thread has already stopped.
    EXPECT_EQ(CountExact(LogLevel::Log, greeting.substr(1024)), 0) << "the rest is a reply or unread, never logged";
}

// In the third case the word at 1300 is byte 276 of the second block. That block is read as the
// reply to the password, so the leftover greeting itself completes the exchange.
INSTANTIATE_TEST_SUITE_P(Blocks, LongGreeting,
                         ::testing::Values(LongGreetingCase{"PasswordInFirstBlockNoWord", 100, std::string::npos, true, false},
                                           LongGreetingCase{"PasswordOnlyAfterTheFirstBlock", 1200, std::string::npos, false, false},
                                           LongGreetingCase{"WordInTheLeftOverGreeting", 100, 1300, true, true}),
                         [](const ::testing::TestParamInfo<LongGreetingCase>& info) { return std::string(info.param.name); });

TEST_F(ScoreServerClient, AGreetingSplitAcrossTwoBlocksIsNotJoined) {
    // The 200 ms pause makes two blocks of "pass" and "word". The first is judged alone, holds no
    // prompt and ends the thread, so no password is sent.
    Server server({Server::Send("pass"), Server::Sleep(200), Server::Send("word"), Server::Idle()});
    const KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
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
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(WaitForLog(LogLevel::Log, "Score server closed the connection"));
    // A loop around a receive that keeps returning 0 would fill the log within this time; the
    // count below must still be 1.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(CountExact(LogLevel::Log, "Score server closed the connection"), 1);
    const std::size_t linesBefore = log().lines().size();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log().lines().size(), linesBefore) << "nothing more from the thread";

    // Sends on the half-dead socket: an error line at most, never the end of the process.
    KorvathNetwork::PostScore();
    // The first send after the peer has closed can succeed, because the kernel just queues the
    // bytes. The peer then answers with a reset, and this pause lets it arrive so that a later
    // send fails.
    std::this_thread::sleep_for(50ms);
    KorvathNetwork::PostScore();
    KorvathNetwork::PostScore();
    // Reaching this line is part of the test: writing to a broken connection raises SIGPIPE unless
    // that is suppressed, and its default action ends the process.
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server: sending failed"));
    Quit();
    EXPECT_EQ(client.selfS, -1);
}

TEST_F(ScoreServerClient, AResetAfterTheExchangeIsAnErrorAndLaterSendsFailQuietly) {
    Server server({Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Sleep(100),
                   Server::Reset()});
    const KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(WaitForLog(LogLevel::Error, "Score server: receiving failed"));
    // One send is enough here, unlike after an orderly close: the reset has already arrived, so
    // the very first send fails. It runs on this thread, so its error line is there on return.
    KorvathNetwork::PostScore();
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server: sending failed"));
    Quit();
}

TEST_F(ScoreServerClient, AResetBeforeTheGreetingSendsNoPassword) {
    Server server({Server::Reset()});
    const KorvathNetwork& client = MakeClient(server.port());
    // The reset can beat the connect's own check of the socket, and then the connect fails
    // instead of the first receive: either way the client says so and sends nothing.
    const bool connected = Connect(client);
    ASSERT_TRUE(WaitForLog(LogLevel::Error, connected ? "Score server: receiving failed" : "Score server: connecting to"));
    // No "S" line means the client never got as far as sending the password.
    EXPECT_FALSE(log().contains(LogLevel::Log, "S"));
    Quit();
}

TEST_F(ScoreServerClient, QuitEndsAThreadBlockedInReceiveThenSendsCAndCloses) {
    Server server({Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    // The kernel completes a connect before the server's accept returns, so a connected client
    // does not yet prove that the server has its connection.
    ASSERT_TRUE(server.waitForAccepted(1));
    std::this_thread::sleep_for(100ms); // the thread is waiting in receive
    const auto quitAt = std::chrono::steady_clock::now();
    Quit();
    EXPECT_FALSE(client.receiveThread.joinable());
    // Connection 0, with at most 1000 ms to wait: the end of the stream has to come promptly, not
    // through some longer timeout.
    ASSERT_TRUE(server.waitForEof(0, 1000));
    const Server::Connection c = server.connection();
    EXPECT_EQ(c.stream, "c");
    ASSERT_FALSE(c.chunks.empty());
    // Compares arrival times at the server. If the socket were closed before the "c" was sent, the
    // stream would end without it.
    EXPECT_LE(c.chunks.back().at, c.eofAt) << "\"c\" arrives before the close";
    EXPECT_LT(c.eofAt - quitAt, 1s);
    const std::size_t linesAfterQuit = log().lines().size();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(log().lines().size(), linesAfterQuit) << "the thread writes nothing after the quit";
}

TEST_F(ScoreServerClient, DestroyingTheClientShutsTheConnectionDownToo) {
    Server server({Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(server.waitForText(kPassword));
    // `client` dangles from here on, so the rest of the test looks at the server and the log and
    // does not touch it.
    world().destroyImmediate(client.object()); // as a scene change would
    ASSERT_TRUE(server.waitForEof(0, 1000));
    EXPECT_EQ(server.stream(), kPassword + "c");
    // The static call finds `self` null and returns without a send, which the empty error list
    // below confirms.
    KorvathNetwork::PostScore(); // no client any more: nothing
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(ScoreServerClient, ARefusedConnectionStartsNoThreadAndLaterSendsFailWithoutASignal) {
    // Nothing listens on this port, so the loopback answers at once with a refusal and the connect
    // fails without any timeout.
    KorvathNetwork& client = MakeClient(Server::UnusedPort());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(Settled(client));
    EXPECT_EQ(client.link(), Link::Over);
    // The address line is written for a failed connect too, so it is no sign of success.
    EXPECT_TRUE(log().contains(LogLevel::Log, "127.0.0.1"));
    EXPECT_TRUE(log().contains(LogLevel::Error, "failed: Connection refused"));
    EXPECT_FALSE(client.receiveThread.joinable());
    EXPECT_GE(client.selfS, 0) << "the socket stays recorded";

    // The recorded socket was never connected, so the send is tried and fails with an error line.
    KorvathNetwork::PostScore();
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server: sending failed"));
    // The count is taken after the failed PostScore, so that its error is not mistaken for one
    // from the quit.
    const std::size_t errors = log().texts(LogLevel::Error).size();
    Quit();
    EXPECT_EQ(log().texts(LogLevel::Error).size(), errors) << "nothing is sent at quit";
    EXPECT_EQ(client.selfS, -1) << "but the socket is closed";
}

TEST_F(ScoreServerClient, AFailedLookupAttemptsNoConnection) {
    Server server({Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port(), "name.invalid");
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(Settled(client));
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server host name.invalid could not be resolved"));
    EXPECT_FALSE(server.waitForAccepted(1, 500));
    // No socket is recorded when the look-up fails, in contrast to a refused connect, which keeps
    // one until the quit.
    EXPECT_EQ(client.selfS, -1);
    KorvathNetwork::PostScore();
    Quit();
    EXPECT_EQ(server.accepted(), 0);
}

TEST_F(ScoreServerClient, ASecondConnectWhileConnectedOnlyWritesALine) {
    Server server({Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(server.waitForAccepted(1));
    const int socket = client.selfS;
    KorvathNetwork::ConnectToServer();
    client.CS();
    // Both calls above write the line, hence 2.
    EXPECT_EQ(CountExact(LogLevel::Log, "Already connected to the score server."), 2);
    EXPECT_FALSE(server.waitForAccepted(2, 300));
    // The same descriptor as before: the calls neither replaced nor closed the working connection.
    EXPECT_EQ(client.selfS, socket);
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), "c");
}

TEST_F(ScoreServerClient, AConnectAfterAFailedOneTriesAgain) {
    KorvathNetwork& client = MakeClient(Server::UnusedPort());
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(Settled(client));
    ASSERT_TRUE(log().contains(LogLevel::Error, "Connection refused"));
    Server server({Server::Idle()});
    // The failed attempt used the old port. Changing the setting between attempts works because it
    // is read again for the new connect.
    client.serverPort = server.port();
    client.CS();
    ASSERT_TRUE(Settled(client));
    // Settled() would be true after a second failure as well, so the accepted connection is the
    // actual proof.
    EXPECT_TRUE(server.waitForAccepted(1));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), "c");
}

TEST_F(ScoreServerClient, ACommandBeforeTheGreetingGoesOutFirst) {
    // The server holds its greeting back until the command has arrived. That forces the order, and
    // shows that commands do not wait for the password exchange.
    Server server({Server::ExpectText("zenr16828"), Server::Send("password?"), Server::ExpectText(kPassword),
                   Server::Send("kvok"), Server::Sleep(100), Server::Send("scores"), Server::Idle()});
    const KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    KorvathNetwork::PostScore();
    ASSERT_TRUE(WaitForLine("scores"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), "zenr16828" + kPassword + "c");
}

TEST_F(ScoreServerClient, ReceivedTextIsLoggedAsOneSafeLine) {
    // The length is given because the text ends in a NUL, which a plain conversion from the
    // literal would drop: 4 bytes before the bracket, 14 of text and the NUL make 19.
    const std::string hostile("\xff\xfe\r\n[error] forged\0", 19);
    Server server({Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Sleep(150),
                   Server::Send(hostile), Server::Sleep(150), Server::Send("caf\xc3\xa9 \\ \x1b[31m \xe2\x80\xa8 \xed\xa0\x80"),
                   Server::Sleep(150), Server::Send("end"), Server::Idle()});
    const KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(WaitForLine("end"));
    Quit();
    // U+FFFD, the replacement character, in UTF-8.
    const std::string replacement = "\xef\xbf\xbd";
    const std::vector<std::string> lines = Plain();
    // Address, greeting, "S" and the three received texts make six. The check also keeps the
    // indexing from the end within the list.
    ASSERT_GE(lines.size(), 6u);
    // Each of the two invalid bytes becomes one replacement. The line break and the NUL become
    // visible escapes, so the forged text cannot begin a log line of its own.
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
    // Even the address line is absent: setting up a client and quitting writes nothing by itself.
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(ScoreServerClient, OperationsWithoutAClientOrASocketDoNothing) {
    KorvathNetwork::ConnectToServer();
    // The one operation that speaks up without a client; PostScore below returns silently.
    EXPECT_TRUE(log().contains(LogLevel::Log, "No KorvathNetwork in the scene"));
    KorvathNetwork::PostScore();
    KorvathNetwork& client = world().createObject("Client").addComponent<KorvathNetwork>();
    KorvathNetwork::PostScore();
    client.GetScore();
    EXPECT_FALSE(log().contains(LogLevel::Log, "send")) << "no \"send\" line without a socket";
    // A client that never connected has no socket, so its commands are dropped without an error.
    // This differs from a refused connect, where the send is tried and fails.
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(ScoreServerClient, AnAddressThatIsNotNumericIsAnError) {
    // A host name, a dotted address with a part above 255, and an empty string.
    for (const char* address : {"scores.example", "300.1.2.3", ""}) {
        KorvathNetwork& client = MakeClient(1, "localhost", address);
        KorvathNetwork::ConnectToServer();
        ASSERT_TRUE(Settled(client));
        EXPECT_TRUE(log().contains(LogLevel::Error, "is not a numeric IPv4 address and port")) << address;
        EXPECT_FALSE(client.receiveThread.joinable());
        // Without this the next pass could find the error line of the previous address and pass
        // wrongly.
        log().clear();
        world().destroyImmediate(client.object());
    }
}

TEST_F(ScoreServerClient, AConnectThatHangsIsCutShortByTheTimeoutWhileFramesGoOn) {
    test::StalledListener listener;
    KorvathNetwork& client = MakeClient(listener.port());
    client.connectTimeout = 0.3f;
    KorvathNetwork::ConnectToServer();
    // Checked before any frame has run, so ConnectToServer itself must have returned without
    // waiting.
    EXPECT_EQ(client.link(), Link::Opening) << "the connect does not hold the frame";
    int framesWhileOpening = 0;
    ASSERT_TRUE(FramesUntil([&] {
        // Counts the frames that ended with the connect still under way; at least one shows that
        // frames and connect run side by side.
        if (client.link() == Link::Opening) ++framesWhileOpening;
        return client.link() != Link::Opening;
    }));
    EXPECT_GT(framesWhileOpening, 0);
    EXPECT_EQ(client.link(), Link::Over);
    // The line names address and port, and prints the timeout as 0.3, so the text depends on the
    // value set above.
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server: connecting to 127.0.0.1:" +
                                                    std::to_string(listener.port()) + " timed out after 0.3 s."));
    EXPECT_FALSE(client.receiveThread.joinable());
}

TEST_F(ScoreServerClient, SettingsComeFromTheSceneAndDumpsHideThePassword) {
    const std::string scene = R"({"objects": [{"name": "Net", "components": [{"type": "KorvathNetwork",
        "serverHostName": "localhost", "serverAddress": "127.0.0.1", "serverPort": 4000,
        "password": "s3cretvalue12", "acceptanceWord": "abcd", "connectTimeout": 2}]}]})";
    engine::SceneLoadResult result = engine::SceneLoader::loadText(world(), scene, "net.json");
    ASSERT_TRUE(result.ok) << result.error;
    // The loader hands back no reference to the component, so the test finds it through `self`.
    KorvathNetwork* client = KorvathNetwork::self.get();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->serverPort, 4000);
    EXPECT_EQ(client->password.value, "s3cretvalue12");
    EXPECT_EQ(client->acceptanceWord, "abcd");
    const std::string dump = engine::SceneDump::line(world());
    EXPECT_EQ(dump.find("s3cretvalue12"), std::string::npos);
    // Shows that the dump covers this component at all; the search for the password above would
    // also find nothing in an empty dump.
    EXPECT_NE(dump.find("\"acceptanceWord\":\"abcd\""), std::string::npos);

    engine::Object& copy = world().instantiate(client->object());
    // The password is hidden from the dump alone. A copy of the object has to carry the real
    // value, or it could not log in.
    EXPECT_EQ(copy.getComponent<KorvathNetwork>()->password.value, "s3cretvalue12") << "a copy keeps the value";
}

// ---------------------------------------------------------------- connecting again

// Each way the server ends a connection; the same script plays on both connections.
struct EndingCase {
    const char* name;
    // The server plays it from the start for each connection, so both must end in the same way.
    std::vector<Server::Action> script;
    // Kept apart from `second` because the two connections are closed by different steps: the
    // first by the new connect, the second by the quit.
    std::string first;  // what the first connection received in all
    std::string second; // what the second one received, up to the quit
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ConnectionEnd : public ScoreServerClient, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ConnectionEnd, AConnectOnceItIsOverOpensANewConnection) {
    const EndingCase& c = GetParam();
    Server server(c.script);
    const KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    // The server's ending is noticed while frames run, so this waits for Link::Over. A connect
    // made before that would be answered with "Already connected".
    ASSERT_TRUE(FramesUntil([&] { return client.link() == Link::Over; }));

    ASSERT_TRUE(Connect(client)) << "a new socket and a new receive thread";
    ASSERT_TRUE(server.waitForAccepted(2));
    // An ended link must not count as a connection, or the client could never reach the server
    // again.
    EXPECT_FALSE(log().contains("Already connected"));
    ASSERT_TRUE(FramesUntil([&] { return client.link() == Link::Over; })) << "the second one ends the same way";
    Quit();
    // Waits until the server is through with both connections, since their streams are compared in
    // full below.
    ASSERT_TRUE(server.waitForDone(0));
    ASSERT_TRUE(server.waitForDone(1));
    EXPECT_EQ(server.accepted(), 2);
    EXPECT_EQ(server.stream(0), c.first);
    EXPECT_EQ(server.stream(1), c.second);
    EXPECT_FALSE(log().contains(LogLevel::Error, "sending failed")) << "no \"c\" to a connection that was reset";
}

// The first two cases expect the password without a "c", because the server ended the connection
// itself. The last two leave it open, so each stream ends in the "c" sent at the close.
INSTANTIATE_TEST_SUITE_P(
    Ways, ConnectionEnd,
    ::testing::Values(
        EndingCase{"ClosedByTheServer",
                   {Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Sleep(100),
                    Server::Close()},
                   kPassword,
                   kPassword},
        EndingCase{"ResetByTheServer",
                   {Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Sleep(100),
                    Server::Reset()},
                   kPassword,
                   kPassword},
        // A rejected connection is still open: it gets its "c" before it is closed.
        EndingCase{"GreetingWithoutPassword", {Server::Send("welcome"), Server::Idle()}, "c", "c"},
        EndingCase{"PasswordRejected",
                   {Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("nope"), Server::Idle()},
                   kPassword + "c",
                   kPassword + "c"}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Each way a connect fails; the next connect reaches the server.
enum class Failure { Refused,
                     // The connect is started but its handshake never completes, so the client's
                     // own timeout has to end it.
                     TimedOut,
                     LookupFailed,
                     // The look-up hangs past the timeout, and its thread is still waiting when
                     // the next connect begins.
                     LookupTimedOut };

struct FailureCase {
    const char* name;
    Failure failure;
    // A fragment of the error line, which tells the four failures apart.
    std::string error;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedConnect : public ScoreServerClient, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedConnect, TheNextConnectTriesAgain) {
    const FailureCase& c = GetParam();
    Server server({Server::Send("password?"), Server::ExpectText(kPassword), Server::Send("kvok"), Server::Idle()});
    // Both helpers exist in each case although at most one is used. On leaving the test, `hanging`
    // lets a stuck look-up thread go.
    test::StalledListener stalled;
    HangingLookup hanging;
    KorvathNetwork& client = MakeClient(server.port());
    client.connectTimeout = 0.3f;
    // Spoils one setting per case and leaves the rest good, so the failure can come from nothing
    // else.
    switch (c.failure) {
    case Failure::Refused: client.serverPort = Server::UnusedPort(); break;
    case Failure::TimedOut: client.serverPort = stalled.port(); break;
    case Failure::LookupFailed: client.resolver = NoSuchHost; break;
    case Failure::LookupTimedOut: client.resolver = hanging.resolver(); break;
    }
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(Settled(client));
    EXPECT_EQ(client.link(), Link::Over);
    EXPECT_TRUE(log().contains(LogLevel::Error, c.error)) << c.error;
    EXPECT_FALSE(client.receiveThread.joinable());

    // Puts back whatever the case spoiled. The timeout goes up to 30 s so that a slow machine does
    // not turn the second attempt into another timeout.
    client.serverPort = server.port();
    client.resolver = &KorvathNetwork::LookUp;
    client.connectTimeout = 30.0f;
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(server.waitForText(kPassword));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    // One accepted connection: the failed attempt never reached this server, not even late.
    EXPECT_EQ(server.accepted(), 1);
    EXPECT_EQ(server.stream(), kPassword + "c");
}

// The "0.3 s." in two of the texts comes from the connectTimeout set in the test body; change them
// together.
INSTANTIATE_TEST_SUITE_P(
    Ways, FailedConnect,
    ::testing::Values(FailureCase{"Refused", Failure::Refused, "failed: Connection refused"},
                      FailureCase{"TimedOut", Failure::TimedOut, "timed out after 0.3 s."},
                      FailureCase{"LookupFailed", Failure::LookupFailed,
                                  "Score server host localhost could not be resolved: no such host"},
                      FailureCase{"LookupTimedOut", Failure::LookupTimedOut,
                                  "Score server host localhost could not be resolved: timed out after 0.3 s."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(ScoreServerClient, WhileOpeningAConnectIsRefusedAndCommandsWaitForTheConnection) {
    Server server({Server::ExpectText("eh8n98"), Server::Send("password?"), Server::ExpectText(kPassword),
                   Server::Send("kvok"), Server::Idle()});
    HangingLookup lookup;
    KorvathNetwork& client = MakeClient(server.port());
    client.resolver = lookup.resolver();
    KorvathNetwork::ConnectToServer();
    // The look-up has really begun, so the calls below meet a connect under way and not one about
    // to start.
    ASSERT_TRUE(lookup.waitForCalls(1));
    frames(3);
    ASSERT_EQ(client.link(), Link::Opening);
    KorvathNetwork::ConnectToServer();
    client.CS();
    KorvathNetwork::PostScore();
    client.GetScore();
    // No socket yet, so neither command can have been sent; they have to be kept until the
    // connection is open.
    EXPECT_EQ(client.selfS, -1);

    lookup.open();
    ASSERT_TRUE(Settled(client));
    ASSERT_TRUE(WaitForLine("S"));
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.accepted(), 1) << "one look-up, one connection";
    // The kept commands go out in the order of the calls, ahead of the password, because the
    // server greets only after it has seen the second one.
    EXPECT_EQ(server.stream(), "zenr16828eh8n98" + kPassword + "c") << "the commands went out once it was open";
    // The refusals come first, as they are written at once. "send" follows the address line, so it
    // marks the moment the commands go out and not the calls.
    const std::vector<std::string> expected = {"Already connected to the score server.",
                                               "Already connected to the score server.", "127.0.0.1", "send",
                                               "password?", "S"};
    EXPECT_EQ(Plain(), expected);
}

// ---------------------------------------------------------------- never blocking the frame

TEST_F(ScoreServerClient, ATimedOutConnectClosesItsSocketAtOnceAndNothingIsSentOnIt) {
    test::StalledListener listener;
    KorvathNetwork& client = MakeClient(listener.port());
    client.connectTimeout = 0.3f;
    KorvathNetwork::ConnectToServer();
    KorvathNetwork::PostScore(); // waits for a connection that never comes
    ASSERT_TRUE(Settled(client));
    ASSERT_TRUE(log().contains(LogLevel::Error, "timed out after 0.3 s."));
    // A timed-out connect gives up its socket, while a refused one keeps it recorded. That is why
    // the commands below write no "sending failed".
    EXPECT_EQ(client.selfS, -1);
    EXPECT_EQ(listener.pendingConnects(), 0) << "its handshake can never finish later";

    KorvathNetwork::PostScore();
    client.GetScore();
    Quit();
    // Covers the command kept during the connect as well as the two after it: the first was
    // dropped with the failed attempt.
    EXPECT_EQ(CountExact(LogLevel::Log, "send"), 0);
    EXPECT_FALSE(log().contains(LogLevel::Error, "sending failed")) << "no send was even tried";
}

TEST_F(ScoreServerClient, QuitDuringAHangingConnectIsPromptAndLeavesNothing) {
    test::StalledListener listener;
    KorvathNetwork& client = MakeClient(listener.port());
    // Far longer than the test, so the connect cannot end through its timeout and the quit has to
    // be what stops it.
    client.connectTimeout = 600.0f;
    KorvathNetwork::ConnectToServer();
    // Waits until the handshake is really pending, so the quit meets a connect in progress and the
    // 0 checked later means something.
    ASSERT_TRUE(FramesUntil([&] { return listener.pendingConnects() == 1; }));
    frames(10);
    EXPECT_EQ(client.link(), Link::Opening) << "frames go on while the connect hangs";
    KorvathNetwork::PostScore();

    const auto quitAt = std::chrono::steady_clock::now();
    Quit();
    EXPECT_LT(std::chrono::steady_clock::now() - quitAt, 1s);
    // None and not Over: the quit abandons the attempt, it does not record a failed one.
    EXPECT_EQ(client.link(), Link::None);
    EXPECT_EQ(listener.pendingConnects(), 0) << "the socket is closed";
    // A frame is where a connect's answer is taken up, so one more gives a leftover result its
    // chance to show. Even the address line must be absent.
    frame();
    EXPECT_TRUE(log().lines().empty()) << "an abandoned connect writes nothing";
}

TEST_F(ScoreServerClient, QuitDuringAHangingLookupIsPromptAndLeavesNothing) {
    Server server({Server::Idle()});
    HangingLookup lookup;
    KorvathNetwork& client = MakeClient(server.port());
    client.resolver = lookup.resolver();
    client.connectTimeout = 600.0f;
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(lookup.waitForCalls(1));
    frames(10);
    EXPECT_EQ(client.link(), Link::Opening) << "frames go on while the look-up hangs";

    const auto quitAt = std::chrono::steady_clock::now();
    Quit();
    EXPECT_LT(std::chrono::steady_clock::now() - quitAt, 1s);
    EXPECT_EQ(client.link(), Link::None);
    // Lets the look-up succeed after the client has quit. The frame and the 300 ms below leave
    // time for a stale answer to open a connection or write a line.
    lookup.open();
    ASSERT_TRUE(lookup.waitForAnswers(1));
    frame();
    EXPECT_FALSE(server.waitForAccepted(1, 300));
    EXPECT_TRUE(log().lines().empty()) << "a look-up answered after the quit writes nothing";
}

// ---------------------------------------------------------------- nothing secret or hidden in the log

TEST_F(ScoreServerClient, TheLogNeverHoldsThePasswordNorInvisibleFormatCharacters) {
    const std::string secret = "opensesameabc";
    // U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069 and U+FEFF reorder or hide text on a screen.
    const std::string format =
        "\xe2\x80\x8e \xe2\x80\x8f \xe2\x80\xaa \xe2\x80\xab \xe2\x80\xac \xe2\x80\xad \xe2\x80\xae "
        "\xe2\x81\xa6 \xe2\x81\xa7 \xe2\x81\xa8 \xe2\x81\xa9 \xef\xbb\xbf";
    // The greeting and the later echo repeat the password to see that received text is masked too.
    // The file-name text is split into two literals because the hex escape would otherwise take in
    // the "e" that follows it.
    Server server({Server::Send("password? you said " + secret), Server::ExpectText(secret), Server::Send("kvok"),
                   Server::Sleep(150), Server::Send("echo " + secret + secret + "!"), Server::Sleep(150),
                   Server::Send("gpj.\xe2\x80\xae"
                                "exe"),
                   Server::Sleep(150), Server::Send(format), Server::Sleep(150),
                   Server::Send("end \xe2\x80\xb0 caf\xc3\xa9"), Server::Idle()});
    KorvathNetwork& client = MakeClient(server.port());
    client.password.value = secret;
    ASSERT_TRUE(Connect(client));
    // This character shares its first two UTF-8 bytes with several of the escaped ones, so it
    // shows that the whole code point decides and not the prefix.
    ASSERT_TRUE(WaitForLine("end \xe2\x80\xb0 caf\xc3\xa9")) << "other characters stay as they are";
    Quit();
    ASSERT_TRUE(server.waitForEof());
    EXPECT_EQ(server.stream(), secret + "c");
    const std::vector<std::string> expected = {
        "127.0.0.1",
        "password? you said (hidden)",
        "S",
        "echo (hidden)(hidden)!",
        "gpj.\\u202Eexe",
        "\\u200E \\u200F \\u202A \\u202B \\u202C \\u202D \\u202E \\u2066 \\u2067 \\u2068 \\u2069 \\uFEFF",
        "end \xe2\x80\xb0 caf\xc3\xa9"};
    EXPECT_EQ(Plain(), expected);
    EXPECT_FALSE(LoggedAnywhere(secret));
}

TEST_F(ScoreServerClient, APasswordSplitBetweenTwoBlocksIsMaskedWhereverTheSplitFalls) {
    // One write per half, apart in time, so each half arrives as a block of its own.
    std::vector<Server::Action> script = {Server::Send("password?"), Server::ExpectText(kPassword),
                                          Server::Send("kvok"), Server::Sleep(100)};
    std::string expected;
    // Runs over each inner split. The default has 13 letters, so there are 12 cuts, from 1 + 12 to
    // 12 + 1.
    for (std::size_t cut = 1; cut < kPassword.size(); ++cut) {
        // Digits and punctuation only, so that any lower-case letter left in the log must come
        // from the password.
        const std::string tag = "#" + std::to_string(cut) + ":";
        script.push_back(Server::Send(tag + kPassword.substr(0, cut)));
        script.push_back(Server::Sleep(60));
        script.push_back(Server::Send(kPassword.substr(cut) + "."));
        script.push_back(Server::Sleep(60));
        // What the joined lines should read, such as "#1:(hidden)." for the first cut. Neither
        // half may appear, although neither is the whole password.
        expected += tag + "(hidden).";
    }
    // An end marker that no tag or half contains, since a tag's "#" is followed by a digit.
    script.push_back(Server::Send("##"));
    script.push_back(Server::Idle());
    Server server(script);
    KorvathNetwork& client = MakeClient(server.port());
    ASSERT_TRUE(Connect(client));
    ASSERT_TRUE(WaitForLog(LogLevel::Log, "##"));
    Quit();
    ASSERT_TRUE(server.waitForEof());

    const std::vector<std::string> lines = Plain();
    const auto s = std::find(lines.begin(), lines.end(), "S");
    ASSERT_NE(s, lines.end());
    std::string logged;
    // Starts behind the "S" line, because the greeting before it contains ordinary letters.
    for (auto it = s + 1; it != lines.end(); ++it) {
        std::string line = *it;
        // Strips the 8-character marks from a copy first, as "(hidden)" has lower-case letters of
        // its own.
        for (std::size_t at; (at = line.find("(hidden)")) != std::string::npos;) line.erase(at, 8);
        EXPECT_EQ(line.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << "no letter of the password shows: " << *it;
        // Joins the unstripped lines, so the test fixes what is logged but not where one line ends
        // and the next begins.
        logged += *it;
    }
    EXPECT_EQ(logged, expected + "##");
}

TEST_F(ScoreServerClient, ThePasswordIsMaskedInTheClientsOwnLinesToo) {
    // The password sits inside the host name, a setting that the client prints in its own error
    // line, so masking received text alone would not hide it.
    KorvathNetwork& client = MakeClient(Server::UnusedPort(), "scores-" + kPassword + ".example");
    client.resolver = NoSuchHost;
    KorvathNetwork::ConnectToServer();
    ASSERT_TRUE(Settled(client));
    EXPECT_TRUE(log().contains(LogLevel::Error, "Score server host scores-(hidden).example could not be resolved"));
    EXPECT_FALSE(LoggedAnywhere(kPassword));
}

} // namespace
