/*
 * Binds the store's panels: each bind() takes a binder for one panel or entry, asks it for
 * children by position and widget kind, and returns a view of references for the menu code to
 * write through. Larger views are built from smaller ones, by passing a binder for the child on to
 * that child's own bind(). The returned braces fill members in the order the struct declares them,
 * so the two orders must change together; swapping two members of the same type would still
 * compile. The views own no nodes, which must outlive them.
 */
#include "menu/StoreViews.h"

#include "platform/Node.h"
#include "platform/Widgets.h"

namespace zv {

namespace {
Text& textAt(const PanelBinder& p, size_t position, const char* role) { return *p.at(position, role, Widget::Text).text(); }
Image& imageAt(const PanelBinder& p, size_t position, const char* role) {
    return *p.at(position, role, Widget::Image).image();
}
// A button whose label is its child 0.
Text& buttonLabel(const PanelBinder& p, size_t position, const char* role) {
    // The result is dropped: this call is here to check that the child is a button before its
    // label is looked up.
    p.at(position, role, Widget::Button);
    return textAt(p.group(position, role), 0, "label");
}
}  // namespace

StoreEntry StoreEntry::bind(const PanelBinder& e) {
    Node& n = e.self("entry", Widget::ImageButton);
    return {*n.image(),
            *n.button(),
            imageAt(e, kBack, "disc behind the picture"),
            imageAt(e, kPicture, "picture"),
            textAt(e, kLabel, "main label"),
            textAt(e, kStatus, "status label")};
}

// Child i becomes entry i, so the container's order must be the order of the item numbers.
StorePageView StorePageView::bind(const PanelBinder& container, size_t count) {
    StorePageView v;
    for (size_t i = 0; i < count; ++i) v.entries.push_back(StoreEntry::bind(container.group(i, "entry")));
    return v;
}

JokerCardView JokerCardView::bind(const PanelBinder& c) {
    Node& n = c.self("joker card", Widget::Button);
    return {*n.button(), textAt(c, kPrice, "price label")};
}

FrameCardView FrameCardView::bind(const PanelBinder& c) {
    Node& n = c.self("frame card", Widget::Image);
    return {*n.image(), textAt(c, kPrice, "price label"), textAt(c, kStatus, "status label")};
}

// The three joker cards must stand in the order of kFeaturedJokers, because
// activate_panelmmains_jokers() pairs the two by index.
StoreFrontView StoreFrontView::bind(const PanelBinder& p) {
    return {{JokerCardView::bind(p.group(kPhone, "phone joker card")), JokerCardView::bind(p.group(kEye, "eye joker card")),
             JokerCardView::bind(p.group(kDouble, "double-answer joker card"))},
            FrameCardView::bind(p.group(kFrame2, "frame 2 card")),
            FrameCardView::bind(p.group(kFrame3, "frame 3 card"))};
}

// The node is kept whole because set_jokerbuys() needs both its button and its image; asking for
// an image button covers both.
JokerBuyView JokerBuyView::bind(const PanelBinder& b) {
    Node& n = b.self("buy button", Widget::ImageButton);
    return {n, textAt(b, kLabel, "label")};
}

StoreNoticeView StoreNoticeView::bind(const PanelBinder& p) {
    return {textAt(p, kTitle, "title"),
            p.at(kFailure, "failure message", Widget::Text),
            p.at(kRequired, "required-amount label", Widget::Text),
            p.at(kSuccessTr, "Turkish success message", Widget::Text),
            p.at(kSuccessEn, "English success message", Widget::Text),
            p.at(kDiamondIcon, "diamond icon"),
            p.at(kMoneyIcon, "money icon")};
}

JokerInfoView JokerInfoView::bind(const PanelBinder& p) {
    JokerInfoView v{textAt(p, kTitle, "title"), {}, {}};
    // Index k is the same joker in both arrays. The Turkish pages start at child 3 and the English
    // ones follow directly, at 3 + kShopJokers.
    for (size_t k = 0; k < jokers::kShopJokers; ++k) {
        v.turkish[k] = &p.at(kFirstTurkish + k, "Turkish info page");
        v.english[k] = &p.at(kFirstEnglish + k, "English info page");
    }
    return v;
}

// The buttons are checked, but only their labels are kept, as open_box() changes nothing but the
// texts.
RewardBoxView RewardBoxView::bind(const PanelBinder& p) {
    return {buttonLabel(p, kJoker, "joker button"), buttonLabel(p, kAvatar, "avatar button"),
            buttonLabel(p, kBack, "back button")};
}

WinAdsView WinAdsView::bind(const PanelBinder& p) {
    std::array<Node*, kAvatarPrizes> prizes{};
    // The six pictures are children 7 to 12, just before the joker's prize at 13; a change in
    // their number moves that position too.
    for (size_t k = 0; k < kAvatarPrizes; ++k) prizes[k] = &p.at(kFirstAvatarPrize + k, "avatar prize picture", Widget::Image);
    // Each advert button is bound twice: as a node that joker_kazan() shows, hides or disables,
    // and as the label it rewrites with the count.
    return {p.at(kHeader, "header"),
            textAt(p, kTitle, "title"),
            textAt(p, kMessage, "message"),
            p.at(kJokerAds, "joker advert button", Widget::Button),
            buttonLabel(p, kJokerAds, "joker advert button"),
            p.at(kAvatarAds, "avatar advert button", Widget::Button),
            buttonLabel(p, kAvatarAds, "avatar advert button"),
            buttonLabel(p, kBack, "back button"),
            prizes,
            p.at(kJokerPrize, "mystery joker prize picture", Widget::Image)};
}

}  // namespace zv
