#pragma once
// A board record, a merge-write of some of its children, and the rules that decide whether a
// write is taken: only the owner changes a record, a score never goes down, rises at most as fast
// as a player can earn, and a new record starts at most at a ceiling.
#include <cstdint>
#include <optional>
#include <string>

namespace zvb {

// "leaderboard"/NICK: "username" is always the key itself, so it is not stored apart.
struct Record {
    std::string nick;
    int resim = 0;
    int frame = 0;
    std::int64_t score = 0;
};

// What the board keeps beside a record and never returns.
struct StoredRecord {
    Record record;
    std::string owner;          // SHA-256 of the owner's secret, lower-case hex
    std::int64_t writtenMs = 0;  // the last accepted write, milliseconds since the epoch
};

// The children a PATCH names ("username" is checked against the key and not carried).
struct Patch {
    bool username = false;  // whether it names "username"
    std::optional<int> resim, frame;
    std::optional<std::int64_t> score;
};

struct ScoreRules {
    std::int64_t risePerMinute = 2'000'000;   // two top prizes a minute
    std::int64_t maxNewScore = 100'000'000;  // the ceiling of a new record's score
};

// Incomplete: a new record without all of its children; Refused: a score rule said no.
enum class WriteOutcome { Created, Updated, NotOwner, Incomplete, Refused };

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::Refused;
    Record record;       // the record as stored, for Created and Updated
    std::string reason;  // why, for the others
};

constexpr std::int64_t kMaxScore = std::int64_t{1} << 53;
constexpr int kMaxResim = 25;
constexpr int kMaxFrame = 3;

// Applies PATCH by OWNER at NOW_MS to EXISTING (absent when the record is new). On Created or
// Updated, STORED holds the row to write.
WriteResult decideWrite(const std::optional<StoredRecord>& existing, const std::string& nick, const Patch& patch,
                        const std::string& owner, std::int64_t nowMs, const ScoreRules& rules, StoredRecord& stored);

}  // namespace zvb
