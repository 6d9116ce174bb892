#pragma once
// The board's storage: one interface, two backends (SQLite, PostgreSQL). A backend stores records
// and their owners and applies the write rules of Records.h inside one transaction, so that two
// writers racing for one nick can never both own it. It also keeps the question reports that
// players send, for the review page.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Records.h"
#include "Reports.h"

namespace zvb {

// A backend that cannot answer (the database is gone, a statement failed). The request gets a 503.
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class RemoveOutcome { Removed, Absent, NotOwner };

class Storage {
public:
    virtual ~Storage() = default;

    virtual std::optional<Record> get(const std::string& nick) = 0;
    // Records in ascending (score, nick) order: the first LIMIT of them, or the last LIMIT when
    // FROM_END (the best scores), still returned in ascending order.
    virtual std::vector<Record> ordered(int limit, bool fromEnd) = 0;
    // Merges PATCH into the record NICK for OWNER (a SHA-256 in hex) at NOW_MS, creating it when
    // absent; returns only once the outcome is stored durably.
    virtual WriteResult write(const std::string& nick, const Patch& patch, const std::string& owner,
                              std::int64_t nowMs, const ScoreRules& rules) = 0;
    virtual RemoveOutcome remove(const std::string& nick, const std::string& owner) = 0;
    // Question reports: stored once, durably, before the sender is answered; listed newest first
    // (at most LIMIT); settled by key (false when no report has that key; settling twice keeps
    // the first time).
    virtual void addReport(const StoredReport& report) = 0;
    virtual std::vector<StoredReport> reports(int limit) = 0;
    virtual bool settleReport(const std::string& key, std::int64_t nowMs) = 0;
    virtual bool healthy() = 0;
    // Finishes every queued write; called once, after the last request was answered.
    virtual void close() = 0;
};

// READERS is how many read connections may work at once (one per server thread).
std::unique_ptr<Storage> openSqlite(const std::string& file, int readers);
std::unique_ptr<Storage> openPostgres(const std::string& conninfo, int connections);

}  // namespace zvb
