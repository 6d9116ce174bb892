/*
 * Decides a merge-write without touching the database: a missing record must come complete and
 * under the ceiling, an existing one must belong to the writer and keep to the score rules. The
 * caller has to hold the existing row still until it has written the result.
 */
#include "Records.h"

namespace zvb {

WriteResult decideWrite(const std::optional<StoredRecord>& existing, const std::string& nick, const Patch& patch,
                        const std::string& owner, std::int64_t nowMs, const ScoreRules& rules, StoredRecord& stored) {
    // The outcome starts as Refused, so the score rules below set only a reason.
    WriteResult r;
    if (!existing) {
        if (!patch.username || !patch.resim || !patch.frame || !patch.score) {
            r.outcome = WriteOutcome::Incomplete;
            r.reason = "a new record needs all of username, resim, frame and score";
            return r;
        }
        if (*patch.score > rules.maxNewScore) {
            r.reason = "a new record's score may be at most " + std::to_string(rules.maxNewScore);
            return r;
        }
        stored = {{nick, *patch.resim, *patch.frame, *patch.score}, owner, nowMs};
        r.outcome = WriteOutcome::Created;
        r.record = stored.record;
        return r;
    }
    if (existing->owner != owner) {
        r.outcome = WriteOutcome::NotOwner;
        r.reason = "the record \"" + nick + "\" belongs to another player";
        return r;
    }
    stored = *existing;
    if (patch.score) {
        std::int64_t old = existing->record.score;
        if (*patch.score < old) {
            r.reason = "a score never goes down: the record holds " + std::to_string(old);
            return r;
        }
        // What a player can earn since the last write; 128 bits because a rate times a long
        // absence overflows 64.
        std::int64_t elapsed = nowMs > existing->writtenMs ? nowMs - existing->writtenMs : 0;
        // At 2000000 a minute, 30 seconds allow 1000000. With no time passed, or a clock behind
        // the last write, nothing is allowed and only the same score is taken.
        __int128 allowed = static_cast<__int128>(rules.risePerMinute) * elapsed / 60'000;
        if (static_cast<__int128>(*patch.score - old) > allowed) {
            r.reason = "the score may rise by at most " + std::to_string(static_cast<long long>(allowed)) +
                       " since the last write (" + std::to_string(rules.risePerMinute) + " a minute)";
            return r;
        }
        stored.record.score = *patch.score;
    }
    if (patch.resim) stored.record.resim = *patch.resim;
    if (patch.frame) stored.record.frame = *patch.frame;
    // A write without a score moves the time too, so the next rise is measured from here.
    stored.writtenMs = nowMs;
    r.outcome = WriteOutcome::Updated;
    r.record = stored.record;
    return r;
}

}  // namespace zvb
