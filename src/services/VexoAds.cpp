#include "services/VexoAds.h"

#include "menu/mainmenu.h"
#include "platform/Codecs.h"
#include "platform/ProfileStore.h"
#include "platform/Time.h"
#include "round/GameProcess.h"
#include "round/ScreenText.h"
#include "round/UIManager.h"
#include "services/PlayerProfile.h"
#include "shell/Localisation.h"

namespace zv {
using namespace screen;

namespace {
constexpr float kTimer = 0.2f;  // reward event to grant, and grant to the next request
}

// ---------------------------------------------------------------------------------------------
// The shared machinery

AdvertWatcher::~AdvertWatcher() {
    // The advert outlives the scene: nothing may call a component that is gone.
    auto& ad = ads::RewardBasedVideoAd::Instance();
    ad.OnAdRewarded.unsubscribeAll(this);
    ad.OnAdClosed.unsubscribeAll(this);
}

template <class C>
void AdvertWatcher::describeShared(Describe<C>& d) {
    // The shared fields, seen through the derived component's type.
    auto as = [](auto AdvertWatcher::*m) { return static_cast<std::remove_reference_t<decltype(std::declval<C&>().*m)> C::*>(m); };
    d.state("new_reklam_active", as(&AdvertWatcher::new_reklam_active)).state("ads_no", as(&AdvertWatcher::ads_no))
        .state("start_engine", as(&AdvertWatcher::start_engine)).state("f_start_engine", as(&AdvertWatcher::f_start_engine))
        .state("start_engine_2", as(&AdvertWatcher::start_engine_2))
        .state("f_start_engine_2", as(&AdvertWatcher::f_start_engine_2))
        .state("counter_a", as(&AdvertWatcher::counter_a)).state("reward_place", as(&AdvertWatcher::reward_place))
        .computed("rewardedSubscriptions",
                  [](const C& c) { return ads::RewardBasedVideoAd::Instance().OnAdRewarded.count(&c); });
    d.method("RewardedWatch", static_cast<void (C::*)()>(&AdvertWatcher::RewardedWatch));
}

// Every request subscribes both handlers once more, as the advert's events expect.
void AdvertWatcher::RequestRewardBasedVideo() {
    rewardBasedVideo = &ads::RewardBasedVideoAd::Instance();
    ads::AdRequest request = ads::AdRequest::Builder().Build();
    rewardBasedVideo->LoadAd(request, ads::settings().rewardedUnit);
    rewardBasedVideo->OnAdRewarded.subscribe(this, [this] { HandleRewardBasedVideoRewarded(); });
    rewardBasedVideo->OnAdClosed.subscribe(this, [this] { HandleRewardBasedVideoClosed(); });
}

void AdvertWatcher::RewardedWatch() {
    paidThisShow_ = false;
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
        return;
    }
    RequestRewardBasedVideo();
    new_reklam_active = true;
}

// However many handlers are subscribed, they only re-arm one timer: one reward per advert.
void AdvertWatcher::HandleRewardBasedVideoRewarded() {
    rewardBasedVideo->OnAdRewarded.unsubscribe(this);
    f_start_engine = kTimer;
    start_engine = true;
    paidThisShow_ = true;
}

void AdvertWatcher::HandleRewardBasedVideoClosed() {
    rewardBasedVideo->OnAdRewarded.unsubscribe(this);
    if (!paidThisShow_) {
        paidThisShow_ = true;  // the other subscriptions of this close do nothing more
        closedUnpaid();
    }
}

void AdvertWatcher::tickAdverts() {
    const float dt = Time::deltaTime();
    if (new_reklam_active && rewardBasedVideo) {
        if (rewardBasedVideo->IsLoaded()) {
            rewardBasedVideo->Show();
            new_reklam_active = false;
        } else {
            RequestRewardBasedVideo();
        }
    }
    if (start_engine) {
        f_start_engine -= dt;
        if (f_start_engine < 0) {
            start_engine = false;
            GrantReward();
        }
    }
    if (start_engine_2) {
        f_start_engine_2 -= dt;
        if (f_start_engine_2 < 0) {
            start_engine_2 = false;
            RequestRewardBasedVideo();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The game scene

void VexoAds::describe(Describe<VexoAds>& d) {
    describeShared(d);
    d.field("UIM", &VexoAds::UIM).field("GameProc", &VexoAds::GameProc);
    d.method("time_end_ads", &VexoAds::time_end_ads).method("milyonwon", &VexoAds::milyonwon)
        .method("failmoney", &VexoAds::failmoney).method("moneytaken", &VexoAds::moneytaken)
        .method("jokeraldik", &VexoAds::jokeraldik).method("lost_ads", &VexoAds::lost_ads)
        .method("handle_closed", &VexoAds::handle_closed).method("Destroyer", &VexoAds::Destroyer);
}

void VexoAds::Start() {
    ads::setEnglish(shell::english());
    start(startUp());
}

Task VexoAds::startUp() {
    co_await seconds(2);
    bannerView = std::make_unique<ads::BannerView>(ads::settings().bannerUnit, ads::AdSize::SmartBanner,
                                                   ads::AdPosition::Bottom);
    bannerView->LoadAd(ads::AdRequest::Builder().Build());
    co_await seconds(4);
    RequestRewardBasedVideo();
}

void VexoAds::Update() { tickAdverts(); }

void VexoAds::watch(int number) {
    if (GameProc) GameProc->PauseMusic();
    ads_no = number;
    RewardedWatch();
}

void VexoAds::time_end_ads() { watch(1); }
void VexoAds::milyonwon() { watch(2); }
void VexoAds::failmoney() { watch(3); }
void VexoAds::moneytaken() { watch(4); }
void VexoAds::jokeraldik() { watch(5); }
void VexoAds::lost_ads() { watch(6); }

// Kept for the scenes that bind it: it brings the music back after the purchase's advert only.
void VexoAds::handle_closed() {
    if (ads_no == 5 && GameProc) GameProc->UnPauseMusic();
}

void VexoAds::Destroyer() {
    if (bannerView) bannerView->Destroy();
}

// An advert closed before it paid leaves the run as it was, with its music playing again: the
// paused music resumes where it stood, and every panel keeps its ways out.
void VexoAds::closedUnpaid() {
    if (!GameProc || !GameProc->musicAudioSource) return;
    GameProc->musicAudioSource->UnPause();
    if (UIM) UIM->sound_fix();
}

void VexoAds::restartCounter() {
    if (!UIM) return;
    UIM->counter = 0;
    UIM->max_no = counter_a;
    UIM->rewardcounter = false;
    reward_place = true;
}

// The result panel trades its doubling control and reward for the congratulation and the
// counter that climbs to the new amount.
void VexoAds::doublingShown() {
    const CurrentPrizeView& p = UIM->view().currentPrize;
    show(p.doublingCongrats);
    show(p.doubleAfterWalkAway, false);
    show(p.doubleAfterLoss, false);
    show(p.reward, false);
    show(p.doublingCounter);
}

void VexoAds::GrantReward() {
    if (!UIM || !GameProc) return;
    const int n = GameProc->currentQuestionNumber;
    switch (ads_no) {
        case 1: UIM->time_end_ads_devam(); break;
        case 2: {
            profile::creditTopPrize();
            counter_a = Prefs().getInt(profile::kPoint);
            const MillionWinView& m = UIM->view().millionWin;
            show(m.amount, false);
            show(m.doubling, false);
            show(m.congrats);
            break;
        }
        case 3: {
            // The guaranteed prize that the result panel credited, once more.
            const int amount = n <= 5 ? 0 : n <= 10 ? 1000 : 32000;
            if (amount) profile::creditMoney(amount);
            counter_a = 2 * amount;
            doublingShown();
            break;
        }
        case 4: {
            // What the player walked away with: the prize of question N - 1.
            gameFormat = std::make_unique<ClassicGameFormat>();
            const auto& tree = gameFormat->MoneyTree();
            const int amount = n >= 2 && n - 2 < static_cast<int>(tree.size()) ? tree[static_cast<size_t>(n - 2)] : 0;
            profile::creditMoney(amount);
            counter_a = 2 * amount;
            doublingShown();
            break;
        }
        case 5: GameProc->UnPauseMusic(); break;
        case 6: UIM->after_lostads_win(); break;
        default: break;
    }
    if (ads_no >= 2 && ads_no <= 4) restartCounter();
    f_start_engine_2 = kTimer;
    start_engine_2 = true;
}

// ---------------------------------------------------------------------------------------------
// The main menu

void VexoAds_sspec::describe(Describe<VexoAds_sspec>& d) {
    describeShared(d);
    d.field("mainx", &VexoAds_sspec::mainx);
    d.method("joker_ads", &VexoAds_sspec::joker_ads).method("avatar_ads", &VexoAds_sspec::avatar_ads);
}

void VexoAds_sspec::Start() {
    ads::setEnglish(shell::english());
    start(startUp());
}

Task VexoAds_sspec::startUp() {
    co_await seconds(2);
    RequestRewardBasedVideo();
}

void VexoAds_sspec::Update() { tickAdverts(); }

void VexoAds_sspec::joker_ads() {
    ads_no = 2;
    RewardedWatch();
}

void VexoAds_sspec::avatar_ads() {
    ads_no = 3;
    RewardedWatch();
}

void VexoAds_sspec::GrantReward() {
    if (mainx && ads_no == 2) mainx->joker_adssss();
    else if (mainx && ads_no == 3) mainx->avataradsssss();
    f_start_engine_2 = kTimer;
    start_engine_2 = true;
}

void registerAdvertComponents() {
    registerComponent<VexoAds>("VexoAds");
    registerComponent<VexoAds_sspec>("VexoAds_sspec");
}

}  // namespace zv
