#pragma once
// The board's protocol, apart from HTTP's transport: a request (method, target, credential, body)
// becomes a status and a JSON body. The README's protocol section describes what is answered.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RateLimiter.h"
#include "Records.h"
#include "Reports.h"
#include "Storage.h"

namespace zvb {

struct BoardLimits {
    std::int64_t writesPerMinute = 30;      // per credential
    std::int64_t requestsPerMinute = 6000;  // per address
    ScoreRules score;
    ReportLimits reports;
};

struct Request {
    std::string method;         // "GET", "PATCH", ...
    std::string target;         // path and query, as sent
    std::string authorization;  // the header's value, or empty
    std::string address;        // the client's address, for the per-address limit
    std::string body;
};

struct Response {
    Response(int status = 200, std::string body = {}, int retryAfter = 0, const char* allow = nullptr)
        : status(status), body(std::move(body)), retryAfter(retryAfter), allow(allow) {}
    int status = 200;
    std::string body;  // JSON unless CONTENT_TYPE says otherwise
    int retryAfter = 0;  // seconds, sent as Retry-After when not 0
    const char* allow = nullptr;  // sent as Allow with a 405
    const char* contentType = nullptr;  // application/json when null
    std::vector<std::pair<std::string, std::string>> headers;  // sent as they are
};

// A read of the board's order: orderBy="score" with limitToFirst or limitToLast.
struct Query {
    bool ordered = false;  // orderBy="score" was given
    int limit = 0;         // N of the limit, 0 when none was given
    bool fromEnd = false;  // limitToLast: the highest N
    bool any = false;      // any parameter at all was given
};

constexpr std::size_t kMaxBody = 16 * 1024;
constexpr std::size_t kMaxKey = 768;
constexpr int kMaxLimit = 1000;

// The largest body a request to TARGET may carry: a report's is larger than a record's.
std::size_t bodyLimit(std::string_view target);

class Board {
public:
    // LOG receives one line for each refused score (the access log is the server's). ADMIN_TOKEN
    // opens the review page of question reports; empty, the page is off.
    Board(Storage& storage, BoardLimits limits, std::function<void(const std::string&)> log,
          const std::string& adminToken = "");
    Response handle(const Request& request);

private:
    Response route(const Request& request, std::int64_t nowMs);
    static std::optional<std::vector<std::string>> pathKeys(const std::string& path, Response& refusal);
    Response readBoard(const Query& query);
    Response readChild(const std::string& nick, const std::string& child);
    Response removeRecord(const std::string& nick, const std::string& owner, std::int64_t nowMs);
    Response writeRecord(const std::string& nick, const std::string& owner, const std::string& body, std::int64_t nowMs);
    Response postReport(const Request& request, std::int64_t nowMs);
    Response admin(const Request& request, const std::string& path, std::int64_t nowMs);
    bool adminTokenMatches(const std::string& authorization) const;

    Storage& storage_;
    BoardLimits limits_;
    std::function<void(const std::string&)> log_;
    RateLimiter perAddress_, perOwner_, perReporter_, adminRefusals_;
    std::string adminTokenHash_;  // SHA-256 of the admin token, empty when the page is off
};

// Helpers the protocol is made of, public for the server and the tests.
std::string keyError(const std::string& key);  // empty when KEY is a valid key
bool percentDecode(const std::string& in, std::string& out);
std::string jsonString(const std::string& text);  // a JSON string literal
std::string recordJson(const Record& r);
std::string errorJson(const std::string& text);
std::string sha256Hex(const std::string& data);

// The review page's files (AdminPage.cpp).
extern const char* const kAdminPageHtml;
extern const char* const kAdminPageScript;
extern const char* const kAdminPageStyle;

}  // namespace zvb
