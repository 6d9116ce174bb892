#include "platform/Adverts.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Overlay.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/Widgets.h"

namespace zv::ads {

// ---------------------------------------------------------------------------------------------
// Events

void AdEvent::subscribe(const void* owner, std::function<void()> handler) { subs_.push_back({owner, std::move(handler)}); }

void AdEvent::unsubscribe(const void* owner) {
    for (size_t i = subs_.size(); i-- > 0;)
        if (subs_[i].owner == owner) {
            subs_.erase(subs_.begin() + static_cast<long>(i));
            return;
        }
}

void AdEvent::unsubscribeAll(const void* owner) {
    std::erase_if(subs_, [owner](const Sub& s) { return s.owner == owner; });
}

size_t AdEvent::count(const void* owner) const {
    return static_cast<size_t>(std::count_if(subs_.begin(), subs_.end(), [owner](const Sub& s) { return s.owner == owner; }));
}

void AdEvent::raise() {
    // A handler may unsubscribe itself or others: call a copy, skipping those taken away.
    std::vector<Sub> now = subs_;
    for (const Sub& s : now) s.fn();
}

const char* phaseName(Phase p) {
    switch (p) {
        case Phase::None: return "none";
        case Phase::Loading: return "loading";
        case Phase::Loaded: return "loaded";
        case Phase::Showing: return "showing";
    }
    return "none";
}

// ---------------------------------------------------------------------------------------------
// The house adverts

namespace {

const char* tr_en(const char* tr, const char* en) { return overlay::english() ? en : tr; }

const Color kNight = Color::rgb(10, 16, 44, 235);
const Color kStrip = Color::rgb(16, 26, 70);
const Color kGold = Color::rgb(250, 200, 70);
const Color kWhite = Color::rgb(255, 255, 255);
const Color kSoft = Color::rgb(200, 210, 240);

// What one card promotes: a title, a line and three pictures.
struct Promo {
    const char* titleTr;
    const char* titleEn;
    const char* lineTr;
    const char* lineEn;
    const char* pictures[3];
    const char* frames[3];  // a frame over each picture, or none
    const char* ranks[3];   // a line under each picture, or none
};
constexpr Promo kPromos[] = {
    {"JOKERLERİ KEŞFET", "DISCOVER THE JOKERS", "Uzman, kâhin ve gizemli joker mağazada seni bekliyor.",
     "The expert, the oracle and the mystery joker wait in the store.",
     {"art/jokers/11.svg", "art/jokers/15.svg", "art/jokers/13.svg"}, {}, {}},
    {"YENİ AVATARLAR", "NEW AVATARS", "Avatarını ve çerçeveni seç, yarışmaya kendi yüzünle çık.",
     "Pick your avatar and frame and play the quiz as yourself.",
     {"art/avatars/03.svg", "art/avatars/07.svg", "art/avatars/12.svg"}, {}, {}},
    {"LİDERLİK TABLOSU", "LEADERBOARD", "En iyi 200 oyuncunun arasına gir, adını tabloya yazdır.",
     "Climb into the best 200 players and put your nick on the board.",
     {"art/avatars/05.svg", "art/avatars/01.svg", "art/avatars/09.svg"},
     {"art/frames/1.svg", "art/frames/2.svg", "art/frames/3.svg"}, {"#2", "#1", "#3"}},
};

class HouseAdverts : public AdvertProvider {
public:
    void connect(ProviderEvents e) override { events_ = std::move(e); }

    // A load while one is under way or ready changes nothing, so asking every frame still lets
    // the first load finish.
    void loadRewarded(const AdRequest&, const std::string& unit) override {
        if (phase_ != Phase::None) return;
        phase_ = Phase::Loading;
        unit_ = unit;
        loadLeft_ = settings().loadSeconds;
    }
    Phase rewardedPhase() const override { return phase_; }
    std::string rewardedUnit() const override { return unit_; }

    void showRewarded() override {
        if (phase_ != Phase::Loaded) return;
        Scene* scene = Engine::running() ? Engine::running()->scene() : nullptr;
        if (!scene) return;
        phase_ = Phase::Showing;
        secondsLeft_ = settings().countdownSeconds;
        shownWhole_ = -1;
        buildCard(*scene, kPromos[promo_++ % std::size(kPromos)]);
        updateCountdown();
    }

    void createBanner(const std::string& unit) override {
        destroyBanner();
        bannerUnit_ = unit;
        bannerPhase_ = Phase::None;
        bannerMade_ = true;
    }
    void loadBanner(const AdRequest&) override {
        if (!bannerMade_ || bannerPhase_ != Phase::None) return;
        bannerPhase_ = Phase::Loading;
        bannerLeft_ = settings().loadSeconds;
    }
    void destroyBanner() override {
        if (banner_.live()) banner_.node->SetActive(false);
        banner_ = {};
        bannerMade_ = false;
        bannerPhase_ = Phase::None;
    }
    Phase bannerPhase() const override { return bannerPhase_; }
    std::string bannerUnit() const override { return bannerMade_ ? bannerUnit_ : ""; }

    void tick(double dt) override {
        if (phase_ == Phase::Loading && (loadLeft_ -= dt) <= 0) {
            phase_ = settings().noFill ? Phase::None : Phase::Loaded;
            if (settings().noFill) Log::info("advert: no fill for " + unit_);
        }
        if (bannerPhase_ == Phase::Loading && (bannerLeft_ -= dt) <= 0) {
            Scene* scene = Engine::running() ? Engine::running()->scene() : nullptr;
            if (settings().noFill || !scene) {
                bannerPhase_ = Phase::None;
            } else {
                bannerPhase_ = Phase::Showing;
                buildBanner(*scene);
            }
        }
        if (bannerPhase_ == Phase::Showing && !banner_.live()) bannerPhase_ = Phase::None;  // its scene went
        if (phase_ == Phase::Showing) {
            if (!card_.live()) {
                // The scene that showed it went: the advert went with it, unpaid.
                end(false);
                return;
            }
            secondsLeft_ -= dt;
            if (secondsLeft_ <= 0) end(true);
            else updateCountdown();
        }
    }

    bool finishShown() override {
        if (phase_ != Phase::Showing) return false;
        end(true);
        return true;
    }
    bool closeShown() override {
        if (phase_ != Phase::Showing) return false;
        end(false);
        return true;
    }
    double secondsLeft() const override { return phase_ == Phase::Showing ? std::max(0.0, secondsLeft_) : 0.0; }

private:
    // The card goes, then the events: rewarded (only when the countdown ran out), then closed.
    void end(bool paid) {
        phase_ = Phase::None;
        if (card_.live()) card_.node->SetActive(false);
        if (paid && events_.rewarded) events_.rewarded();
        if (events_.closed) events_.closed();
    }

    void updateCountdown() {
        int whole = static_cast<int>(std::ceil(std::max(0.0, secondsLeft_)));
        if (whole == shownWhole_ || !countdown_) return;
        shownWhole_ = whole;
        countdown_->setText(std::to_string(whole));
        rewardLine_->setText(overlay::english() ? "Reward in " + std::to_string(whole) + " s"
                                      : "Ödül " + std::to_string(whole) + " sn sonra");
    }

    // The card is built once per scene and shown again for later adverts.
    void buildCard(Scene& scene, const Promo& p) {
        if (!card_.live()) {
            card_ = overlay::root(scene, "HouseAdvert");
            Node& r = *card_.node;
            overlay::panel(r, "Veil", {0, 0, 1080, 1920}, kNight);
            overlay::panel(r, "Card", {60, 300, 960, 1320}, kWhite, "art/panel.svg");
            tag_ = &overlay::label(r, "Tag", {100, 336, 340, 60}, "", 30, kSoft);
            overlay::panel(r, "Dial", {470, 360, 140, 140}, kWhite, "art/question_panel.svg", true);
            countdown_ = &overlay::label(r, "Countdown", {470, 360, 140, 140}, "", 72, kGold);
            title_ = &overlay::label(r, "Title", {100, 540, 880, 120}, "", 70, kGold);
            for (int i = 0; i < 3; ++i) {
                const Rect at{150.0f + i * 280.0f, 720, 220, 220};
                pictures_[i] = &overlay::panel(r, "Picture" + std::to_string(i), at, kWhite, p.pictures[i], true);
                frames_[i] = &overlay::panel(r, "Frame" + std::to_string(i), at, kWhite, "", true);
                ranks_[i] = &overlay::label(r, "Rank" + std::to_string(i), {at.x, at.y + 230, at.w, 60}, "", 40, kGold);
            }
            line_ = &overlay::label(r, "Line", {120, 1020, 840, 220}, "", 44, kWhite, false);
            line_->wrap = true;
            rewardLine_ = &overlay::label(r, "RewardLine", {120, 1300, 840, 90}, "", 42, kSoft);
            overlay::control(r, "Close", {920, 250, 110, 110}, "art/close_x.svg", "", 0, [this] { closeShown(); });
        }
        card_.node->SetActive(true);
        tag_->setText(tr_en("REKLAM · ZENTROVAN", "ADVERT · ZENTROVAN"));
        title_->setText(tr_en(p.titleTr, p.titleEn));
        line_->setText(tr_en(p.lineTr, p.lineEn));
        for (int i = 0; i < 3; ++i) {
            pictures_[i]->image()->sprite = Resources::sprite(p.pictures[i]);
            frames_[i]->SetActive(p.frames[i] != nullptr);
            if (p.frames[i]) frames_[i]->image()->sprite = Resources::sprite(p.frames[i]);
            ranks_[i]->setText(p.ranks[i] ? p.ranks[i] : "");
        }
    }

    void buildBanner(Scene& scene) {
        banner_ = overlay::root(scene, "AdvertBanner");
        Node& r = *banner_.node;
        overlay::panel(r, "Strip", {0, kBannerTop, 1080, kBannerHeight}, kStrip);
        overlay::panel(r, "Edge", {0, kBannerTop, 1080, 4}, kGold);
        overlay::panel(r, "Icon", {30, kBannerTop + 20, 110, 110}, kWhite, "art/jokers/13.svg", true);
        overlay::label(r, "Brand", {160, kBannerTop + 14, 860, 60}, "ZENTROVAN", 40, kGold);
        overlay::label(r, "Line", {160, kBannerTop + 76, 860, 60},
                       tr_en("Jokerler, avatarlar ve liderlik tablosu seni bekliyor!",
                             "Jokers, avatars and the leaderboard are waiting for you!"),
                       34, kWhite, false);
    }

    ProviderEvents events_;
    Phase phase_ = Phase::None;
    std::string unit_;
    double loadLeft_ = 0, secondsLeft_ = 0;
    int shownWhole_ = -1;
    size_t promo_ = 0;
    overlay::Handle card_;
    Text* tag_ = nullptr;
    Text* countdown_ = nullptr;
    Text* title_ = nullptr;
    Text* line_ = nullptr;
    Text* rewardLine_ = nullptr;
    Node* pictures_[3] = {};
    Node* frames_[3] = {};
    Text* ranks_[3] = {};

    bool bannerMade_ = false;
    Phase bannerPhase_ = Phase::None;
    std::string bannerUnit_;
    double bannerLeft_ = 0;
    overlay::Handle banner_;
};

std::unique_ptr<AdvertProvider>& current() {
    static std::unique_ptr<AdvertProvider> p;
    return p;
}

void connect(AdvertProvider& p) {
    p.connect({[] { RewardBasedVideoAd::Instance().OnAdRewarded.raise(); },
               [] { RewardBasedVideoAd::Instance().OnAdClosed.raise(); }});
}
}  // namespace

AdvertSettings& settings() {
    static AdvertSettings s;
    return s;
}

AdvertSettings fromSettings() {
    AdvertSettings a;
    auto text = [](const Settings::Setting& s, std::string& into) {
        if (const std::string& v = Settings::text(s); !v.empty()) into = v;
    };
    text(Settings::kRewardedUnit, a.rewardedUnit);
    text(Settings::kBannerUnit, a.bannerUnit);
    a.countdownSeconds = Settings::number(Settings::kHouseAdvertSeconds, a.countdownSeconds);
    a.loadSeconds = Settings::number(Settings::kHouseAdvertLoadSeconds, a.loadSeconds);
    a.noFill = Settings::text(Settings::kHouseAdvertNoFill) == "on";
    return a;
}

AdvertProvider& provider() {
    if (!current()) {
        current() = std::make_unique<HouseAdverts>();
        connect(*current());
    }
    return *current();
}

void setProvider(std::unique_ptr<AdvertProvider> p) {
    current() = std::move(p);
    if (current()) connect(*current());
}

void reset() {
    settings() = fromSettings();
    RewardBasedVideoAd::Instance().OnAdRewarded = AdEvent{};
    RewardBasedVideoAd::Instance().OnAdClosed = AdEvent{};
    setProvider(std::make_unique<HouseAdverts>());
}

void tick(double dt) { provider().tick(dt); }
void setEnglish(bool english) { overlay::setEnglish(english); }

// ---------------------------------------------------------------------------------------------
// The calls the game makes

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    static RewardBasedVideoAd ad;
    return ad;
}
void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& unitId) { provider().loadRewarded(request, unitId); }
bool RewardBasedVideoAd::IsLoaded() const { return provider().rewardedPhase() == Phase::Loaded; }
void RewardBasedVideoAd::Show() { provider().showRewarded(); }

BannerView::BannerView(const std::string& unitId, AdSize, AdPosition) { provider().createBanner(unitId); }
BannerView::~BannerView() { Destroy(); }
void BannerView::LoadAd(const AdRequest& request) {
    if (live_) provider().loadBanner(request);
}
void BannerView::Destroy() {
    if (!live_) return;
    live_ = false;
    provider().destroyBanner();
}

}  // namespace zv::ads
