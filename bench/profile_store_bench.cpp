// Cost of one profile store call: a set is one SQLite statement written through to the
// write-ahead log; a get is served from the in-memory copy; a credit is one transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"
#include "../tests/TempDir.h"

namespace {
namespace fs = std::filesystem;

struct TempStore {
    zv::test::TempDir dir{"zv-profile-bench"};
    std::unique_ptr<zv::ProfileStore> store;
    TempStore() {
        zv::Log::setEcho(false);
        store = std::make_unique<zv::ProfileStore>(dir / "profile.db");
        // A profile of a realistic size: the game's keys plus the indexed families.
        for (int i = 0; i < 26; ++i) store->setInt(zv::profile::avatarOwnedKey(i), i % 2);
        for (int i = 0; i < 4; ++i) store->setInt(zv::profile::frameOwnedKey(i), 1);
        store->setString(zv::profile::kNick, "OYUNCU");
        store->setInt(zv::profile::kRegistered, 1);
    }
    ~TempStore() { store.reset(); }  // before its folder goes
};

void BM_ProfileStoreSetInt(benchmark::State& state) {
    TempStore t;
    int v = 0;
    for (auto _ : state) t.store->setInt(zv::profile::kPoint, ++v);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileStoreSetInt);

// One run result credited: money, progress and score (and a diamond now and then) in one commit.
void BM_ProfileStoreCredit(benchmark::State& state) {
    zv::Log::setEcho(false);
    const zv::test::TempDir dir("zv-profile-bench");
    zv::openProfile(dir / "profile.db");
    for (auto _ : state) zv::profile::creditMoney(32000);
    state.SetItemsProcessed(state.iterations());
    zv::closeProfile();
}
BENCHMARK(BM_ProfileStoreCredit);

void BM_ProfileStoreGetInt(benchmark::State& state) {
    TempStore t;
    t.store->setInt(zv::profile::kPoint, 123);
    const std::string key = zv::profile::kPoint;
    for (auto _ : state) benchmark::DoNotOptimize(t.store->getInt(key));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProfileStoreGetInt);

}  // namespace
