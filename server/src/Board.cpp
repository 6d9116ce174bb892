#include "Board.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace zvb {

namespace {

using nlohmann::json;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Response error(int status, const std::string& text) { return {status, errorJson(text)}; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned c = *p++;
        if (c < 0x80) continue;
        int more;
        unsigned cp, min;
        if ((c & 0xE0) == 0xC0) more = 1, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) more = 2, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) more = 3, cp = c & 0x07, min = 0x10000;
        else return false;
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += more;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    }
    return true;
}

// A path segment as the client sent it, fit to quote in an answer whatever its bytes: printable
// ASCII as it is, the rest as %XX, cut after 100 characters.
std::string printableAscii(const std::string& raw) {
    std::string out;
    for (unsigned char c : raw) {
        if (out.size() >= 100) return out + "...";
        if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// The credential of "Bearer SECRET": the owner is the SHA-256 of the secret. Empty with the
// reason in WHY when the header is missing or malformed.
std::string ownerOf(const std::string& header, std::string& why) {
    if (header.empty()) {
        why = "writes need Authorization: Bearer followed by the installation's secret";
        return {};
    }
    const std::string scheme = "bearer ";
    bool schemeOk = header.size() > scheme.size();
    for (std::size_t i = 0; schemeOk && i < scheme.size(); ++i)
        schemeOk = std::tolower(static_cast<unsigned char>(header[i])) == scheme[i];
    std::string secret = schemeOk ? header.substr(scheme.size()) : std::string();
    bool charsOk = secret.size() >= 32 && secret.size() <= 512;
    for (char c : secret)
        charsOk = charsOk && (std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~+/=").find(c) != std::string_view::npos);
    if (!charsOk) {
        why = "Authorization must be Bearer followed by a secret of 32 to 512 letters, digits or -._~+/=";
        return {};
    }
    return sha256Hex(secret);
}

// The children of a record's PATCH body, or the rule it breaks.
std::optional<Patch> parsePatch(const std::string& nick, const std::string& body, std::string& why) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) {
        why = "the body is not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "the body must be a JSON object of the record's children";
        return std::nullopt;
    }
    if (j.empty()) {
        why = "the body names no children";
        return std::nullopt;
    }
    auto integer = [](const json& v, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(hi)) return false;
            out = static_cast<std::int64_t>(u);
        } else if (v.is_number_integer()) {
            out = v.get<std::int64_t>();
        } else {
            return false;
        }
        return out >= lo && out <= hi;
    };
    Patch p;
    for (auto& [name, value] : j.items()) {
        std::int64_t n = 0;
        if (name == "username") {
            if (!value.is_string() || value.get<std::string>() != nick) {
                why = "username must be a string equal to the record's key";
                return std::nullopt;
            }
            p.username = true;
        } else if (name == "resim") {
            if (!integer(value, 0, kMaxResim, n)) {
                why = "resim must be an integer from 0 to 25";
                return std::nullopt;
            }
            p.resim = static_cast<int>(n);
        } else if (name == "frame") {
            if (!integer(value, 0, kMaxFrame, n)) {
                why = "frame must be an integer from 0 to 3";
                return std::nullopt;
            }
            p.frame = static_cast<int>(n);
        } else if (name == "score") {
            if (!integer(value, 0, kMaxScore, n)) {
                why = "score must be an integer from 0 to 9007199254740992";
                return std::nullopt;
            }
            p.score = n;
        } else {
            why = "unknown child " + jsonString(name) + ": a record holds username, resim, frame and score";
            return std::nullopt;
        }
    }
    return p;
}


std::optional<Query> parseQuery(const std::string& query, std::string& why) {
    Query q;
    bool first = false, last = false;
    std::size_t pos = 0;
    while (pos <= query.size() && !query.empty()) {
        std::size_t amp = query.find('&', pos);
        std::string part = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        pos = amp == std::string::npos ? query.size() + 1 : amp + 1;
        if (part.empty()) continue;
        std::size_t eq = part.find('=');
        std::string name, value;
        if (!percentDecode(part.substr(0, eq), name) ||
            !percentDecode(eq == std::string::npos ? "" : part.substr(eq + 1), value)) {
            why = "bad percent-encoding in the query";
            return std::nullopt;
        }
        q.any = true;
        if (name == "orderBy") {
            json v = json::parse(value, nullptr, false);
            if (!v.is_string()) {
                why = "orderBy takes a JSON-quoted child name: orderBy=\"score\"";
                return std::nullopt;
            }
            if (v.get<std::string>() != "score") {
                why = "the board is ordered only by \"score\"";
                return std::nullopt;
            }
            q.ordered = true;
        } else if (name == "limitToFirst" || name == "limitToLast") {
            bool digits = !value.empty() && value.size() <= 4;
            for (char c : value) digits = digits && c >= '0' && c <= '9';
            int n = digits ? std::stoi(value) : 0;
            if (n < 1 || n > kMaxLimit) {
                why = name + " must be a whole number from 1 to 1000";
                return std::nullopt;
            }
            (name == "limitToLast" ? last : first) = true;
            q.limit = n;
            q.fromEnd = name == "limitToLast";
        } else {
            why = "unknown query parameter " + jsonString(name);
            return std::nullopt;
        }
    }
    if (first && last) {
        why = "give limitToFirst or limitToLast, not both";
        return std::nullopt;
    }
    return q;
}

const char* kReadBoard = "the board is read with orderBy=\"score\" and limitToFirst or limitToLast";

}  // namespace

std::string keyError(const std::string& key) {
    if (key.empty() || key.size() > kMaxKey) return "a key is 1 to 768 bytes long";
    if (!validUtf8(key)) return "a key must be valid UTF-8";
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7F) return "a key holds no control characters";
        if (std::string_view(".$#[]/").find(static_cast<char>(c)) != std::string_view::npos)
            return "a key holds none of . $ # [ ] /";
    }
    return {};
}

bool percentDecode(const std::string& in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size()) return false;
        int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string jsonString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

std::string recordJson(const Record& r) {
    std::string out = "{\"username\":";
    out += jsonString(r.nick);
    out += ",\"resim\":" + std::to_string(r.resim);
    out += ",\"frame\":" + std::to_string(r.frame);
    out += ",\"score\":" + std::to_string(r.score);
    out += '}';
    return out;
}

std::string errorJson(const std::string& text) { return "{\"error\":" + jsonString(text) + "}"; }

std::string sha256Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

std::size_t bodyLimit(std::string_view target) {
    return target == "/reports.json" ? kMaxReportBody : kMaxBody;
}

Board::Board(Storage& storage, BoardLimits limits, std::function<void(const std::string&)> log,
             const std::string& adminToken)
    : storage_(storage), limits_(limits), log_(std::move(log)),
      perAddress_(limits.requestsPerMinute), perOwner_(limits.writesPerMinute),
      perReporter_(limits.reports.perHour, 3'600'000), adminRefusals_(10),
      adminTokenHash_(adminToken.empty() ? std::string() : sha256Hex(adminToken)) {}

Response Board::handle(const Request& request) {
    std::int64_t now = nowMs();
    try {
        return route(request, now);
    } catch (const StorageError& e) {
        log_(std::string("storage failed: ") + e.what());
        return error(503, "the board's storage is unavailable");
    }
}

// The keys of PATH ("/a/b.json" -> {"a", "b"}; "/.json", the root, has none), or the error.
std::optional<std::vector<std::string>> Board::pathKeys(const std::string& path, Response& refusal) {
    const std::string suffix = ".json";
    if (path.size() < suffix.size() + 1 || path[0] != '/' ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        refusal = error(404, "unknown path: a path names a node of the tree and ends in .json");
        return std::nullopt;
    }
    std::string inner = path.substr(1, path.size() - 1 - suffix.size());
    std::vector<std::string> keys;
    if (inner.empty()) return keys;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = inner.find('/', start);
        std::string raw = inner.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string key;
        if (!percentDecode(raw, key)) {
            refusal = error(400, "bad percent-encoding in the path");
            return std::nullopt;
        }
        if (std::string why = keyError(key); !why.empty()) {
            refusal = error(400, why + ": " + jsonString(printableAscii(raw)));
            return std::nullopt;
        }
        keys.push_back(std::move(key));
        if (slash == std::string::npos) return keys;
        start = slash + 1;
    }
}

Response Board::route(const Request& req, std::int64_t now) {
    std::size_t q = req.target.find('?');
    std::string path = req.target.substr(0, q);
    std::string query = q == std::string::npos ? std::string() : req.target.substr(q + 1);

    if (path == "/healthz") {
        if (req.method != "GET") return {405, errorJson("/healthz is read with GET"), 0, "GET"};
        return storage_.healthy() ? Response{200, "{\"ok\":true}"} : error(503, "the board's storage is unavailable");
    }
    if (int wait = perAddress_.take(req.address, now))
        return {429, errorJson("too many requests from this address: try again later"), wait};

    if (path == "/reports.json") {
        if (req.method != "POST")
            return {405, errorJson("reports are only sent, with POST; they are never read here"), 0, "POST"};
        if (!query.empty()) return error(400, "a report is sent without query parameters");
        return postReport(req, now);
    }
    if (path.rfind("/admin/", 0) == 0) return admin(req, path, now);

    Response refusal;
    std::optional<std::vector<std::string>> keys = pathKeys(path, refusal);
    if (!keys) return refusal;
    if (keys->empty()) return error(400, "the root is not read or written whole: use /leaderboard.json");
    if ((*keys)[0] != "leaderboard") return error(404, "unknown path: the tree holds only \"leaderboard\"");
    if (keys->size() > 3) return error(404, "unknown path: a record's children hold no children");

    const std::string& m = req.method;
    if (m != "GET" && m != "PATCH" && m != "DELETE")
        return {405, errorJson("the board answers GET, PATCH and DELETE"), 0, "GET, PATCH, DELETE"};
    std::string why;
    std::optional<Query> parsed = parseQuery(query, why);
    if (!parsed) return error(400, why);
    if (parsed->any && !(m == "GET" && keys->size() == 1))
        return error(400, "query parameters apply only to reading /leaderboard.json");

    if (keys->size() == 1) {
        if (m == "PATCH") return error(400, "the board is written one record at a time, at /leaderboard/NICK.json");
        if (m == "DELETE") return error(400, "the board cannot be removed whole");
        return readBoard(*parsed);
    }
    const std::string& nick = (*keys)[1];
    if (keys->size() == 3) {
        if (m != "GET") return error(400, "a record is written whole, at /leaderboard/NICK.json");
        return readChild(nick, (*keys)[2]);
    }
    if (m == "GET") {
        std::optional<Record> r = storage_.get(nick);
        return {200, r ? recordJson(*r) : "null"};
    }
    std::string owner = ownerOf(req.authorization, why);
    if (owner.empty()) return error(401, why);
    return m == "DELETE" ? removeRecord(nick, owner, now) : writeRecord(nick, owner, req.body, now);
}

Response Board::readBoard(const Query& query) {
    if (!query.ordered || query.limit == 0) return error(400, kReadBoard);
    std::vector<Record> rows = storage_.ordered(query.limit, query.fromEnd);
    std::string out = "{";
    out.reserve(rows.size() * 96 + 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) out += ',';
        out += jsonString(rows[i].nick);
        out += ':';
        out += recordJson(rows[i]);
    }
    out += '}';
    return {200, std::move(out)};
}

Response Board::readChild(const std::string& nick, const std::string& child) {
    std::optional<Record> r = storage_.get(nick);
    if (!r) return {200, "null"};
    if (child == "username") return {200, jsonString(r->nick)};
    if (child == "resim") return {200, std::to_string(r->resim)};
    if (child == "frame") return {200, std::to_string(r->frame)};
    if (child == "score") return {200, std::to_string(r->score)};
    return {200, "null"};
}

Response Board::removeRecord(const std::string& nick, const std::string& owner, std::int64_t now) {
    if (int wait = perOwner_.take(owner, now))
        return {429, errorJson("too many writes with this credential: try again later"), wait};
    if (storage_.remove(nick, owner) == RemoveOutcome::NotOwner)
        return error(403, "the record " + jsonString(nick) + " belongs to another player");
    return {200, "null"};
}

Response Board::writeRecord(const std::string& nick, const std::string& owner, const std::string& body, std::int64_t now) {
    if (body.size() > kMaxBody) return error(413, "the body is over 16 KB");
    std::string why;
    std::optional<Patch> patch = parsePatch(nick, body, why);
    if (!patch) return error(400, why);
    if (int wait = perOwner_.take(owner, now))
        return {429, errorJson("too many writes with this credential: try again later"), wait};
    WriteResult w = storage_.write(nick, *patch, owner, now, limits_.score);
    switch (w.outcome) {
        case WriteOutcome::Created:
        case WriteOutcome::Updated: return {200, recordJson(w.record)};
        case WriteOutcome::NotOwner: return error(403, w.reason);
        case WriteOutcome::Incomplete: return error(400, w.reason);
        case WriteOutcome::Refused: break;
    }
    log_("refused write of " + jsonString(nick) + ": " + w.reason);
    return error(403, w.reason);
}

}  // namespace zvb

namespace zvb {

Response Board::postReport(const Request& req, std::int64_t now) {
    std::string why;
    std::string owner = ownerOf(req.authorization, why);
    if (owner.empty()) return error(401, "reports need Authorization: Bearer followed by the installation's secret");
    if (req.body.size() > kMaxReportBody) return error(413, "the report is over 128 KB");
    ReportCheck check = checkReport(req.body, limits_.reports);
    if (check.status != 200) return error(check.status, check.error);
    if (int wait = perReporter_.take(owner, now))
        return {429, errorJson("too many reports with this credential: try again later"), wait};
    const std::int64_t at = reportTimeMs(now);
    StoredReport report{newReportKey(at), at, owner, std::move(check.body), 0};
    storage_.addReport(report);
    return {200, "{\"name\":" + jsonString(report.key) + "}"};
}

// Both sides hashed first, so the comparison takes as long whatever the token given, its
// length included.
bool Board::adminTokenMatches(const std::string& authorization) const {
    const std::string scheme = "Bearer ";
    if (authorization.compare(0, scheme.size(), scheme) != 0) return false;
    std::string given = sha256Hex(authorization.substr(scheme.size()));
    return given.size() == adminTokenHash_.size() &&
           CRYPTO_memcmp(given.data(), adminTokenHash_.data(), given.size()) == 0;
}

namespace {

// What every answer of the review page carries: nothing from elsewhere is loaded or run, the
// page is framed by no one, and nothing of it is kept in a cache.
Response pageFile(const char* body, const char* type) {
    Response r{200, body};
    r.contentType = type;
    r.headers = {{"Content-Security-Policy",
                  "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
                  "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
                 {"X-Content-Type-Options", "nosniff"},
                 {"X-Frame-Options", "DENY"},
                 {"Referrer-Policy", "no-referrer"},
                 {"Cache-Control", "no-store"}};
    return r;
}

}  // namespace

Response Board::admin(const Request& req, const std::string& path, std::int64_t now) {
    if (adminTokenHash_.empty()) return error(404, "the review page is off: start the server with --admin-token");
    const std::string& m = req.method;
    if (path == "/admin/reports" || path == "/admin/reports.js" || path == "/admin/reports.css") {
        if (m != "GET") return {405, errorJson("the review page is read with GET"), 0, "GET"};
        if (path == "/admin/reports") return pageFile(kAdminPageHtml, "text/html; charset=utf-8");
        if (path == "/admin/reports.js") return pageFile(kAdminPageScript, "text/javascript; charset=utf-8");
        return pageFile(kAdminPageStyle, "text/css; charset=utf-8");
    }
    const std::string settlePrefix = "/admin/reports/", settleSuffix = "/settle";
    bool settle = path.size() > settlePrefix.size() + settleSuffix.size() && path.rfind(settlePrefix, 0) == 0 &&
                  path.compare(path.size() - settleSuffix.size(), settleSuffix.size(), settleSuffix) == 0;
    if (path != "/admin/reports.json" && !settle) return error(404, "unknown path under /admin/");
    if (settle && m != "POST") return {405, errorJson("a report is settled with POST"), 0, "POST"};
    if (!settle && m != "GET") return {405, errorJson("the reports are read with GET"), 0, "GET"};

    if (req.authorization.empty()) {
        Response r = error(401, "the review needs Authorization: Bearer followed by the admin token");
        r.headers = {{"WWW-Authenticate", "Bearer"}};
        return r;
    }
    if (!adminTokenMatches(req.authorization)) {
        if (int wait = adminRefusals_.take(req.address, now))
            return {429, errorJson("too many refused tokens from this address: try again later"), wait};
        return error(403, "the admin token is not this server's");
    }
    Response r;
    if (settle) {
        std::string key = path.substr(settlePrefix.size(), path.size() - settlePrefix.size() - settleSuffix.size());
        if (!storage_.settleReport(key, now)) return error(404, "no report has the key " + jsonString(printableAscii(key)));
        r = {200, "{\"key\":" + jsonString(key) + ",\"settled\":true}"};
    } else {
        r = {200, reviewJson(storage_.reports(kMaxListedReports))};
    }
    r.headers = {{"Cache-Control", "no-store"}};
    return r;
}

}  // namespace zvb
