#pragma once
// Question reports that players send from the game: the checks a report passes before it is
// stored, and the grouped view that the review page reads. A report is never read back through
// the public protocol; only the keepers' page, behind its token, lists them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zvb {

struct ReportLimits {
    std::size_t summary = 100;         // characters (code points) of the title
    std::size_t description = 4000;    // characters of the "Description" field
    std::size_t attachments = 64 * 1024;  // bytes of all attachments together, decoded
    std::int64_t perHour = 10;         // reports per credential; 0 turns the limit off
};

// A report's body may be larger than a record's: a 64 KB attachment in base64 and a 4,000-character
// description in four-byte characters fit with room to spare.
constexpr std::size_t kMaxReportBody = 128 * 1024;
constexpr std::size_t kMaxReportEntries = 32;   // dimensions, fields, each
constexpr std::size_t kMaxReportAttachments = 4;
constexpr std::size_t kMaxReportName = 100;     // a dimension's, field's or attachment's name
constexpr std::size_t kMaxReportValue = 4000;   // any other dimension's or field's value
constexpr int kMaxListedReports = 1000;         // the review page lists the newest ones

struct StoredReport {
    std::string key;             // the server's, ordered by time
    std::int64_t createdMs = 0;
    std::string owner;           // SHA-256 of the sender's secret, never shown
    std::string body;            // the report as accepted: JSON of valid UTF-8
    std::int64_t settledMs = 0;  // when a keeper settled it; 0 while open
};

// What the checks make of a report's body: status 200 and the JSON to store, or the status
// (400 for a body of the wrong shape, 413 for one over a limit) and the rule it broke.
struct ReportCheck {
    int status = 200;
    std::string error;
    std::string body;
};
ReportCheck checkReport(const std::string& raw, const ReportLimits& limits);

// The text with every byte that is not part of valid UTF-8, and every NUL, replaced by U+FFFD.
std::string validUtf8Text(const std::string& raw);
std::size_t codePoints(const std::string& utf8);

// The game appends a copy of the question to the player's text in the "Description" field:
// TEXT " /- Soru Bilgileri : Soru : " QUESTION " Cevap A : " A " Cevap B : " B " Cevap C : " C
// " Cevap D : " D. FOUND is false (and TEXT the whole field) when the field is not of that form.
struct QuestionCopy {
    std::string text, question;
    std::array<std::string, 4> answers;
    bool found = false;
};
QuestionCopy splitDescription(const std::string& description);

// The review page's data: reports grouped by question (question and answers alike), the group
// with the newest report first, each group's reports newest first, with counts.
std::string reviewJson(const std::vector<StoredReport>& newestFirst);

// A new key: the time in milliseconds (12 hex digits) and 8 random hex digits, so that keys sort
// by time.
std::string newReportKey(std::int64_t nowMs);

// The time a new report is stored under: NOWMS, or one millisecond after the last report this
// process stored when that is later, so that two reports sent within one millisecond keep the
// order in which they arrived (newest first in the review).
std::int64_t reportTimeMs(std::int64_t nowMs);

}  // namespace zvb
