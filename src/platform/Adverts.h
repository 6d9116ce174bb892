#pragma once
// Adverts: a shared rewarded advert and a banner view, the two kinds of advert the game shows,
// behind the calls a mobile advertising library offers (build a request; load with a request and
// a unit identifier; is it loaded; show; "rewarded" and "closed" events; a banner created with a
// unit identifier at the bottom of the screen, loaded and destroyed). What fills them is an
// AdvertProvider: on the desktop our own house adverts (full-screen cards drawn by the game that
// promote its jokers, avatars and leaderboard); a phone build slots its library in behind the
// same calls with setProvider.
//
// Event handlers run on the main thread from the engine's frame, before the components' Update,
// and only set flags and timers; the game acts on them in its per-frame code.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class Node;
class Scene;

namespace ads {

// The adverts' settings as the game uses them: the unit identifiers, the house adverts' countdown
// and load time and the switch that makes the house provider fail to fill come from the settings
// layer (platform/Settings.h) at each start; the values below stand when it has none (a test
// that makes no App).
struct AdvertSettings {
    std::string rewardedUnit = "zentrovan-house-rewarded";
    std::string bannerUnit = "zentrovan-house-banner";
    double countdownSeconds = 5.0;  // a house advert pays when its countdown ends
    double loadSeconds = 0.5;       // a load takes this long before the advert is ready
    bool noFill = false;            // every load fails: the game keeps asking once per frame
};
// The settings in force (a test may change them before a load).
AdvertSettings& settings();
// The settings read from the settings layer, over the defaults above.
AdvertSettings fromSettings();

// What a load asks for; the house adverts need nothing from it.
struct AdRequest {
    std::vector<std::string> keywords;
    class Builder;
};
class AdRequest::Builder {
public:
    Builder& AddKeyword(std::string k) { r_.keywords.push_back(std::move(k)); return *this; }
    AdRequest Build() const { return r_; }

private:
    AdRequest r_;
};

// An event that handlers subscribe to under an owner (a component). Like a delegate, the same
// owner may subscribe more than once; unsubscribe takes away one of its subscriptions.
class AdEvent {
public:
    void subscribe(const void* owner, std::function<void()> handler);
    void unsubscribe(const void* owner);     // one subscription of OWNER, the latest
    void unsubscribeAll(const void* owner);  // every subscription of OWNER (it is going)
    size_t count(const void* owner) const;
    void raise();

private:
    struct Sub {
        const void* owner;
        std::function<void()> fn;
    };
    std::vector<Sub> subs_;
};

enum class Phase { None, Loading, Loaded, Showing };
const char* phaseName(Phase p);

// What a provider tells the advert objects.
struct ProviderEvents {
    std::function<void()> rewarded;
    std::function<void()> closed;
};

// The source of adverts. One rewarded advert at a time and one banner.
class AdvertProvider {
public:
    virtual ~AdvertProvider() = default;
    virtual void connect(ProviderEvents events) = 0;
    virtual void loadRewarded(const AdRequest& request, const std::string& unit) = 0;
    virtual Phase rewardedPhase() const = 0;
    virtual std::string rewardedUnit() const = 0;
    virtual void showRewarded() = 0;
    virtual void createBanner(const std::string& unit) = 0;
    virtual void loadBanner(const AdRequest& request) = 0;
    virtual void destroyBanner() = 0;
    virtual Phase bannerPhase() const = 0;  // None (none or destroyed), Loading, Showing
    virtual std::string bannerUnit() const = 0;
    // Once per frame with the frame's game time.
    virtual void tick(double dt) = 0;
    // For the driver and tests: the advert on screen ends as if its countdown ran out (rewarded,
    // then closed), or is closed before the end. Return false when none is on screen.
    virtual bool finishShown() = 0;
    virtual bool closeShown() = 0;
    // Seconds left on the advert on screen (0 when none).
    virtual double secondsLeft() const = 0;
};

// The provider in use (the house adverts unless setProvider replaced them).
AdvertProvider& provider();
void setProvider(std::unique_ptr<AdvertProvider> p);
// A fresh house provider and the settings layer's values (at each start of the game).
void reset();
// Called by the engine once per frame, before the components' Update.
void tick(double dt);
// The house adverts' texts follow the game's language.
void setEnglish(bool english);

// The one shared rewarded advert.
class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();
    void LoadAd(const AdRequest& request, const std::string& unitId);
    bool IsLoaded() const;
    void Show();
    AdEvent OnAdRewarded;
    AdEvent OnAdClosed;
};

enum class AdSize { SmartBanner };
enum class AdPosition { Bottom };

// A banner view. Destroying it (or the object) takes the banner off the screen.
class BannerView {
public:
    BannerView(const std::string& unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    void LoadAd(const AdRequest& request);
    void Destroy();

private:
    bool live_ = true;
};

// The house adverts' banner strip, in logical pixels: the full width, at the bottom. The game
// screen keeps its answers, timer and jokers above kBannerTop.
inline constexpr float kBannerHeight = 150.0f;
inline constexpr float kBannerTop = 1920.0f - kBannerHeight;

}  // namespace ads
}  // namespace zv
