// The board server as players reach it: the real zentrovan-board process on a free loopback
// port, spoken to over HTTP, once on SQLite and once on a throwaway PostgreSQL cluster (which
// CTest starts before these tests; see pg_cluster.sh).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <mutex>
#include <set>

#include "BoardFixture.h"

namespace zvb::test {
namespace {

// Walks one small board through writing, reading by key, by child and by order, then a partial
// write. Later checks build on earlier writes, and the log count near the end depends on the exact
// number of requests made before it.
TEST_P(BoardTest, StoresRecordsAndReadsThemBackByKeyChildAndOrder) {
    start();
    std::string a = newSecret(), b = newSecret();
    // Case and characters are kept: "Ayşe" and "ayşe" are two nicks.
    ASSERT_EQ(put("Ayşe", a, 3, 1, 500).status, 200);
    // The same secret b also registers "Zed Ü" below: one credential may own several records.
    ASSERT_EQ(put("ayşe", b, 4, 2, 700).status, 200);
    ASSERT_EQ(put("Zed Ü", b, 0, 0, 500).status, 200);

    HttpResponse r = call("GET", recordPath("Ayşe"));
    EXPECT_EQ(r.status, 200);
    // Compared as parsed JSON, so the order of the children in the answer does not matter.
    EXPECT_EQ(r.value(), json({{"username", "Ayşe"}, {"resim", 3}, {"frame", 1}, {"score", 500}}));
    EXPECT_EQ(r.header("content-type"), "application/json; charset=utf-8");
    // An absent record reads as the JSON value null, not as an error. The upper-case spelling is
    // one more distinct key, so it finds nothing.
    EXPECT_EQ(call("GET", recordPath("AYŞE")).body, "null");
    EXPECT_EQ(call("GET", "/leaderboard/Ay%C5%9Fe/score.json").body, "500");
    EXPECT_EQ(call("GET", "/leaderboard/Ay%C5%9Fe/username.json").value(), "Ayşe");
    // A child that records do not expose reads as null, just like an absent one, so the answer
    // gives away nothing about ownership.
    EXPECT_EQ(call("GET", "/leaderboard/Ay%C5%9Fe/owner.json").body, "null");

    // Ordered by score, then by key: the last 2 are the two best, the first 2 the two lowest
    // (500 ties: "Ayşe" before "Zed Ü").
    json top = board(2);
    // The scores in order are 500 ("Ayşe"), 500 ("Zed Ü") and 700 ("ayşe"). The last two therefore
    // include "Zed Ü" and leave out "Ayşe" purely by the tie rule on keys.
    EXPECT_EQ(top.size(), 2u);
    EXPECT_TRUE(top.contains("ayşe") && top.contains("Zed Ü")) << top;
    json low = board(2, "limitToFirst");
    EXPECT_TRUE(low.contains("Ayşe") && low.contains("Zed Ü")) << low;
    json all = board(200);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all["ayşe"], json({{"username", "ayşe"}, {"resim", 4}, {"frame", 2}, {"score", 700}}));

    // A merge-write changes only the children it names.
    r = call("PATCH", recordPath("Ayşe"), R"({"frame":3})", a);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(call("GET", recordPath("Ayşe")).value()["frame"], 3);
    // resim was not named in the patch, so it must still hold the 3 from the first write.
    EXPECT_EQ(call("GET", recordPath("Ayşe")).value()["resim"], 3);

    // No answer carries an owner or a secret, and the log has one line per request without the secret.
    std::string log = server_->log();
    EXPECT_EQ(log.find(a), std::string::npos);
    EXPECT_EQ(log.find(b), std::string::npos);
    // The 14 requests so far: 3 puts, 5 single reads, 3 board reads, 1 patch and 2 reads after it.
    // A request added above this point changes the number; the health check below comes after the
    // log was read and is not in it.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 14) << log;
    // The log keeps the path as it was sent, percent-encoded, so a nick cannot put raw bytes into
    // the line.
    EXPECT_NE(log.find("\"PATCH /leaderboard/Ay%C5%9Fe.json\" 200"), std::string::npos) << log;
    EXPECT_EQ(call("GET", "/healthz").status, 200);
}

TEST_P(BoardTest, TheTopOfALargerBoardIsItsBestScoresInOrder) {
    // All 250 writes come from one secret within moments, so the limit per credential is switched
    // off with 0.
    start({"--writes-per-minute", "0"});
    std::string s = newSecret();
    // 7919 shares no factor with 1000, so the 250 scores are all different and arrive scattered:
    // 0, 919, 838 and so on. Without ties, the cut at 200 has exactly one right answer.
    for (int i = 0; i < 250; ++i) ASSERT_EQ(put("p" + std::to_string(i), s, i % 26, i % 4, (i * 7919) % 1000).status, 200);
    json top = board(200);
    ASSERT_EQ(top.size(), 200u);
    std::vector<long long> scores;
    for (auto& [k, v] : top.items()) scores.push_back(v["score"]);
    // The parsed object is walked in key order ("p0", "p1", "p10"), not by score, so the scores
    // are sorted before they are compared.
    std::sort(scores.begin(), scores.end());
    std::vector<long long> all;
    for (int i = 0; i < 250; ++i) all.push_back((i * 7919) % 1000);
    std::sort(all.begin(), all.end());
    // The last 200 of the sorted list are the best ones; the 50 lowest scores must be missing from
    // the answer.
    EXPECT_EQ(scores, std::vector<long long>(all.end() - 200, all.end()));
}

struct BadCase {
    const char* method;
    std::string target;
    std::string body;
    int status;
    const char* error;  // a part of the error text that names the rule
};

// Sends one request per row, each breaking a single rule, and checks both the status and a piece
// of the error text. The text matters because many rules share status 400, and a request refused
// for the wrong reason would otherwise pass.
TEST_P(BoardTest, RefusesBadKeysBodiesAndPathsNamingTheRule) {
    start({"--writes-per-minute", "0"});
    std::string secret = newSecret();
    const std::string ok = R"({"username":"n","resim":1,"frame":1,"score":1})";
    // A complete, valid record with one more child added, so that the extra child is the only
    // thing wrong with it.
    auto body = [](const std::string& child, const std::string& value) {
        return R"({"username":"n","resim":1,"frame":1,"score":1,")" + child + "\":" + value + "}";
    };
    // A body with a single child. No record "n" exists, so such a body is also incomplete;
    // expecting the child's own error pins down that values are checked before completeness. For
    // example {"resim":26} must complain about the range, not about the missing children.
    auto one = [](const std::string& child, const std::string& value) { return "{\"" + child + "\":" + value + "}"; };
    // The UTF-8 rows cover a lead byte without its continuation, an overlong form, a surrogate and
    // a code point above U+10FFFF. Forbidden characters are tried raw and percent-encoded, since
    // the rule applies to the decoded key. 9007199254740992 is 2^53, so the score rows try one
    // above it, the largest unsigned 64-bit number, and 1e3, which is refused for its form
    // although its value is whole. The padded body passes 16 KB through its 16,384 x's plus the
    // rest of the record.
    const std::vector<BadCase> cases = {
        // keys
        {"PATCH", "/leaderboard/.json", ok, 400, "1 to 768 bytes"},
        {"GET", "/leaderboard/" + std::string(769, 'x') + ".json", "", 400, "1 to 768 bytes"},
        {"GET", "/leaderboard/a%C3%28.json", "", 400, "valid UTF-8"},
        {"GET", "/leaderboard/%C0%AF.json", "", 400, "valid UTF-8"},
        {"GET", "/leaderboard/%ED%A0%80.json", "", 400, "valid UTF-8"},
        {"GET", "/leaderboard/%F4%90%80%80.json", "", 400, "valid UTF-8"},
        {"GET", "/leaderboard/a%01.json", "", 400, "control characters"},
        {"GET", "/leaderboard/a%7F.json", "", 400, "control characters"},
        {"GET", "/leaderboard/a%00b.json", "", 400, "control characters"},
        {"GET", "/leaderboard/a.b.json", "", 400, ". $ # [ ] /"},
        {"GET", "/leaderboard/a%2Eb.json", "", 400, ". $ # [ ] /"},
        {"GET", "/leaderboard/a$.json", "", 400, ". $ # [ ] /"},
        {"GET", "/leaderboard/a%23.json", "", 400, ". $ # [ ] /"},
        {"GET", "/leaderboard/a%5B.json", "", 400, ". $ # [ ] /"},
        {"GET", "/leaderboard/a%5D.json", "", 400, ". $ # [ ] /"},
        {"GET", "/leaderboard/a%2Fb.json", "", 400, ". $ # [ ] /"},
        {"GET", "/leaderboard/a%zz.json", "", 400, "percent-encoding"},
        {"GET", "/leaderboard/a%4.json", "", 400, "percent-encoding"},
        // bodies
        {"PATCH", "/leaderboard/n.json", "{\"username\":", 400, "not valid JSON"},
        {"PATCH", "/leaderboard/n.json", "[1,2]", 400, "JSON object"},
        {"PATCH", "/leaderboard/n.json", "17", 400, "JSON object"},
        {"PATCH", "/leaderboard/n.json", "{}", 400, "names no children"},
        {"PATCH", "/leaderboard/n.json", body("extra", "1"), 400, "unknown child \"extra\""},
        {"PATCH", "/leaderboard/n.json", one("username", "\"m\""), 400, "equal to the record's key"},
        {"PATCH", "/leaderboard/n.json", one("username", "5"), 400, "equal to the record's key"},
        {"PATCH", "/leaderboard/n.json", one("resim", "26"), 400, "resim must be an integer from 0 to 25"},
        {"PATCH", "/leaderboard/n.json", one("resim", "-1"), 400, "resim must be"},
        {"PATCH", "/leaderboard/n.json", one("resim", "1.5"), 400, "resim must be"},
        {"PATCH", "/leaderboard/n.json", one("resim", "\"3\""), 400, "resim must be"},
        {"PATCH", "/leaderboard/n.json", one("resim", "null"), 400, "resim must be"},
        {"PATCH", "/leaderboard/n.json", one("frame", "4"), 400, "frame must be an integer from 0 to 3"},
        {"PATCH", "/leaderboard/n.json", one("score", "-1"), 400, "score must be an integer from 0 to 9007199254740992"},
        {"PATCH", "/leaderboard/n.json", one("score", "9007199254740993"), 400, "score must be"},
        {"PATCH", "/leaderboard/n.json", one("score", "18446744073709551615"), 400, "score must be"},
        {"PATCH", "/leaderboard/n.json", one("score", "1e3"), 400, "score must be"},
        {"PATCH", "/leaderboard/n.json", one("score", "true"), 400, "score must be"},
        {"PATCH", "/leaderboard/n.json", R"({"username":"n","resim":1,"frame":1})", 400, "a new record needs all of"},
        {"PATCH", "/leaderboard/n.json", "{\"username\":\"n\",\"resim\":1,\"frame\":1,\"score\":1,\"pad\":\"" +
                                             std::string(16 * 1024, 'x') + "\"}", 413, "over 16 KB"},
        // paths and queries
        {"GET", "/leaderboard", "", 404, "ends in .json"},
        {"GET", "/other.json", "", 404, "only \"leaderboard\""},
        {"GET", "/leaderboard/n/score/x.json", "", 404, "unknown path"},
        {"GET", "/.json", "", 400, "root"},
        {"GET", "/leaderboard.json", "", 400, "orderBy=\"score\" and limitToFirst or limitToLast"},
        {"GET", "/leaderboard.json?orderBy=%22score%22", "", 400, "limitToFirst or limitToLast"},
        {"GET", "/leaderboard.json?orderBy=%22resim%22&limitToLast=5", "", 400, "ordered only by \"score\""},
        {"GET", "/leaderboard.json?orderBy=score&limitToLast=5", "", 400, "JSON-quoted"},
        {"GET", "/leaderboard.json?orderBy=%22score%22&limitToLast=0", "", 400, "from 1 to 1000"},
        {"GET", "/leaderboard.json?orderBy=%22score%22&limitToLast=1001", "", 400, "from 1 to 1000"},
        {"GET", "/leaderboard.json?orderBy=%22score%22&limitToFirst=-3", "", 400, "from 1 to 1000"},
        {"GET", "/leaderboard.json?orderBy=%22score%22&limitToFirst=2&limitToLast=2", "", 400, "not both"},
        {"GET", "/leaderboard.json?orderBy=%22score%22&limitToLast=5&shallow=true", "", 400, "unknown query parameter \"shallow\""},
        {"GET", "/leaderboard/n.json?orderBy=%22score%22&limitToLast=5", "", 400, "only to reading /leaderboard.json"},
        {"PATCH", "/leaderboard.json", R"({"n":{"score":1}})", 400, "one record at a time"},
        {"DELETE", "/leaderboard.json", "", 400, "cannot be removed whole"},
        {"PATCH", "/leaderboard/n/score.json", "5", 400, "written whole"},
        {"DELETE", "/leaderboard/n/score.json", "", 400, "written whole"},
        {"PUT", "/leaderboard/n.json", ok, 405, "GET, PATCH and DELETE"},
        {"POST", "/leaderboard.json", ok, 405, "GET, PATCH and DELETE"},
    };
    for (const BadCase& c : cases) {
        // Names the failing row in the output. The cuts keep the 769-byte key and the body of over
        // 16 KB from flooding it.
        SCOPED_TRACE(std::string(c.method) + " " + c.target.substr(0, 80) + " " + c.body.substr(0, 60));
        // The secret goes along with every row, reads included, so no write is turned away for
        // lack of a credential before its own rule is reached.
        HttpResponse r = call(c.method, c.target, c.body, secret);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.body;
    }
    // 1000 is the largest limit the server takes. The board must be empty, as none of the rows was
    // a valid write.
    EXPECT_EQ(board(1000).size(), 0u) << "a refused write stored something";

    // The limits themselves are allowed: a 768-byte key, the largest score.
    std::string longKey;
    while (longKey.size() < 768) longKey += "ş";  // two bytes each
    // 384 rounds of two bytes give exactly 768. In the URL each of those bytes becomes three
    // characters, 2304 in all, so the limit has to be measured on the decoded key.
    EXPECT_EQ(put(longKey, secret, 25, 3, 0).status, 200);
    // 403 instead of 400 is the point: the number passes the range check for scores and is stopped
    // only by the separate ceiling for new records.
    EXPECT_EQ(call("PATCH", "/leaderboard/max.json", R"({"username":"max","resim":0,"frame":0,"score":9007199254740992})",
                   secret).status, 403) << "above the default ceiling of a new record";
}

// Tries each header on a PATCH and then on a DELETE, so both kinds of write must apply the same
// credential check.
TEST_P(BoardTest, WritesNeedACredentialOfTheRightShape) {
    start();
    const std::string body = recordBody("n", 1, 1, 1);
    struct AuthCase {
        std::string header;
        int status;
    };
    // The 401 rows are a missing header, another scheme, a token too short, one too long at 513
    // characters, and one of good length with a character that is not allowed. The last row shows
    // that the scheme's name is accepted in lower case.
    const std::vector<AuthCase> cases = {
        {"", 401},
        {"Authorization: Basic dXNlcjpwYXNz\r\n", 401},
        {"Authorization: Bearer short\r\n", 401},
        {"Authorization: Bearer " + std::string(513, 'a') + "\r\n", 401},
        {"Authorization: Bearer " + std::string(40, 'a') + "!\r\n", 401},
        {"Authorization: bearer " + newSecret() + "\r\n", 200},
    };
    for (const AuthCase& c : cases) {
        SCOPED_TRACE(c.header);
        HttpConnection conn(port_);
        // The secret argument stays empty so that head() adds no Authorization header of its own;
        // the row's header goes in through the extra headers.
        HttpResponse r = conn.request("PATCH", recordPath("n"), body, "", c.header);
        EXPECT_EQ(r.status, c.status) << r.body;
        if (c.status == 401) {
            EXPECT_NE(r.error().find("Authorization"), std::string::npos) << r.body;
        }
        // Sent on the same connection, so a 401 must leave it usable. "other" never exists, and
        // removing an absent record is a success, so the row's status fits here too: a good
        // credential gets 200, a bad one 401 although there is nothing to remove.
        HttpResponse d = conn.request("DELETE", recordPath("other"), "", "", c.header);
        EXPECT_EQ(d.status, c.status) << d.body;
    }
}

// Uses two well-formed secrets, so the refusals here come from ownership (403) and not from the
// shape of the credential (401).
TEST_P(BoardTest, OnlyTheOwnerChangesOrRemovesARecord) {
    start();
    std::string owner = newSecret(), other = newSecret();
    ASSERT_EQ(put("Kaan", owner, 2, 1, 100).status, 200);

    HttpResponse r = call("PATCH", recordPath("Kaan"), R"({"resim":9})", other);
    EXPECT_EQ(r.status, 403);
    EXPECT_NE(r.error().find("belongs to another player"), std::string::npos) << r.body;
    EXPECT_EQ(call("DELETE", recordPath("Kaan"), "", other).status, 403);
    // Neither the refused patch nor the refused removal may leave a trace: resim is still 2, not
    // 9.
    EXPECT_EQ(call("GET", recordPath("Kaan")).value()["resim"], 2);

    // A rename as the game does it: the new record first, then the old one removed.
    ASSERT_EQ(put("Kaan2", owner, 2, 1, 100).status, 200);
    r = call("DELETE", recordPath("Kaan"), "", owner);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "null");
    EXPECT_EQ(call("GET", recordPath("Kaan")).body, "null");
    // Only "Kaan2" is left, which shows the removal took the old record and not the owner's other
    // one.
    EXPECT_EQ(board().size(), 1u);
    // Removing what is absent is no error; a removed nick is free for anyone.
    EXPECT_EQ(call("DELETE", recordPath("Kaan"), "", other).status, 200);
    EXPECT_EQ(put("Kaan", other, 5, 0, 0).status, 200);
    // Ownership went with the removal. The first owner is now a stranger to the re-registered nick
    // and is refused like anyone else.
    EXPECT_EQ(call("PATCH", recordPath("Kaan"), R"({"resim":1})", owner).status, 403);
}

// Many players pressing "create" on one new nick at the same moment: exactly one owns it.
TEST_P(BoardTest, ExactlyOneOf32RacingClientsRegistersANewNick) {
    start();
    constexpr int kClients = 32;
    for (int round = 0; round < 5; ++round) {
        std::string nick = "yarış" + std::to_string(round);
        std::vector<std::string> secrets;
        // Each client has its own secret, since a second write with the winner's secret would
        // rightly be answered 200 as well.
        for (int i = 0; i < kClients; ++i) secrets.push_back(newSecret());
        // Each thread writes only its own element, and the main thread reads them after join(), so
        // no lock is needed.
        std::vector<int> status(kClients);
        std::vector<std::unique_ptr<HttpConnection>> conns;
        // The connections are opened before the race, so that the time to connect does not spread
        // the requests out.
        for (int i = 0; i < kClients; ++i) conns.push_back(std::make_unique<HttpConnection>(port_));
        std::barrier go(kClients);
        std::vector<std::thread> threads;
        for (int i = 0; i < kClients; ++i)
            threads.emplace_back([&, i] {
                // Holds each thread until all 32 have arrived, then lets them go together. The
                // count must equal the number of threads, or they would wait forever.
                go.arrive_and_wait();
                // The score is the client's index, which lets the stored record tell whose write
                // was kept.
                status[i] = conns[i]->request("PATCH", recordPath(nick), recordBody(nick, i % 26, i % 4, i), secrets[i]).status;
            });
        for (auto& t : threads) t.join();
        int winners = 0, winner = -1;
        for (int i = 0; i < kClients; ++i) {
            if (status[i] == 200) ++winners, winner = i;
            else EXPECT_EQ(status[i], 403) << "client " << i;
        }
        // ASSERT and not EXPECT: with no winner the index would still be -1, and the lines below
        // use it to pick a secret.
        ASSERT_EQ(winners, 1) << "round " << round;
        // The stored score must be the index of the client that got 200. A mismatch would mean
        // that a refused client's data was kept.
        EXPECT_EQ(call("GET", recordPath(nick)).value()["score"], winner);
        // The winner, and only the winner, goes on writing it.
        EXPECT_EQ(call("PATCH", recordPath(nick), R"({"frame":0})", secrets[winner]).status, 200);
        // The neighbour's index wraps round: when client 31 wins, client 0 is tried.
        EXPECT_EQ(call("PATCH", recordPath(nick), R"({"frame":0})", secrets[(winner + 1) % kClients]).status, 403);
    }
}

// Two limits run side by side and every request below counts toward at least one, so the order and
// number of requests are part of the test. Adding one in the middle shifts the point where the
// address limit sets in.
TEST_P(BoardTest, LimitsWritesPerCredentialAndRequestsPerAddress) {
    start({"--writes-per-minute", "3", "--requests-per-minute", "12"});
    std::string a = newSecret(), b = newSecret();
    HttpConnection c(port_);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.request("PATCH", recordPath("w"), recordBody("w", 0, 0, 0), a).status, 200);
    HttpResponse r = c.request("PATCH", recordPath("w"), recordBody("w", 0, 0, 0), a);
    EXPECT_EQ(r.status, 429);
    // atoi gives 0 for a missing header, so the lower bound of 1 also catches an answer without
    // Retry-After.
    int wait = std::atoi(r.header("retry-after").c_str());
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 20) << "one write a 20 s at 3 a minute";
    EXPECT_NE(r.error().find("too many writes"), std::string::npos);
    // This refused removal and the refused write before it still use up the address's allowance;
    // both are among the 7 requests counted below.
    EXPECT_EQ(c.request("DELETE", recordPath("w"), "", a).status, 429) << "a removal is a write";
    // Another credential has its own allowance; reads are not writes.
    EXPECT_EQ(c.request("PATCH", recordPath("v"), recordBody("v", 0, 0, 0), b).status, 200);
    EXPECT_EQ(c.request("GET", recordPath("w")).status, 200);
    // 7 requests so far from this address; 5 more are allowed, then 429.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.request("GET", recordPath("w")).status, 200) << i;
    // The thirteenth counted request: 3 writes, 2 refusals, 1 write by b, 1 read and 5 more reads
    // make the 12 allowed.
    r = c.request("GET", recordPath("w"));
    EXPECT_EQ(r.status, 429);
    EXPECT_GE(std::atoi(r.header("retry-after").c_str()), 1);
    EXPECT_NE(r.error().find("this address"), std::string::npos);
    EXPECT_EQ(c.request("GET", "/healthz").status, 200) << "health checks are not counted";
}

TEST_P(BoardTest, BehindAProxyEachForwardedAddressHasItsOwnAllowance) {
    // Captures by reference, so port_ is read at each call. That is why the lambda can be defined
    // before start() and still reaches the second server after the restart.
    auto get = [&](const std::string& forwarded) {
        HttpConnection c(port_);
        return c.request("GET", recordPath("x"), "", "", "X-Forwarded-For: " + forwarded + "\r\n").status;
    };
    start({"--requests-per-minute", "2", "--trust-forwarded-for"});
    EXPECT_EQ(get("203.0.113.9, 198.51.100.1"), 200);
    EXPECT_EQ(get("198.51.100.1"), 200);
    EXPECT_EQ(get("198.51.100.1"), 429) << "the last address of the list is the client's";
    EXPECT_EQ(get("198.51.100.2"), 200);
    server_->signal(SIGTERM);
    // The first server has to be gone before the next one starts, and a clean exit gives 0.
    ASSERT_EQ(server_->wait(), 0);
    // Without the flag the header is the client's word and is not believed.
    start({"--requests-per-minute", "2"});
    // Three different forwarded addresses now share the allowance of the real one, the loopback
    // address, so the third request is over the limit of 2.
    EXPECT_EQ(get("198.51.100.3"), 200);
    EXPECT_EQ(get("198.51.100.4"), 200);
    EXPECT_EQ(get("198.51.100.5"), 429);
}

// Several servers behind a load balancer share one storage: a nick raced for through both is
// still owned by exactly one client.
TEST_P(BoardTest, TwoServersOnOneStorageLetOnlyOneClientRegisterANick) {
    int first = start();
    // start() replaces server_, and destroying a BoardProcess kills it. Moving the first one out
    // keeps it running beside the second.
    auto firstServer = std::move(server_);
    int second = start();
    constexpr int kClients = 32;
    for (int round = 0; round < 3; ++round) {
        std::string nick = "ikili" + std::to_string(round);
        std::vector<std::unique_ptr<HttpConnection>> conns;
        // Odd clients go to the first server and even ones to the second, 16 each, so a lock
        // inside one process would not be enough to decide the race.
        for (int i = 0; i < kClients; ++i) conns.push_back(std::make_unique<HttpConnection>(i % 2 ? first : second));
        std::vector<int> status(kClients);
        std::barrier go(kClients);
        std::vector<std::thread> threads;
        for (int i = 0; i < kClients; ++i)
            threads.emplace_back([&, i] {
                // Made before the barrier, so that generating it does not delay the request. The
                // random generator is thread-local, so threads can call this at once.
                std::string secret = newSecret();
                go.arrive_and_wait();
                status[i] = conns[i]->request("PATCH", recordPath(nick), recordBody(nick, 0, 0, i), secret).status;
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(std::count(status.begin(), status.end(), 200), 1) << "round " << round;
        // Every loser must get a plain 403. Another status, such as a storage error from two
        // servers writing at once, fails the test.
        EXPECT_EQ(std::count(status.begin(), status.end(), 403), kClients - 1) << "round " << round;
    }
    HttpConnection viaFirst(first);
    // One record for each of the three rounds, read through the first server, including any that
    // the second one stored.
    EXPECT_EQ(viaFirst.request("GET", "/leaderboard.json?orderBy=%22score%22&limitToLast=10").value().size(), 3u);
}

TEST_P(BoardTest, AClientThatExpectsContinueGetsTheGoAheadBeforeItsBody) {
    start();
    const std::string body = recordBody("bekle", 1, 1, 1);
    HttpConnection c(port_);
    // Only the head goes out, with the length of a body that is held back until the server
    // answers.
    c.sendRaw(HttpConnection::head("PATCH", recordPath("bekle"), body.size(), newSecret(), "Expect: 100-continue\r\n"));
    // The interim answer carries no Content-Length, so readResponse() takes its body as empty and
    // leaves the connection ready for the final answer.
    EXPECT_EQ(c.readResponse().status, 100);
    c.sendRaw(body);
    EXPECT_EQ(c.readResponse().status, 200);
    // A body over the limit is refused from its header alone.
    HttpConnection big(port_);
    // Announces 20,000 bytes, above the 16,384 allowed, and never sends them. The server must
    // decide from Content-Length; if it waited for the body, the read below would run into its
    // deadline.
    big.sendRaw(HttpConnection::head("PATCH", recordPath("bekle"), 20'000, newSecret(), "Expect: 100-continue\r\n"));
    HttpResponse r = big.readResponse();
    EXPECT_EQ(r.status, 413);
    EXPECT_NE(r.error().find("over 16 KB"), std::string::npos);
}

// Checks three rules on one record in turn: the ceiling for a first score, no going down, and a
// limit on the rise over time. Each refusal leaves the record as it was, so the next step starts
// from a known score.
TEST_P(BoardTest, ScoresNeverFallRiseAtAPlayersPaceAndStartBelowTheCeiling) {
    // 600,000 a minute is 10 a millisecond.
    start({"--max-new-score", "1000", "--score-rise-per-minute", "600000"});
    std::string s = newSecret();
    HttpResponse r = put("r", s, 0, 0, 1001);
    EXPECT_EQ(r.status, 403);
    EXPECT_NE(r.error().find("at most 1000"), std::string::npos) << r.body;
    // The refused first write must not have registered the nick either; the next put creates the
    // record.
    EXPECT_EQ(call("GET", recordPath("r")).body, "null");
    ASSERT_EQ(put("r", s, 0, 0, 1000).status, 200);

    r = call("PATCH", recordPath("r"), R"({"score":999})", s);
    EXPECT_EQ(r.status, 403);
    EXPECT_NE(r.error().find("never goes down"), std::string::npos) << r.body;
    // A rise of 999,000 at 10 a millisecond needs 99.9 s, far more than has passed since the
    // record was written.
    r = call("PATCH", recordPath("r"), R"({"score":1000000})", s);
    EXPECT_EQ(r.status, 403) << "100 s of play within a moment";
    EXPECT_NE(r.error().find("may rise by at most"), std::string::npos) << r.body;
    // Equal is not lower, so a client that sends its unchanged score along with another child is
    // accepted.
    EXPECT_EQ(call("PATCH", recordPath("r"), R"({"score":1000,"resim":4})", s).status, 200) << "the same score";

    // Used only in the failure message, to show how much time the server really had.
    auto since = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // 1,000 more needs 100 ms; at least 300 ms have passed on the server's clock too.
    r = call("PATCH", recordPath("r"), R"({"score":2000})", s);
    EXPECT_EQ(r.status, 200) << r.body << " after " << std::chrono::duration<double>(Clock::now() - since).count() << " s";
    // resim is still the 4 from the patch before: the write that raised the score did not name it.
    EXPECT_EQ(call("GET", recordPath("r")).value(), json({{"username", "r"}, {"resim", 4}, {"frame", 0}, {"score", 2000}}));
    std::string log = server_->log();
    // The log names the nick and the rule for a refused write, so an operator can see why a
    // player's score was turned down.
    EXPECT_NE(log.find("refused write of \"r\": a new record's score may be at most 1000"), std::string::npos) << log;
    EXPECT_NE(log.find("refused write of \"r\": the score may rise by at most"), std::string::npos) << log;
}

// Players writing as fast as they can while the server is killed: after a restart every write that
// was answered 200 is there, and the database is sound.
TEST_P(BoardTest, EveryAnsweredWriteSurvivesAKillDuringAWriteStorm) {
    // Nothing but the kill should stop the writers: both rate limits are off, and the allowed rise
    // is set to the largest score, so no write is refused for climbing too fast.
    const std::vector<std::string> open{"--writes-per-minute", "0", "--requests-per-minute", "0",
                                        "--score-rise-per-minute", "9007199254740992"};
    start(open);
    constexpr int kClients = 12, kNicks = 4;
    // The highest score answered 200 per client and nick; -1 means none yet. Each thread writes
    // only its own row, and the rows are read after join().
    std::vector<std::vector<long long>> acked(kClients, std::vector<long long>(kNicks, -1));
    // Atomic because the main thread watches it while the writers are still running.
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            std::string secret = newSecret();
            try {
                HttpConnection conn(port_);
                for (long long score = 0;; ++score) {
                    // One counter serves all four nicks in turn, so each nick's own scores rise by
                    // 4, as in 1, 5, 9 for nick 1, and never break the rule against falling
                    // scores.
                    int n = static_cast<int>(score % kNicks);
                    std::string nick = "storm" + std::to_string(c) + "-" + std::to_string(n);
                    if (conn.request("PATCH", recordPath(nick), recordBody(nick, n, 0, score), secret).status != 200) return;
                    // Noted only once the answer 200 is in, so the table never claims more than
                    // the server promised.
                    acked[c][n] = score;
                    answered.fetch_add(1);
                }
            } catch (const std::runtime_error&) {
                // the server died under us
            }
        });
    // Whichever comes first, 2000 answers or 10 s, so a slow machine still reaches the kill.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (answered.load() < 2000 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server_->signal(SIGKILL);
    // The kill breaks the connections, the resulting exception is caught inside each thread, and
    // the threads end. An exception that left a thread would terminate the whole test program.
    for (auto& t : threads) t.join();
    EXPECT_EQ(server_->wait(), -SIGKILL);
    // Guards against an empty success: with hardly any answered writes, the checks after the
    // restart would prove little.
    ASSERT_GT(answered.load(), 100);

    start(open);
    // At most 12 times 4, that is 48 records, so a limit of 1000 returns the whole board.
    json all = board(1000);
    int found = 0;
    for (int c = 0; c < kClients; ++c)
        for (int n = 0; n < kNicks; ++n) {
            // No write to this nick was answered before the kill, so nothing was promised and the
            // record may be absent.
            if (acked[c][n] < 0) continue;
            std::string nick = "storm" + std::to_string(c) + "-" + std::to_string(n);
            ASSERT_TRUE(all.contains(nick)) << nick << " was answered 200 and is gone";
            // The write in flight at the kill may or may not have been stored: never less than answered.
            EXPECT_GE(all[nick]["score"].get<long long>(), acked[c][n]) << nick;
            ++found;
        }
    EXPECT_GT(found, 0);
    server_->signal(SIGTERM);
    // The server is stopped cleanly before the integrity check, so that nothing is writing to the
    // database while it is examined.
    EXPECT_EQ(server_->wait(), 0);
    EXPECT_EQ(backend_->integrityProblems(), "");
}

// Holds two connections across the signal, one idle and one in the middle of a request, because
// draining must treat them differently: the first is closed, the second is served to its end.
TEST_P(BoardTest, SigtermFinishesTheRequestInFlightAndStoresIt) {
    start();
    std::string secret = newSecret();
    HttpConnection idle(port_);
    // A completed request shows that the server has accepted this connection and now holds it
    // open, idle.
    ASSERT_EQ(idle.request("GET", "/healthz").status, 200);

    // A write whose body is still on its way when the signal comes.
    const std::string body = recordBody("geç", 7, 2, 42);
    HttpConnection busy(port_);
    // The head and the first 10 bytes of the body; the rest follows only after the signal.
    busy.sendRaw(HttpConnection::head("PATCH", recordPath("geç"), body.size(), secret) + body.substr(0, 10));
    // The server gives no sign that it has read the head, so give it time to, with room for a
    // loaded two-core machine: a head not yet read would leave the connection idle and closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    server_->signal(SIGTERM);
    // Also a sign that draining has begun: once this connection is closed, the server has acted on
    // the signal, and the rest of the body arrives during the drain.
    EXPECT_TRUE(idle.closedByServer()) << "an idle keep-alive connection is closed at once";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    busy.sendRaw(body.substr(10));
    HttpResponse r = busy.readResponse();
    EXPECT_EQ(r.status, 200) << r.body;
    // Tells the client not to reuse the connection, which the draining server will not keep.
    EXPECT_EQ(r.header("connection"), "close");
    EXPECT_EQ(server_->wait(), 0);
    // The braces matter: with round parentheses the statement would declare a variable named port_
    // instead of opening a connection.
    EXPECT_THROW(HttpConnection{port_}, std::runtime_error) << "no new connections once draining";
    EXPECT_NE(server_->log().find("draining on SIGTERM"), std::string::npos);
    // Reads until the pipe ends, so it belongs after wait(); on a running server it would block.
    // The listening line was already consumed by start().
    EXPECT_EQ(server_->restOfStdout(), "") << "the listening line is all the server prints on standard output";

    start();
    // The 200 given while draining must hold: a new process on the same storage finds the record.
    EXPECT_EQ(call("GET", recordPath("geç")).value(), json({{"username", "geç"}, {"resim", 7}, {"frame", 2}, {"score", 42}}));
}

// The parameter picks the backend in SetUp and, through this function, also ends the test's name,
// as in ".../sqlite". GoogleTest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Backends, BoardTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// pg_ctl on the cluster in FOLDER, as the user the cluster runs as.
int pgCtl(const std::string& folder, std::vector<std::string> args) {
    std::vector<std::string> cmd;
    // pg_ctl refuses to run as root, so under root the command is handed to another user.
    if (::geteuid() == 0) cmd = {"runuser", "-u", "nobody", "--"};
    cmd.push_back(kPgBin + "pg_ctl");
    // -w makes pg_ctl return only once the server is up or down, so the requests that follow meet
    // the new state. -l sends the started server's output to a file; otherwise it would hold
    // runQuietly's pipe open, and that reads until the pipe ends.
    for (auto& a : std::vector<std::string>{"-D", folder + "/data", "-l", folder + "/server.log", "-w"}) cmd.push_back(a);
    for (auto& a : args) cmd.push_back(a);
    return runQuietly(cmd);
}

// The database going away under a running server: requests get 503 and /healthz says so; once
// it is back, the same server answers every request again (its pool replaces the connections the
// restart broke) and nothing that was stored is lost.
TEST(BoardPostgresOutage, AnswersUnavailableWhileTheDatabaseIsDownThenRecovers) {
    // This test stops its database, so it starts a cluster of its own instead of using the one the
    // other tests share.
    if (!fs::exists(kPgBin + "initdb")) GTEST_SKIP() << "the PostgreSQL 15 binaries are not installed under " << kPgBin;
    TempDir dir("zv-board-outage");
    const std::string state = (dir / "pg.state").string();
    std::string out;
    ASSERT_EQ(runQuietly({"bash", ZV_BOARD_PG_SCRIPT, "start", state}, &out), 0) << out;
    // Stops the cluster on every way out, also when an ASSERT returns early. Destruction runs in
    // reverse: first the board server declared below, then the cluster, and last the folder that
    // holds the state file.
    struct StopCluster {
        std::string state;
        ~StopCluster() { runQuietly({"bash", ZV_BOARD_PG_SCRIPT, "stop", state}); }
    } stopCluster{state};
    std::string what, folder;
    std::ifstream(state) >> what >> folder;
    ASSERT_EQ(what, "ready");
    ASSERT_EQ(runQuietly({kPgBin + "createdb", "-h", folder, "-U", "board", "board"}, &out), 0) << out;

    BoardProcess server(ZV_BOARD_BINARY, {"--listen", "127.0.0.1:0", "--postgres", "host=" + folder + " user=board dbname=board",
                                          "--pg-connections", "4"}, (dir / "board.log").string());
    int port = server.waitListening();
    std::string secret = newSecret();
    auto call = [&](const std::string& method, const std::string& target, const std::string& body = "") {
        HttpConnection c(port);
        return c.request(method, target, body, secret);
    };
    ASSERT_EQ(call("PATCH", recordPath("kalıcı"), recordBody("kalıcı", 1, 2, 30)).status, 200);
    // Fill the pool: several requests at once each take a connection.
    std::vector<std::thread> readers;
    // Eight readers against a pool of 4 connections, so that several are likely to be open when
    // the database goes down.
    for (int i = 0; i < 8; ++i) readers.emplace_back([&] { call("GET", "/leaderboard.json?orderBy=%22score%22&limitToLast=200"); });
    for (auto& t : readers) t.join();

    // An immediate stop cuts the sessions off without a clean shutdown, so the server's open
    // connections break and the next start has to recover from the log.
    ASSERT_EQ(pgCtl(folder, {"-m", "immediate", "stop"}), 0);
    HttpResponse r = call("GET", recordPath("kalıcı"));
    EXPECT_EQ(r.status, 503);
    EXPECT_NE(r.error().find("storage is unavailable"), std::string::npos) << r.body;
    // Writes are refused in the same way. This patch must not take effect later; the comparison
    // after the restart expects frame 2, not 3.
    EXPECT_EQ(call("PATCH", recordPath("kalıcı"), R"({"frame":3})").status, 503);
    EXPECT_EQ(call("GET", "/healthz").status, 503);

    ASSERT_EQ(pgCtl(folder, {"start"}), 0);
    // Twice the size of the pool, and the very first request must already succeed: a connection
    // broken by the restart may not surface as an error to a client.
    for (int i = 0; i < 8; ++i) {
        r = call("GET", recordPath("kalıcı"));
        EXPECT_EQ(r.status, 200) << "request " << i << " after the restart: " << r.body;
    }
    EXPECT_EQ(r.value(), json({{"username", "kalıcı"}, {"resim", 1}, {"frame", 2}, {"score", 30}}));
    // Reading alone would not show that writes work again, so the patch that failed during the
    // outage is repeated.
    EXPECT_EQ(call("PATCH", recordPath("kalıcı"), R"({"frame":3})").status, 200);
    EXPECT_EQ(call("GET", "/healthz").status, 200);
    EXPECT_NE(server.log().find("storage failed: "), std::string::npos) << "the failure is logged";
    server.signal(SIGTERM);
    EXPECT_EQ(server.wait(), 0);
}

// Start-up failures say what is wrong and exit; they do not depend on the backend.
TEST(BoardStartup, RefusesBadSettingsAndStorageNamingThem) {
    TempDir dir("zv-board-start");
    // 4096 bytes that are no SQLite header. The temporary stream is closed at the end of the
    // statement, so the file is complete before a server opens it.
    std::ofstream(dir / "junk.db") << std::string(4096, 'j');
    // A directory where the database file should be, so opening it must fail.
    fs::create_directories(dir / "folder.db");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    // Two kinds of failure: exit code 2 when the settings themselves are wrong, such as a missing
    // port, 70000 or an unknown option, and 1 when they are well formed but cannot be used, such
    // as a file that is no database or an address that cannot be listened on.
    const std::vector<Case> cases = {
        {{"--listen", "127.0.0.1:0", "--db", (dir / "junk.db").string()}, 1, "junk.db"},
        {{"--listen", "127.0.0.1:0", "--db", (dir / "folder.db").string()}, 1, "folder.db"},
        {{"--listen", "127.0.0.1", "--db", (dir / "a.db").string()}, 2, "ADDRESS:PORT"},
        {{"--listen", "127.0.0.1:70000", "--db", (dir / "a.db").string()}, 2, "port"},
        {{"--listen", "nowhere:0", "--db", (dir / "a.db").string()}, 1, "cannot listen"},
        {{"--writes-per-minute", "many", "--db", (dir / "a.db").string()}, 2, "--writes-per-minute"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
        {{"--db", (dir / "a.db").string(), "--postgres", "host=/nowhere"}, 2, "not both"},
        {{"--listen", "127.0.0.1:0", "--postgres", "host=/nonexistent-folder port=1 connect_timeout=2"}, 1, "cannot connect to PostgreSQL"},
    };
    for (const Case& c : cases) {
        std::string args;
        for (auto& a : c.args) args += a + " ";
        SCOPED_TRACE(args);
        BoardProcess p(ZV_BOARD_BINARY, c.args, (dir / "log.txt").string());
        // Waits for the exit first, so the output read next is complete and its end is certain to
        // come.
        EXPECT_EQ(p.wait(), c.exitCode);
        EXPECT_EQ(p.restOfStdout(), "") << "no listening line";
        EXPECT_NE(p.log().find(c.says), std::string::npos) << p.log();
        // The log is opened for appending, so text left over from one case could satisfy the
        // search of the next.
        fs::remove(dir / "log.txt");
    }

    // Settings come from the environment too, and are checked the same way.
    ::setenv("ZENTROVAN_BOARD_MAX_NEW_SCORE", "-5", 1);
    // The child receives its environment when it is spawned, so the variable can be removed right
    // afterwards and does not reach later tests.
    BoardProcess p(ZV_BOARD_BINARY, {"--db", (dir / "a.db").string()}, (dir / "log.txt").string());
    ::unsetenv("ZENTROVAN_BOARD_MAX_NEW_SCORE");
    EXPECT_EQ(p.wait(), 2);
    // The message names the command-line flag although the value came from the environment, as
    // both go through the same check.
    EXPECT_NE(p.log().find("--max-new-score must be a whole number from 0"), std::string::npos) << p.log();
}

}  // namespace
}  // namespace zvb::test
