#pragma once
// Token buckets by name (an address, an owner): COUNT requests a period (a minute unless told)
// with bursts of the same size. Buckets that have filled up again are dropped, so memory follows the active clients.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zvb {

class RateLimiter {
public:
    explicit RateLimiter(std::int64_t count, std::int64_t periodMs = 60'000) : count_(count), periodMs_(periodMs) {}
    // 0 when NAME may go on (and its request is counted), else the whole seconds to wait.
    // A limit of 0 lets everything through.
    int take(const std::string& name, std::int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        std::int64_t atMs;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        std::uint32_t sincePrune = 0;
    };
    static constexpr int kShards = 64;
    void prune(Shard& shard, std::int64_t nowMs);

    std::int64_t count_, periodMs_;
    Shard shards_[kShards];
};

}  // namespace zvb
