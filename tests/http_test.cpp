// The HTTP layer against real servers on loopback: python3's file server for plain answers, a
// socket that never answers for the time limit, a self-signed https server for the certificate
// check, and the engine's frame for when answers arrive.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include "SceneFixture.h"
#include "TestServers.h"
#include "platform/Codecs.h"
#include "platform/Http.h"
#include "platform/Time.h"

namespace zv::test {
namespace {

// A loopback socket that listens and never accepts: connections complete, answers never come.
class SilentSocket {
public:
    SilentSocket() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("cannot make a listening socket");
        port_ = ntohs(a.sin_port);
    }
    ~SilentSocket() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(Http, AnswersCarryTheirStatusAndBytesAndOnlyTransferFailuresAreErrors) {
    FileServer server;
    const std::string bytes = std::string("Ayşe\0\xff\n", 8) + std::string(100000, 'x');
    writeFile(server.dir() / "www" / "record.json", bytes);
    HttpResponse found = fetch({"GET", server.url() + "/record.json"});
    EXPECT_EQ(found.status, 200);
    EXPECT_TRUE(found.ok());
    EXPECT_EQ(found.body, bytes);
    HttpResponse missing = fetch({"GET", server.url() + "/none.json"});
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error.empty());
    EXPECT_EQ(missing.describe().rfind("GET " + server.url() + "/none.json: HTTP 404", 0), 0u) << missing.describe();
}

TEST(Http, NothingMovesBetweenPollsAndAnAnswerCompletesItsFutureAtAPoll) {
    FileServer server;
    writeFile(server.dir() / "www" / "a.json", "{}");
    HttpFuture reply = Http::send({"GET", server.url() + "/a.json"});
    EXPECT_EQ(Http::inFlight(), 1);
    // No thread of ours runs the transfer: however long we wait, only a poll moves it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(reply.ready());
    awaitAll({reply});
    EXPECT_EQ(reply.response().body, "{}");
    EXPECT_EQ(Http::inFlight(), 0);
}

TEST(Http, RefusedSilentAndClosingTransfersEachEndWithAnErrorThatNamesTheAddress) {
    std::string refusedUrl;
    {
        SilentSocket gone;  // a port that was free a moment ago and is closed now
        refusedUrl = gone.url() + "/x.json";
    }
    HttpResponse refused = fetch({"GET", refusedUrl});
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_NE(refused.describe().find("GET " + refusedUrl + ": "), std::string::npos) << refused.describe();

    SilentSocket silent;
    HttpRequest slow{"PATCH", silent.url() + "/y.json", "{}"};
    slow.timeoutSeconds = 0.3;
    const auto began = std::chrono::steady_clock::now();
    HttpResponse timedOut = fetch(slow);
    EXPECT_NE(timedOut.error.find("no answer within the time limit"), std::string::npos) << timedOut.error;
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));

    // Closing the game waits a little for what is in flight, then gives the rest up.
    HttpFuture pending = Http::send({"GET", silent.url() + "/z.json"});
    Http::finish(0.2);
    ASSERT_TRUE(pending.ready());
    EXPECT_NE(pending.response().error.find("abandoned"), std::string::npos);
}

TEST(Http, AnHttpsServerIsCheckedAgainstTheSystemsCertificates) {
    // A server whose certificate no authority signed: the transfer must refuse it.
    TempDir keys("zv-tls");
    const std::string key = (keys / "key.pem").string(), cert = (keys / "cert.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key +
                             " -out " + cert + " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";
    const std::string script =
        "import http.server, ssl, sys\n"
        "s = http.server.HTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
        "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER); c.load_cert_chain(sys.argv[2], sys.argv[1])\n"
        "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
        "print('Serving HTTPS on 127.0.0.1 port', s.server_address[1], flush=True)\n"
        "s.serve_forever()\n";
    FileServer tls({"python3", "-u", "-c", script, key, cert});
    HttpResponse r = fetch({"GET", tls.url("https") + "/"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
    // What it is checked against: the system's bundle, which holds the public authorities.
    const std::string store = Http::certificateStore();
    ASSERT_FALSE(store.empty());
    EXPECT_GT(fs::file_size(store), 10000u) << store;
}

// A health check over plain http goes through Boost.Beast, not libcurl; what it reads must be what a
// request through libcurl reads, and each way of failing must say what went wrong.
TEST(Http, APlainHttpHealthCheckReadsTheAnswerAsARequestDoesAndNamesEachFailure) {
    FileServer server;
    writeFile(server.dir() / "www" / "healthz", "ok\n");
    for (const char* path : {"/healthz", "/none"}) {
        SCOPED_TRACE(path);
        HttpFuture pinged = Http::ping(server.url() + path);
        awaitAll({pinged});
        HttpResponse asked = fetch({"GET", server.url() + path});
        const HttpResponse& r = pinged.response();
        EXPECT_EQ(r.status, asked.status);
        EXPECT_EQ(r.body, asked.body);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.describe().rfind("GET " + server.url() + path + ": HTTP ", 0), 0u) << r.describe();
    }

    // A server that answers something other than HTTP, and closes.
    const std::string notHttp =
        "import socket\n"
        "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(4)\n"
        "print('Serving HTTP on 127.0.0.1 port', s.getsockname()[1], flush=True)\n"
        "while True:\n"
        "    c, _ = s.accept(); c.recv(4096); c.sendall(b'hello\\n'); c.close()\n";
    FileServer babbler({"python3", "-u", "-c", notHttp});
    std::string refusedUrl;
    {
        SilentSocket gone;
        refusedUrl = gone.url() + "/healthz";
    }
    SilentSocket silent;
    struct Case {
        std::string url;
        double seconds;
        std::string error;
    };
    const std::vector<Case> failures = {
        {babbler.url() + "/healthz", 10, "the answer is not HTTP"},
        {refusedUrl, 10, "Connection refused"},
        {silent.url() + "/healthz", 0.3, "no answer within the time limit"},
        {"http://no-such-host.invalid/healthz", 10, "could not resolve host no-such-host.invalid"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.url);
        HttpFuture f = Http::ping(c.url, c.seconds);
        EXPECT_EQ(Http::inFlight(), 1);
        awaitAll({f});
        EXPECT_EQ(Http::inFlight(), 0);
        EXPECT_EQ(f.response().status, 0);
        EXPECT_NE(f.response().error.find(c.error), std::string::npos) << f.response().error;
        EXPECT_EQ(f.response().describe().rfind("GET " + c.url + ": ", 0), 0u) << f.response().describe();
    }

    // Closing the game does not wait for a check that gets no answer.
    HttpFuture pending = Http::ping(silent.url() + "/healthz");
    Http::finish(0.2);
    ASSERT_TRUE(pending.ready());
    EXPECT_NE(pending.response().error.find("abandoned"), std::string::npos);
    EXPECT_EQ(Http::inFlight(), 0);
}

TEST(Http, EscapeKeepsOnlyUnreservedBytes) {
    struct Case { const char* in; const char* out; };
    for (Case c : {Case{"Ayşe", "Ay%C5%9Fe"}, {"a b/c.d", "a%20b%2Fc.d"}, {"\"score\"", "%22score%22"},
                   {"-_.~Az09", "-_.~Az09"}, {"%", "%25"}, {"", ""}})
        EXPECT_EQ(Http::escape(c.in), c.out) << c.in;
}

// Watches one request from a component: what its Update saw and when its task resumed.
class HttpProbe : public Component {
public:
    static void describe(Describe<HttpProbe>& d) {}
    void Update() override {
        if (reply.valid() && reply.ready() && seenAtUpdate == 0) seenAtUpdate = Time::frameCount();
    }
    Task Await() {
        co_await until(reply);
        resumedAt = Time::frameCount();
    }
    HttpFuture reply;
    std::uint64_t seenAtUpdate = 0, resumedAt = 0;
};

class HttpFrameTest : public SceneTest {};

TEST_F(HttpFrameTest, TheEngineMovesTransfersBeforeComponentsAndTasksSoBothSeeAnAnswerInOneFrame) {
    registerComponent<HttpProbe>("HttpProbe");
    FileServer server;
    writeFile(server.dir() / "www" / "a.json", "[1]");
    launchScene(R"({"nodes": [ {"name": "P", "components": [{"type": "HttpProbe"}]} ]})");
    auto& probe = *app().scene().findComponent<HttpProbe>();
    probe.reply = Http::send({"GET", server.url() + "/a.json"});
    probe.start(probe.Await());
    // Frame by frame: the first frame after which the answer is there is the frame whose poll
    // brought it, and that frame's Update and tasks already saw it.
    std::uint64_t arrived = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!arrived && std::chrono::steady_clock::now() < end) {
        Http::waitForActivity(5);
        app().step();
        if (probe.reply.ready()) arrived = Time::frameCount();
    }
    ASSERT_NE(arrived, 0u);
    EXPECT_EQ(probe.seenAtUpdate, arrived);
    EXPECT_EQ(probe.resumedAt, arrived);
    EXPECT_EQ(probe.reply.response().body, "[1]");
}

}  // namespace
}  // namespace zv::test
