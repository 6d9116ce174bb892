// The joker table on the game screen: which jokers the player owns at run start, and the pulse
// of the three lifeline icons of the money tree.
#include <algorithm>
#include <cmath>

#include "platform/Codecs.h"
#include "platform/ProfileStore.h"
#include "round/UIManager.h"

namespace zv {
namespace {
// The money tree's lifeline icon N (1 to 3), or nothing. N comes from a scene binding or a
// driver call and may be any int, so it is checked before any arithmetic.
Node* lifelineIcon(const MoneyTreeView& tree, int n) {
    if (n < 1 || n > 3) return nullptr;
    return tree.icons[static_cast<size_t>(n - 1)];
}
}  // namespace

void UIManager::describeJokers(Describe<UIManager>& d) {
    d.method("set_jokers", &UIManager::set_jokers)
        .method("HighlightLifeline", &UIManager::HighlightLifeline)
        .method("UnhighlightLifeline", &UIManager::UnhighlightLifeline)
        .method("SetUnavaliableLifeline", &UIManager::SetUnavaliableLifeline)
        .method("Lifeline5050", &UIManager::Lifeline5050)
        .method("LifelineAudiense", &UIManager::LifelineAudiense)
        .method("LifelinePhone", &UIManager::LifelinePhone)
        .method("Lifelinex2", &UIManager::Lifelinex2)
        .method("LifelineChange", &UIManager::LifelineChange)
        .method("LifelineQuestionMark", &UIManager::LifelineQuestionMark)
        .method("LifelineExpert", &UIManager::LifelineExpert)
        .method("LifelineGoz", &UIManager::LifelineGoz)
        .method("AudiencePanelClose", &UIManager::AudiencePanelClose)
        .method("LifelinePhoneClose", &UIManager::LifelinePhoneClose)
        .method("LifelineExpertClose", &UIManager::LifelineExpertClose)
        .method("activate_joker_used", &UIManager::activate_joker_used);
}

void UIManager::set_jokers() {
    for (const jokers::Joker& joker : jokers::kJokers) {
        const size_t k = joker.index();
        jokers_valuesx[k] = Prefs().getInt(joker.storeKey);
        Node* j = k < jokerler.size() ? jokerler[k] : nullptr;
        if (!j || !j->button()) continue;
        if (jokers_valuesx[k] == 1) {
            j->button()->interactable = true;
        } else if (jokers_valuesx[k] == 0) {
            j->button()->interactable = false;
            if (j->image()) j->image()->color = Color::unit(1, 1, 1, 0.25f);
        }
    }
}

// The pulses step the scale by 0.1 every 0.05 s and then settle exactly on their end value,
// so the icon ends the same whatever the frame rate.
Task UIManager::HighlightLifeline(int n) {
    Node* icon = lifelineIcon(view().moneyTree, n);
    if (!icon) co_return;
    size_t entry = static_cast<size_t>(3 * (n - 1));
    if (icon->image() && entry < moneyTreeSprites.size()) icon->image()->sprite = moneyTreeSprites[entry];
    float s = 1;
    while (s < 1.35f) {
        s += 0.1f;
        if (icon->image()) icon->image()->color = Color::rgb(255, 255, 255, std::min(255, static_cast<int>(s * 255 / 1.35f)));
        icon->scale = s;
        co_await seconds(0.05);
    }
    if (icon->image()) icon->image()->color = Color::rgb(255, 255, 255, 255);
    icon->scale = 1.35f;
}

// Kept on purpose: the fade-out's alpha is s * 200, not the pulse-in's s * 255 / 1.35, so the
// icon dims below full alpha while it shrinks and is only made opaque again at the end.
Task UIManager::UnhighlightLifeline(int n) {
    Node* icon = lifelineIcon(view().moneyTree, n);
    if (!icon) co_return;
    float s = 1.35f;
    while (s > 1) {
        s -= 0.1f;
        if (icon->image()) icon->image()->color = Color::rgb(255, 255, 255, std::clamp(static_cast<int>(s * 200), 0, 255));
        icon->scale = s;
        co_await seconds(0.05);
    }
    size_t entry = static_cast<size_t>(3 * (n - 1) + 1);
    if (icon->image()) {
        if (entry < moneyTreeSprites.size()) icon->image()->sprite = moneyTreeSprites[entry];
        icon->image()->color = Color::rgb(255, 255, 255, 255);
    }
    icon->scale = 1;
}

void UIManager::SetUnavaliableLifeline(int n) {
    Node* icon = lifelineIcon(view().moneyTree, n);
    if (!icon) return;
    size_t entry = static_cast<size_t>(3 * n - 1);
    if (icon->image() && entry < moneyTreeSprites.size()) icon->image()->sprite = moneyTreeSprites[entry];
    icon->scale = 1;
}

}  // namespace zv
