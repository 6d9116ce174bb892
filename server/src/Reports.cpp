/*
 * Checks and cleans incoming reports, and turns stored ones into JSON for review. checkReport()
 * repairs the raw bytes, parses them, tests the parts against their limits and returns either a
 * refusal with an HTTP status or 200 with the body to store. reviewJson() parses such bodies
 * again, splits the question out of each description and groups the reports by it. reportTimeMs()
 * gives times that rise with each call, and newReportKey() puts a time at the front of a key so
 * that keys sort by it. Only those last two keep state between calls.
 */
#include "Reports.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

namespace zvb {

namespace {

using nlohmann::json;

const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

ReportCheck refuse(int status, std::string why) { return {status, std::move(why), {}}; }

// Standard base64 with padding; false for anything else.
bool decodeBase64(const std::string& in, std::string& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (in.size() % 4) return false;
    out.clear();
    for (std::size_t i = 0; i < in.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = in[i + k];
            // Padding may stand only in the last two places of the last group, and once it has
            // begun nothing but '=' may follow.
            if (c == '=' && i + 4 == in.size() && k >= 2) {
                v[k] = 0;
                ++pad;
            } else if (pad || (v[k] = value(c)) < 0) {
                return false;
            }
        }
        // Four values of 6 bits make three bytes, less one for each '='. TWE= gives 19, 22, 4 and
        // 0, so n is 0x4D6100 and the bytes 4D 61 come out.
        unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out += static_cast<char>(n >> 16);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return true;
}

// A name-to-text object of the report (its dimensions or fields), checked and cleaned.
std::optional<json> textMap(const json& j, const char* what, ReportCheck& refusal) {
    if (!j.is_object()) {
        refusal = refuse(400, std::string(what) + " must be an object of texts");
        return std::nullopt;
    }
    if (j.size() > kMaxReportEntries) {
        refusal = refuse(413, std::string("a report holds at most 32 ") + what);
        return std::nullopt;
    }
    json out = json::object();
    for (auto& [name, value] : j.items()) {
        if (!value.is_string()) {
            refusal = refuse(400, std::string(what) + " hold texts: " + json(name).dump() + " is not one");
            return std::nullopt;
        }
        if (name.empty() || codePoints(name) > kMaxReportName) {
            refusal = refuse(400, std::string("the names of ") + what + " are 1 to 100 characters long");
            return std::nullopt;
        }
        // The input was cleaned before parsing, but an escaped NUL becomes a real one only when
        // the JSON is parsed, so names and values are cleaned once more.
        std::string text = validUtf8Text(value.get<std::string>());
        out[validUtf8Text(name)] = std::move(text);
    }
    return out;
}

}  // namespace

// Returns S as valid UTF-8 without NUL. Bytes that form no character become U+FFFD one at a time,
// so the text after a damaged spot is kept.
std::string validUtf8Text(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned c = *p;
        if (c == 0) {
            out += kReplacement;
            ++p;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++p;
            continue;
        }
        int more;
        unsigned cp, min;
        if ((c & 0xE0) == 0xC0) more = 1, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) more = 2, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) more = 3, cp = c & 0x07, min = 0x10000;
        else more = -1, cp = 0, min = 0;
        bool ok = more > 0 && end - p > more;
        for (int i = 1; ok && i <= more; ++i) {
            ok = (p[i] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values above U+10FFFF are refused. C0 AF decodes to 0x2F,
        // below the 0x80 that two bytes must reach, so C0 is replaced, and then AF, which can't
        // begin a character.
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            // One replacement for the first byte; the decoder starts again at the next.
            out += kReplacement;
            ++p;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(more) + 1);
        p += more + 1;
    }
    return out;
}

// Counts the bytes that aren't continuation bytes (10xxxxxx), which gives the number of characters
// when the text is valid UTF-8.
std::size_t codePoints(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(),
                                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

ReportCheck checkReport(const std::string& raw, const ReportLimits& limits) {
    // With exceptions off, bad JSON comes back as a discarded value. Cleaning first keeps a stray
    // byte inside a string from failing the whole report.
    json j = json::parse(validUtf8Text(raw), nullptr, false);
    if (j.is_discarded()) return refuse(400, "the report is not valid JSON");
    if (!j.is_object()) return refuse(400, "a report is a JSON object");
    for (auto& [name, value] : j.items())
        if (name != "summary" && name != "dimensions" && name != "fields" && name != "attachments")
            return refuse(400, "unknown member " + json(name).dump() +
                                   ": a report holds summary, dimensions, fields and attachments");
    if (!j.contains("summary") || !j["summary"].is_string()) return refuse(400, "summary must be a text");
    std::string summary = validUtf8Text(j["summary"].get<std::string>());
    if (codePoints(summary) > limits.summary)
        return refuse(413, "the summary is over " + std::to_string(limits.summary) + " characters");

    ReportCheck refusal;
    std::optional<json> dimensions = textMap(j.value("dimensions", json::object()), "dimensions", refusal);
    if (!dimensions) return refusal;
    if (!j.contains("fields")) return refuse(400, "fields must hold the Description");
    std::optional<json> fields = textMap(j["fields"], "fields", refusal);
    if (!fields) return refusal;
    if (!fields->contains("Description")) return refuse(400, "fields must hold the Description");
    for (auto& [name, value] : fields->items()) {
        std::size_t n = codePoints(value.get<std::string>());
        if (name == "Description" && n > limits.description)
            return refuse(413, "the description is over " + std::to_string(limits.description) + " characters");
        if (name != "Description" && n > kMaxReportValue) return refuse(413, "a field is over 4000 characters");
    }
    for (auto& [name, value] : dimensions->items())
        if (codePoints(value.get<std::string>()) > kMaxReportValue) return refuse(413, "a dimension is over 4000 characters");

    json attachments = json::array();
    const json given = j.value("attachments", json::array());
    if (!given.is_array()) return refuse(400, "attachments must be a list");
    if (given.size() > kMaxReportAttachments) return refuse(413, "a report holds at most 4 attachments");
    std::size_t bytes = 0;
    for (const json& a : given) {
        if (!a.is_object()) return refuse(400, "an attachment is an object of name, fileName, contentType and data");
        json clean = json::object();
        for (const char* member : {"name", "fileName", "contentType"}) {
            if (!a.contains(member) || !a[member].is_string() || codePoints(a[member].get<std::string>()) > kMaxReportName)
                return refuse(400, std::string("an attachment's ") + member + " must be a text of at most 100 characters");
            clean[member] = a[member];
        }
        // The three members above exist by now, so a size of four together with the test for data
        // below leaves no room for another name.
        if (a.size() != 4) return refuse(400, "an attachment holds name, fileName, contentType and data, nothing else");
        std::string decoded;
        if (!a.contains("data") || !a["data"].is_string() || !decodeBase64(a["data"].get<std::string>(), decoded))
            return refuse(400, "an attachment's data must be base64");
        // The limit is on the decoded bytes of all attachments together; what is stored is the
        // base64 as it came.
        bytes += decoded.size();
        if (bytes > limits.attachments)
            return refuse(413, "the attachments are over " + std::to_string(limits.attachments / 1024) + " KB");
        clean["data"] = a["data"];
        attachments.push_back(std::move(clean));
    }
    json stored = {{"summary", summary}, {"dimensions", *dimensions}, {"fields", *fields}, {"attachments", attachments}};
    return {200, {}, stored.dump()};
}

QuestionCopy splitDescription(const std::string& description) {
    QuestionCopy c;
    c.text = description;
    const std::string head = " /- Soru Bilgileri : Soru : ";
    // The last heading counts, so the same words earlier in the description stay part of the text.
    std::size_t at = description.rfind(head);
    if (at == std::string::npos) return c;
    const char* marks[] = {" Cevap A : ", " Cevap B : ", " Cevap C : ", " Cevap D : "};
    std::size_t pos[4];
    std::size_t from = at + head.size();
    for (int i = 0; i < 4; ++i) {
        pos[i] = description.find(marks[i], from);
        if (pos[i] == std::string::npos) return c;
        from = pos[i] + std::char_traits<char>::length(marks[i]);
    }
    // Reached only when all four marks follow the heading in order; otherwise the whole
    // description stays the text. From "x /- Soru Bilgileri : Soru : Q Cevap A : a Cevap B : b
    // Cevap C : c Cevap D : d" come the text x, the question Q and the answers a, b, c and d, the
    // last one running to the end.
    c.text = description.substr(0, at);
    c.question = description.substr(at + head.size(), pos[0] - at - head.size());
    for (int i = 0; i < 4; ++i) {
        std::size_t start = pos[i] + std::char_traits<char>::length(marks[i]);
        std::size_t stop = i < 3 ? pos[i + 1] : description.size();
        c.answers[i] = description.substr(start, stop - start);
    }
    c.found = true;
    return c;
}

// A group is made when its first report turns up, so with the newest report first the groups stand
// in the order of their newest reports.
std::string reviewJson(const std::vector<StoredReport>& newestFirst) {
    json groups = json::array();
    std::map<std::string, std::size_t> byQuestion;  // question and answers -> index in groups
    std::size_t open = 0;
    for (const StoredReport& r : newestFirst) {
        json body = json::parse(r.body, nullptr, false);
        if (!body.is_object()) continue;
        const json& fields = body["fields"];
        const json& dimensions = body["dimensions"];
        std::string category = fields.value("Category", dimensions.value("Category", std::string()));
        QuestionCopy copy = splitDescription(fields.value("Description", std::string()));
        json attachments = json::array();
        for (const json& a : body["attachments"]) {
            std::string data;
            // Decoded here for the size; the content itself goes out only for text types.
            decodeBase64(a.value("data", std::string()), data);
            json shown = {{"name", a["name"]}, {"fileName", a["fileName"]}, {"contentType", a["contentType"]}, {"size", data.size()}};
            if (a.value("contentType", std::string()).rfind("text/", 0) == 0) shown["text"] = validUtf8Text(data);
            attachments.push_back(std::move(shown));
        }
        json other = fields;
        other.erase("Description");
        json report = {{"key", r.key},           {"created", r.createdMs},    {"settled", r.settledMs != 0},
                       {"settledAt", r.settledMs}, {"summary", body["summary"]}, {"category", category},
                       {"text", copy.text},       {"dimensions", dimensions},  {"fields", other},
                       {"attachments", attachments}};
        if (r.settledMs == 0) ++open;
        // Written as JSON, the question and the answers can't run into each other as they could
        // with a plain separator. Reports without a full question block share one group.
        std::string groupKey = json({copy.question, copy.answers}).dump();
        // groups.size() is the index that the push below gives a new group. The reference g is
        // taken only after that push, which may move the elements.
        auto [it, fresh] = byQuestion.try_emplace(groupKey, groups.size());
        if (fresh)
            groups.push_back({{"question", copy.question}, {"answers", copy.answers}, {"count", 0}, {"open", 0},
                              {"reports", json::array()}});
        json& g = groups[it->second];
        g["count"] = g["count"].get<int>() + 1;
        if (r.settledMs == 0) g["open"] = g["open"].get<int>() + 1;
        g["reports"].push_back(std::move(report));
    }
    // Invalid UTF-8 left in a text is replaced here, where the default handler would throw.
    return json({{"reports", newestFirst.size()}, {"open", open}, {"questions", groups}})
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

// Rises with each call in this process, across threads and also when the clock stands still or
// goes back: after 1000, a call at 1000 gives 1001, and one at 900 then gives 1002.
std::int64_t reportTimeMs(std::int64_t nowMs) {
    static std::atomic<std::int64_t> last{0};
    std::int64_t prev = last.load();
    std::int64_t next;
    do {
        next = std::max(nowMs, prev + 1);
    } while (!last.compare_exchange_weak(prev, next));
    return next;
}

std::string newReportKey(std::int64_t nowMs) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    char buf[32];
    // Twelve hex digits of time come first, filled with zeros, so that keys sort as text in time
    // order: 1000 gives 0000000003e8. Eight random digits follow to tell apart keys of the same
    // millisecond.
    std::snprintf(buf, sizeof buf, "%012llx%08x", static_cast<unsigned long long>(nowMs),
                  static_cast<unsigned>(rng() & 0xFFFFFFFFu));
    return buf;
}

}  // namespace zvb
