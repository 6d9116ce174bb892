#include "services/PlayerProfile.h"

#include "platform/ProfileStore.h"

namespace zv::profile {

void addScore(int m) { Prefs().setInt(kTotalScore, Prefs().getInt(kTotalScore) + m); }

void creditMoney(int m) {
    ProfileStore& p = Prefs();
    p.setInt(kPoint, p.getInt(kPoint) + m);
    int progress = p.getInt(kDiamondProgress) + m;
    p.setInt(kDiamondProgress, progress);
    if (progress >= kDiamondEvery) {
        p.setInt(kDiamondProgress, progress - kDiamondEvery);
        p.setInt(kDiamonds, p.getInt(kDiamonds) + 1);
    }
    addScore(m);
}

void creditTopPrize() {
    ProfileStore& p = Prefs();
    int point = p.getInt(kPoint);
    p.setInt(kDiamonds, p.getInt(kDiamonds) + 1);
    addScore(1000000);
    p.setInt(kPoint, point + 1000000);
}

bool english() { return Prefs().getInt(kLanguage) != 0; }

}  // namespace zv::profile
