/*
 * Refills a name's bucket for the time that has passed, then takes one token or works out the
 * wait, all under the lock of the shard the name hashes to.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zvb {

int RateLimiter::take(const std::string& name, std::int64_t nowMs) {
    if (count_ <= 0) return 0;
    const double capacity = static_cast<double>(count_);
    const double perMs = capacity / static_cast<double>(periodMs_);
    Shard& shard = shards_[std::hash<std::string>{}(name) % kShards];
    std::lock_guard lock(shard.mutex);
    if (++shard.sincePrune >= 4096) prune(shard, nowMs);
    auto [it, fresh] = shard.buckets.try_emplace(name, Bucket{capacity, nowMs});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(capacity, b.tokens + static_cast<double>(std::max<std::int64_t>(0, nowMs - b.atMs)) * perMs);
        // The bucket's time never goes back, so the same stretch isn't credited twice.
        b.atMs = std::max(b.atMs, nowMs);
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    // With 60 requests a minute perMs is 0.001: a bucket at 0.4 lacks 0.6 tokens, or 600 ms,
    // rounded up to 1 second.
    return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perMs / 1000.0)));
}

void RateLimiter::prune(Shard& shard, std::int64_t nowMs) {
    shard.sincePrune = 0;
    const double capacity = static_cast<double>(count_);
    const double perMs = capacity / static_cast<double>(periodMs_);
    std::erase_if(shard.buckets, [&](const auto& kv) {
        return kv.second.tokens + static_cast<double>(nowMs - kv.second.atMs) * perMs >= capacity;
    });
}

}  // namespace zvb
