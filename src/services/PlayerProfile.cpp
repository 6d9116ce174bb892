#include "services/PlayerProfile.h"

#include <climits>

#include "platform/ProfileStore.h"

namespace zv::profile {

int saturatingAdd(int a, int b) {
    int sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

namespace {
void add(ProfileStore& p, const char* key, int m) { p.setInt(key, saturatingAdd(p.getInt(key), m)); }
}  // namespace

void addScore(int m) { add(Prefs(), kTotalScore, m); }

// Each credit is one commit of the store: a kill or a refused write leaves all of it or none.
void creditMoney(int m) {
    ProfileStore& p = Prefs();
    ProfileStore::Transaction credit(p);
    add(p, kPoint, m);
    int progress = saturatingAdd(p.getInt(kDiamondProgress), m);
    p.setInt(kDiamondProgress, progress);
    if (progress >= kDiamondEvery) {
        p.setInt(kDiamondProgress, progress - kDiamondEvery);
        add(p, kDiamonds, 1);
    }
    addScore(m);
}

void creditTopPrize() {
    ProfileStore& p = Prefs();
    ProfileStore::Transaction credit(p);
    int point = p.getInt(kPoint);
    add(p, kDiamonds, 1);
    addScore(1000000);
    p.setInt(kPoint, saturatingAdd(point, 1000000));
}

}  // namespace zv::profile
