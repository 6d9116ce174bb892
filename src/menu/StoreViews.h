#pragma once
// The menu store's panels as its code reaches them: every child position that carries meaning
// is named once here, bound once when the scene has loaded and checked against the scene's
// shape (platform/PanelBinder.h). The store's code reads these members, never a child by number.
#include <array>
#include <cstddef>
#include <vector>

#include "lifelines/JokerCatalogue.h"
#include "menu/StoreCatalogue.h"
#include "platform/PanelBinder.h"

namespace zv {

class Node;
class Text;
class Image;
class Button;

// An entry of the avatar or the frame page: the entry's own image is its background look and
// its button chooses or buys. Behind the picture sits a disc (the frame background on the frame
// page); the main label shows the price, "choose" or "chosen", the status label "buy" or "active".
struct StoreEntry {
    static constexpr size_t kBack = 0, kPicture = 1, kLabel = 2, kStatus = 3;
    Image& background;
    Button& button;
    Image& back;
    Image& picture;
    Text& label;
    Text& status;
    static StoreEntry bind(const PanelBinder& entry);
};

// A page's entries, entry n showing item n (panel_avatar_alt, panel_frames_alt).
struct StorePageView {
    std::vector<StoreEntry> entries;
    static StorePageView bind(const PanelBinder& container, size_t count);
};

// A featured joker card of the store front: its button buys, its price label is coloured by
// what the player can afford; the two words of "buy now" and an info button beside.
struct JokerCardView {
    static constexpr size_t kPrice = 0, kPicture = 1, kBuyWord = 2, kNowWord = 3, kInfo = 4;
    Button& button;
    Text& price;
    static JokerCardView bind(const PanelBinder& card);
};

// A featured frame card of the store front: the card's image is its look, normal or chosen.
struct FrameCardView {
    static constexpr size_t kPrice = 0, kStatus = 1, kBack = 2, kFrame = 3;
    Image& look;
    Text& price;
    Text& status;
    static FrameCardView bind(const PanelBinder& card);
};

// panel_mainn_alt: the featured phone, eye and double-answer cards, then the frame 2 and 3 cards.
struct StoreFrontView {
    static constexpr size_t kPhone = 0, kEye = 1, kDouble = 2, kFrame2 = 3, kFrame3 = 4;
    static constexpr std::array<jokers::JokerId, 3> kFeaturedJokers = {jokers::JokerId::Phone, jokers::JokerId::Eye,
                                                                        jokers::JokerId::Double};
    std::array<JokerCardView, 3> jokers;  // in kFeaturedJokers order
    FrameCardView frame2;
    FrameCardView frame3;
    static StoreFrontView bind(const PanelBinder& alt);
};

// A buy button of the joker page (an entry of jokerler): its label is child 0.
struct JokerBuyView {
    static constexpr size_t kLabel = 0;
    Node& node;
    Text& label;
    static JokerBuyView bind(const PanelBinder& button);
};

// The purchase notice of the store (panel_nomoney).
struct StoreNoticeView {
    static constexpr size_t kTitle = 1, kFailure = 2, kRequired = 3, kSuccessTr = 4, kSuccessEn = 5, kDiamondIcon = 6,
                            kMoneyIcon = 7;
    Text& title;
    Node& failure;
    Node& required;
    Node& successTr;
    Node& successEn;
    Node& diamondIcon;
    Node& moneyIcon;
    static StoreNoticeView bind(const PanelBinder& panel);
};

// The joker info page (panel_genel): a title, then one page per sold joker in Turkish and then in
// English, each in the order of the shop's price labels.
struct JokerInfoView {
    static constexpr size_t kTitle = 1, kFirstTurkish = 3, kFirstEnglish = kFirstTurkish + jokers::kShopJokers;
    Text& title;
    std::array<Node*, jokers::kShopJokers> turkish;
    std::array<Node*, jokers::kShopJokers> english;
    static JokerInfoView bind(const PanelBinder& panel);
};

// The reward box (panel_box): the joker button, the avatar button and the back button, each
// with its label as child 0.
struct RewardBoxView {
    static constexpr size_t kJoker = 2, kAvatar = 3, kBack = 4, kLabel = 0;
    Text& joker;
    Text& avatar;
    Text& back;
    static RewardBoxView bind(const PanelBinder& panel);
};

// The advert reward panel (panel_winads).
struct WinAdsView {
    static constexpr size_t kHeader = 1, kTitle = 2, kMessage = 3, kJokerAds = 4, kAvatarAds = 5, kBack = 6,
                            kFirstAvatarPrize = 7, kAvatarPrizes = 6, kJokerPrize = 13, kLabel = 0;
    Node& header;
    Text& title;
    Text& message;
    Node& jokerAds;
    Text& jokerAdsLabel;
    Node& avatarAds;
    Text& avatarAdsLabel;
    Text& back;
    std::array<Node*, kAvatarPrizes> avatarPrizes;
    Node& jokerPrize;
    static WinAdsView bind(const PanelBinder& panel);
};

}  // namespace zv

namespace zv {

// Every store view of the menu, bound together once the scene has loaded.
struct StoreViews {
    StorePageView avatars;
    StorePageView frames;
    StoreFrontView front;
    std::vector<JokerBuyView> buys;  // by shopButton (jokerler order)
    StoreNoticeView notice;
    JokerInfoView info;
    RewardBoxView box;
    WinAdsView winads;
};

}  // namespace zv
