// Question reports on the real board server, on both backends: what a report may hold, what is
// refused and with which status, the per-credential allowance, and the keepers' review behind
// the admin token. Reports are never read through the public protocol.
#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace zvb::test {
namespace {

// The token is 33 characters long, inside the 16 to 512 that the server asks for in the last test.
// Its first 20 characters are also searched for on their own, so a log line holding a shortened
// token would be noticed.
const std::string kAdminToken = "keeper-" + std::string(24, 'k') + "-7";

// The player's words, the question and the four answers all travel in this one text, and the
// review must split them apart again. Exactly answers[0] to answers[3] are read without a bounds
// check, so a caller must pass at least four.
std::string description(const std::string& text, const std::string& question, const std::vector<std::string>& answers) {
    return text + " /- Soru Bilgileri : Soru : " + question + " Cevap A : " + answers[0] + " Cevap B : " + answers[1] +
           " Cevap C : " + answers[2] + " Cevap D : " + answers[3];
}

// A report as the game sends it.
json report(const std::string& summary, const std::string& category, const std::string& text,
            const std::string& question = "Hangi gezegen Güneş'e en yakındır?",
            const std::vector<std::string>& answers = {"Merkür", "Venüs", "Mars", "Dünya"}) {
    // The category goes out twice, as a dimension and as a field. The attachment's 40 base64
    // characters decode to the 28 bytes of "This is a sample attachment.", which the review test
    // checks as both text and size.
    return {{"summary", summary},
            {"dimensions", {{"Platform.Version", "Linux.1.0"}, {"Category", category}}},
            {"fields", {{"Category", category}, {"Description", description(text, question, answers)}}},
            {"attachments", json::array({{{"name", "Sample Attachment.txt"},
                                          {"fileName", "SampleAttachment.txt"},
                                          {"contentType", "text/plain"},
                                          {"data", "VGhpcyBpcyBhIHNhbXBsZSBhdHRhY2htZW50Lg=="}}})}};
}

// Standard padded base64. Three bytes of 0x07 become "BwcH", two become "Bwc=" and one becomes
// "Bw==".
std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size and not as i < size - 2, because size is unsigned and would wrap
    // round for inputs shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // The casts matter where char is signed: a byte above 0x7F would otherwise be
        // sign-extended and overwrite the bits of its neighbours.
        unsigned n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                     static_cast<unsigned char>(in[i + 2]);
        for (int k = 3; k >= 0; --k) out += t[(n >> (6 * k)) & 63];
    }
    // One or two bytes are left over here. The missing ones count as zero bits, and '=' fills the
    // group up to four characters.
    if (i < in.size()) {
        unsigned n = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += t[(n >> 18) & 63];
        out += t[(n >> 12) & 63];
        out += i + 1 < in.size() ? t[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

class ReportTest : public BoardTest {
protected:
    // The list is taken by value, so the token can be appended without touching the caller's
    // options. Tests call this again after stopping the server to start it anew with the same
    // token.
    int startWithToken(std::vector<std::string> extra = {}) {
        extra.push_back("--admin-token");
        extra.push_back(kAdminToken);
        return start(extra);
    }
    HttpResponse send(const json& body, const std::string& secret) { return call("POST", "/reports.json", body.dump(), secret); }
    // An empty authorization leaves the header out altogether instead of sending an empty one,
    // which is how the 401 case is made. Each call opens its own connection, so it also works
    // after a restart.
    HttpResponse review(const std::string& authorization = "Bearer " + kAdminToken) {
        HttpConnection c(port_);
        return c.request("GET", "/admin/reports.json", "", "", authorization.empty() ? "" : "Authorization: " + authorization + "\r\n");
    }
    // Every report the review lists, newest first, whatever its group.
    std::vector<json> allReports() {
        // The status is checked with EXPECT because the ASSERT macros can only be used in
        // functions that return void.
        HttpResponse r = review();
        EXPECT_EQ(r.status, 200) << r.body;
        std::vector<json> out;
        json v = r.value();
        for (auto& q : v["questions"])
            for (auto& rep : q["reports"]) out.push_back(rep);
        // Newest first rests on the keys: a later report must get a key that sorts higher as text.
        // Callers rely on this when they take front() as the report just sent.
        std::sort(out.begin(), out.end(), [](const json& a, const json& b) { return a["key"] > b["key"]; });
        return out;
    }
};

// Sends three reports, two of them on the same question from different credentials, then follows
// them through the public paths, the review, settling and a restart.
TEST_P(ReportTest, AReportGetsANewKeyAndReachesOnlyTheReviewGroupedByQuestion) {
    startWithToken();
    std::string secret = newSecret();
    HttpResponse first = send(report("", "Yanlış cevap", ""), secret);
    ASSERT_EQ(first.status, 200) << first.body;
    std::string key = first.value()["name"];
    EXPECT_EQ(key.size(), 20u);
    // Sent between the two reports on the other question, so the order of groups is put to the
    // test: the first question must still lead, because its second report is the newest of all.
    HttpResponse other = send(report("Yazım", "Yazım hatası", "Venüs yanlış yazılmış",
                                     "Which is the largest ocean?", {"Atlantic", "Pacific", "Indian", "Arctic"}), secret);
    ASSERT_EQ(other.status, 200);
    HttpResponse again = send(report("Yine", "Yanlış cevap", "Cevap Merkür olmalı"), newSecret());
    ASSERT_EQ(again.status, 200);
    EXPECT_NE(again.value()["name"], key);

    // Nothing of a report is read through the public protocol.
    EXPECT_EQ(call("GET", "/reports.json").status, 405);
    // The path exists but takes only POST, hence 405 with an Allow header. A single report's path
    // is answered 404, even to the credential that sent it.
    EXPECT_EQ(call("GET", "/reports.json").header("allow"), "POST");
    EXPECT_EQ(call("GET", "/reports/" + key + ".json").status, 404);
    EXPECT_EQ(call("PATCH", "/reports/" + key + ".json", "{}", secret).status, 404);
    EXPECT_EQ(call("GET", "/.json").status, 400);

    HttpResponse r = review();
    ASSERT_EQ(r.status, 200) << r.body;
    json v = r.value();
    EXPECT_EQ(v["reports"], 3);
    EXPECT_EQ(v["open"], 3);
    ASSERT_EQ(v["questions"].size(), 2u);
    // The group with the newest report comes first; inside it, the newest report first.
    json q = v["questions"][0];
    EXPECT_EQ(q["question"], "Hangi gezegen Güneş'e en yakındır?");
    EXPECT_EQ(q["answers"], json({"Merkür", "Venüs", "Mars", "Dünya"}));
    EXPECT_EQ(q["count"], 2);
    ASSERT_EQ(q["reports"].size(), 2u);
    EXPECT_EQ(q["reports"][0]["text"], "Cevap Merkür olmalı");
    EXPECT_EQ(q["reports"][0]["category"], "Yanlış cevap");
    EXPECT_EQ(q["reports"][1]["key"], key);
    EXPECT_EQ(q["reports"][1]["text"], "") << "the player typed nothing";
    EXPECT_EQ(q["reports"][1]["dimensions"]["Platform.Version"], "Linux.1.0");
    EXPECT_EQ(q["reports"][1]["attachments"][0]["text"], "This is a sample attachment.");
    EXPECT_EQ(q["reports"][1]["attachments"][0]["size"], 28);
    // The review must not tell the keepers which credential sent a report.
    EXPECT_FALSE(q["reports"][1].contains("owner"));
    EXPECT_EQ(v["questions"][1]["answers"][1], "Pacific");
    EXPECT_EQ(v["questions"][1]["reports"][0]["summary"], "Yazım");
    EXPECT_EQ(r.header("cache-control"), "no-store");

    // Settling marks one report and keeps it listed; settling twice keeps the first time.
    HttpConnection c(port_);
    std::string auth = "Authorization: Bearer " + kAdminToken + "\r\n";
    HttpResponse s = c.request("POST", "/admin/reports/" + key + "/settle", "", "", auth);
    EXPECT_EQ(s.status, 200) << s.body;
    // Starts at zero so that the check after the loop fails if the key is not listed at all; the
    // loop alone would pass without a match.
    long long at = 0;
    for (auto& rep : allReports())
        if (rep["key"] == key) {
            EXPECT_TRUE(rep["settled"].get<bool>());
            at = rep["settledAt"];
        } else {
            EXPECT_FALSE(rep["settled"].get<bool>());
        }
    EXPECT_GT(at, 0);
    EXPECT_EQ(c.request("POST", "/admin/reports/" + key + "/settle", "", "", auth).status, 200);
    for (auto& rep : allReports())
        if (rep["key"] == key) {
            EXPECT_EQ(rep["settledAt"], at);
        }
    // Two settle calls on one report take the open count down by one only, from 3 to 2.
    EXPECT_EQ(review().value()["open"], 2);
    // Twenty zeros have the length of a real key, so this asks for a report that is not there and
    // not for a key of the wrong size.
    EXPECT_EQ(c.request("POST", "/admin/reports/00000000000000000000/settle", "", "", auth).status, 404);
    EXPECT_EQ(c.request("GET", "/admin/reports/" + key + "/settle", "", "", auth).status, 405);

    // The reports outlast a restart.
    server_->signal(SIGTERM);
    // The old server must have ended, and with status 0, before the next one starts. The
    // connection c belongs to the old one; allReports opens a new one.
    ASSERT_EQ(server_->wait(), 0);
    startWithToken();
    EXPECT_EQ(allReports().size(), 3u);
}

// The body is raw text and not json, so that broken JSON can be sent as well. The error is
// compared only when the status is not 200.
struct ReportCase {
    std::string name;
    std::string body;
    int status;
    const char* error;  // a part of the error text, for refusals
};

// Runs a table of bodies at and just past each limit, then one hostile report that is within the
// limits, then posts that fail on credential or query.
TEST_P(ReportTest, RefusesWhatIsOverTheLimitsWithTheRuleAndStoresTheRestAsText) {
    // Zero does not mean that no report is allowed: five from this one secret are accepted below.
    startWithToken({"--reports-per-hour", "0"});
    std::string secret = newSecret();
    // Each body made here starts as an acceptable report and gets one change, so a refusal can be
    // put down to that change.
    auto with = [](const std::function<void(json&)>& change) {
        json j = report("s", "c", "t");
        change(j);
        return j.dump();
    };
    // The limit is on decoded bytes. 65536 and 65537 bytes both encode to 87384 characters and
    // differ only in padding, "==" against "=", so a check on the encoded length could not tell
    // them apart. Both stay well under the 128 KB for the whole body.
    auto attachment = [](std::size_t bytes) {
        return json::array({{{"name", "a"}, {"fileName", "a.bin"}, {"contentType", "application/octet-stream"},
                             {"data", base64(std::string(bytes, '\x7'))}}});
    };
    // Repeats a whole string, since a Turkish letter takes two bytes in UTF-8. 100 times "ğ" is
    // 200 bytes and must still pass, which shows that the limits count characters.
    auto describe = [](std::size_t chars, const std::string& one) {
        std::string d;
        for (std::size_t i = 0; i < chars; ++i) d += one;
        return d;
    };
    // Too long or too many gives 413, a wrong shape gives 400. Four rows expect 200, and the count
    // after the loop depends on that, so a new accepted row must raise it. The 1 MB description
    // meets the body limit before the description limit. The surrogate case is written by hand to
    // keep its escape as it is.
    const std::vector<ReportCase> cases = {
        {"summary of 100 characters", with([](json& j) { j["summary"] = std::string(100, 's'); }), 200, ""},
        {"summary of 100 Turkish letters", with([&](json& j) { j["summary"] = describe(100, "ğ"); }), 200, ""},
        {"summary of 101", with([](json& j) { j["summary"] = std::string(101, 's'); }), 413, "summary is over 100 characters"},
        {"description of 4000", with([&](json& j) { j["fields"]["Description"] = describe(4000, "ş"); }), 200, ""},
        {"description of 4001", with([&](json& j) { j["fields"]["Description"] = describe(4001, "a"); }), 413,
         "description is over 4000 characters"},
        {"a 1 MB description", with([](json& j) { j["fields"]["Description"] = std::string(1 << 20, 'd'); }), 413, "over 128 KB"},
        {"attachment of 64 KB", with([&](json& j) { j["attachments"] = attachment(64 * 1024); }), 200, ""},
        {"attachment of 64 KB and a byte", with([&](json& j) { j["attachments"] = attachment(64 * 1024 + 1); }), 413,
         "attachments are over 64 KB"},
        {"not JSON", "{\"summary\":", 400, "not valid JSON"},
        {"not an object", "[1]", 400, "a JSON object"},
        {"no summary", with([](json& j) { j.erase("summary"); }), 400, "summary must be a text"},
        {"a number for summary", with([](json& j) { j["summary"] = 5; }), 400, "summary must be a text"},
        {"no description", with([](json& j) { j["fields"].erase("Description"); }), 400, "hold the Description"},
        {"a field that is no text", with([](json& j) { j["fields"]["Category"] = json::array(); }), 400, "hold texts"},
        {"an unknown member", with([](json& j) { j["owner"] = "x"; }), 400, "unknown member \"owner\""},
        {"33 dimensions", with([](json& j) { for (int i = 0; i < 33; ++i) j["dimensions"]["d" + std::to_string(i)] = "v"; }), 413,
         "at most 32 dimensions"},
        {"attachment not base64", with([](json& j) { j["attachments"][0]["data"] = "no base64!"; }), 400, "base64"},
        {"attachment with more", with([](json& j) { j["attachments"][0]["url"] = "http://x"; }), 400, "nothing else"},
        {"a lone surrogate escape", R"({"summary":"\ud800","fields":{"Description":"x"}})", 400, "not valid JSON"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        HttpResponse r = call("POST", "/reports.json", c.body, secret);
        EXPECT_EQ(r.status, c.status) << r.body.substr(0, 200);
        if (c.status != 200) {
            EXPECT_NE(r.error().find(c.error), std::string::npos) << r.body;
        }
    }
    EXPECT_EQ(allReports().size(), 4u) << "only the reports within the limits are stored";

    // Hostile text within the limits is kept as text: markup as it is, control characters as
    // they are, NUL and bytes that are not UTF-8 as U+FFFD.
    const std::string markup = "<script>alert(1)</script><img src=x onerror=alert(2)>";
    std::string raw = report("tab\there", "<b>kategori</b>", markup + "\x01\x1b[31m").dump();
    // 0xC3 opens a two-byte sequence, but 0x28 is a plain "(" and cannot continue it, so only the
    // first byte is replaced and the bracket stays. 0xFF can never occur in UTF-8.
    std::string bad = "bozuk \xC3\x28 ve \xFF son";
    std::size_t at = raw.find("tab");
    // The bad bytes are put into the finished text because dump() throws on a string that is not
    // valid UTF-8.
    raw.replace(at, 3, bad);
    raw.replace(raw.find("\\u0001"), 6, "\\u0000\\u0001");
    HttpResponse r = call("POST", "/reports.json", raw, secret);
    ASSERT_EQ(r.status, 200) << r.body;
    json stored = allReports().front();
    EXPECT_EQ(stored["summary"], "bozuk \xEF\xBF\xBD( ve \xEF\xBF\xBD son\there");
    EXPECT_EQ(stored["category"], "<b>kategori</b>");
    EXPECT_EQ(stored["text"], markup + "\xEF\xBF\xBD\x01\x1b[31m");

    // Without a credential of the right shape nothing is taken.
    EXPECT_EQ(call("POST", "/reports.json", report("s", "c", "t").dump()).status, 401);
    EXPECT_EQ(call("POST", "/reports.json", report("s", "c", "t").dump(), "short").status, 401);
    EXPECT_EQ(call("POST", "/reports.json?x=1", report("s", "c", "t").dump(), secret).status, 400);
    // Four from the table and the hostile one; the three refused posts before this line added
    // nothing.
    EXPECT_EQ(allReports().size(), 5u);
}

// Uses the default allowance, with one credential that spends it and a second that must not be
// affected.
TEST_P(ReportTest, TenReportsAnHourPerCredential) {
    startWithToken();
    std::string a = newSecret(), b = newSecret();
    EXPECT_EQ(call("POST", "/reports.json", "{}", a).status, 400) << "a refused report is not counted";
    for (int i = 0; i < 10; ++i) ASSERT_EQ(send(report("s", "c", std::to_string(i)), a).status, 200) << i;
    HttpResponse r = send(report("s", "c", "one too many"), a);
    EXPECT_EQ(r.status, 429);
    EXPECT_NE(r.error().find("too many reports"), std::string::npos) << r.body;
    // A missing header gives 0 here, which the lower bound then catches.
    int wait = std::atoi(r.header("retry-after").c_str());
    // Ten an hour is one every 360 seconds. The lower bound leaves a minute for the time that the
    // ten posts themselves take.
    EXPECT_GE(wait, 300);
    EXPECT_LE(wait, 360) << "one report comes back every 6 minutes";
    EXPECT_EQ(send(report("s", "c", "another player"), b).status, 200);
    // Leaderboard writes keep their own allowance.
    EXPECT_EQ(put("raporcu", a, 1, 1, 1).status, 200);
    EXPECT_EQ(allReports().size(), 11u);
}

// Tries each form of authorization on both reading and settling, then looks at the page and its
// script, and last uses up the allowance for wrong tokens. That part comes last because it locks
// this address out of the review.
TEST_P(ReportTest, TheReviewNeedsTheAdminTokenAndTheServerNeverShowsIt) {
    startWithToken();
    ASSERT_EQ(send(report("s", "c", "t"), newSecret()).status, 200);
    struct AuthCase {
        std::string authorization;
        int status;
    };
    // No header gives 401, a wrong one 403. The tokens one character too long and one too short
    // show that the whole token is compared. Five wrong values, each sent twice, make ten refusals
    // with 403, as many as the limit below allows in a minute, so another wrong row could meet 429
    // instead.
    const std::vector<AuthCase> cases = {
        {"", 401},
        {"Bearer " + kAdminToken + "x", 403},
        {"Bearer " + kAdminToken.substr(0, kAdminToken.size() - 1), 403},
        {"Bearer " + newSecret(), 403},
        {"Basic " + kAdminToken, 403},
        {kAdminToken, 403},
        {"Bearer " + kAdminToken, 200},
    };
    for (const AuthCase& c : cases) {
        SCOPED_TRACE(c.authorization);
        HttpResponse r = review(c.authorization);
        EXPECT_EQ(r.status, c.status) << r.body;
        if (c.status == 401) {
            EXPECT_EQ(r.header("www-authenticate"), "Bearer");
        }
        HttpConnection conn(port_);
        std::string header = c.authorization.empty() ? "" : "Authorization: " + c.authorization + "\r\n";
        // The key is unknown, so the right token gets 404 and settles nothing. The others must get
        // their 401 or 403 instead, which shows that the token is checked before the key is looked
        // up.
        int settle = conn.request("POST", "/admin/reports/00000000000000000000/settle", "", "", header).status;
        EXPECT_EQ(settle, c.status == 200 ? 404 : c.status);
    }

    // The page itself needs no token and holds none; it loads nothing from elsewhere.
    HttpResponse page = call("GET", "/admin/reports");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.header("content-security-policy").find("default-src 'none'; script-src 'self'"), std::string::npos);
    EXPECT_EQ(page.header("content-security-policy").find("unsafe"), std::string::npos);
    EXPECT_EQ(page.header("x-content-type-options"), "nosniff");
    EXPECT_EQ(page.body.find(kAdminToken), std::string::npos);
    // Reports keep their markup as it was sent, so the page and its script must not insert it as
    // HTML.
    EXPECT_EQ(page.body.find("innerHTML"), std::string::npos);
    HttpResponse script = call("GET", "/admin/reports.js");
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.header("content-type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(script.body.find("innerHTML"), std::string::npos);
    EXPECT_EQ(call("GET", "/admin/reports.css").status, 200);
    EXPECT_EQ(call("GET", "/admin/other").status, 404);
    EXPECT_EQ(call("POST", "/admin/reports").status, 405);

    // Guessing is cut short: ten refusals a minute from one address.
    for (int i = 0; i < 6; ++i) review("Bearer guess" + std::to_string(i) + std::string(20, 'g'));
    // A token not tried before is refused with 429 and not 403, so the count does not hang on the
    // token.
    EXPECT_EQ(review("Bearer " + newSecret()).status, 429);
    // The near misses above begin with the same 20 characters, so this also catches a log that
    // writes down refused tokens.
    EXPECT_EQ(server_->log().find(kAdminToken.substr(0, 20)), std::string::npos) << "the log never holds the token";
}

TEST_P(ReportTest, WithoutAnAdminTokenThereIsNoReviewAndTheTokenIsChecked) {
    start();
    // The answer is 404 as for an unknown path, not 401 or 403.
    EXPECT_EQ(call("GET", "/admin/reports").status, 404);
    EXPECT_EQ(review().status, 404);
    EXPECT_EQ(send(report("s", "c", "t"), newSecret()).status, 200) << "reports are taken all the same";
    server_->signal(SIGTERM);
    ASSERT_EQ(server_->wait(), 0);

    // From the environment, as a keeper would rather give it.
    ::setenv("ZENTROVAN_BOARD_ADMIN_TOKEN", kAdminToken.c_str(), 1);
    // The child process takes its environment when it starts. The variable is removed right after,
    // so that neither the process below nor later tests inherit it.
    start();
    ::unsetenv("ZENTROVAN_BOARD_ADMIN_TOKEN");
    EXPECT_EQ(review().status, 200);
    // This is the report sent while there was no review; it was stored and shows up once a token
    // is set.
    EXPECT_EQ(allReports().size(), 1u);

    const std::string weak = "short-secret";
    // Started directly, because this server is to end by itself with status 2: the token has 12
    // characters, fewer than the 16 required. No signal is sent before wait().
    BoardProcess p(ZV_BOARD_BINARY, {"--listen", "127.0.0.1:0", "--admin-token", weak}, (logDir_ / "weak.log").string());
    EXPECT_EQ(p.wait(), 2);
    EXPECT_NE(p.log().find("--admin-token must be 16 to 512"), std::string::npos) << p.log();
    EXPECT_EQ(p.log().find(weak), std::string::npos) << "the message does not repeat the token";
}

// Runs every test above once per backend and uses the backend's name as the suffix, which
// googletest allows only letters, digits and underscores in.
INSTANTIATE_TEST_SUITE_P(Backends, ReportTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace zvb::test
