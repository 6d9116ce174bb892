#pragma once
// The rewarded adverts and the banner of the two scenes. VexoAds (game scene) owns the banner at
// the bottom of the game screen and grants the run's advert rewards: more time after a time-out,
// the top prize once more, a result's money once more, the music back after the joker purchase's
// advert, and the second chance. VexoAds_sspec (main menu) grants one step of either menu prize.
//
// Both use the one shared rewarded advert the same way: ask for one (load with the rewarded unit
// and subscribe both handlers); to show one, show it if it is loaded, otherwise ask again and
// keep asking once per frame until it has loaded, then show it at once. The handlers only arm a
// 0.2 s timer; the reward is granted from Update, and 0.2 s later the next advert is asked for.
#include <memory>

#include "platform/Adverts.h"
#include "platform/Component.h"
#include "round/GameFormat.h"

namespace zv {

class UIManager;
class GameProcess;
class mainmenu;

// What both components share: the advert, the retry flag, the reward number and the two timers.
class AdvertWatcher : public Component {
public:
    ~AdvertWatcher() override;
    void RewardedWatch();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();

    ads::RewardBasedVideoAd* rewardBasedVideo = nullptr;
    bool new_reklam_active = false;
    int ads_no = 0;
    bool start_engine = false;
    float f_start_engine = 0;
    bool start_engine_2 = false;
    float f_start_engine_2 = 0;
    int counter_a = 0;
    bool reward_place = false;

protected:
    template <class C>
    static void describeShared(Describe<C>& d);
    // Takes the shared advert and asks for one.
    void RequestRewardBasedVideo();
    // The retry and the two timers, once per frame.
    void tickAdverts();
    virtual void GrantReward() = 0;
    // An advert closed before it paid (the rewarded event did not come for it).
    virtual void closedUnpaid() {}
    bool paidThisShow_ = false;
};

class VexoAds : public AdvertWatcher {
public:
    static void describe(Describe<VexoAds>& d);
    void Start() override;
    void Update() override;

    // Entry points of the game screen's advert controls: each pauses the music, then shows an
    // advert whose reward is the entry's number.
    void time_end_ads();  // 1
    void milyonwon();     // 2
    void failmoney();     // 3
    void moneytaken();    // 4
    void jokeraldik();    // 5
    void lost_ads();      // 6
    void handle_closed();
    void Destroyer();

    UIManager* UIM = nullptr;
    GameProcess* GameProc = nullptr;
    std::unique_ptr<GameFormat> gameFormat;
    std::unique_ptr<ads::BannerView> bannerView;

private:
    Task startUp();
    void watch(int number);
    void GrantReward() override;
    void closedUnpaid() override;
    // The reward counter of the result panels restarts towards counter_a.
    void restartCounter();
    void doublingShown();
};

class VexoAds_sspec : public AdvertWatcher {
public:
    static void describe(Describe<VexoAds_sspec>& d);
    void Start() override;
    void Update() override;
    void joker_ads();   // 2
    void avatar_ads();  // 3

    mainmenu* mainx = nullptr;  // the main-menu controller

private:
    Task startUp();
    void GrantReward() override;
};

void registerAdvertComponents();

}  // namespace zv
