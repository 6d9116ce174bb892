// What the jokers leave on the game screen until the question ends: each answer's share of the
// poll once its panel has closed, a ring around the answer the friend or the expert named, the
// mystery joker's pulse on the joker it brought back (or its word that there was none), and the
// money tree's lifeline icons matching the upper bar's buttons.
#include <cmath>
#include <numbers>
#include <string>

#include "platform/Time.h"
#include "platform/Widgets.h"
#include "round/GameProcess.h"
#include "round/ScreenText.h"
#include "round/UIManager.h"

namespace zv {
using namespace screen;

// An answer the 50:50 took away shows no share: it cannot be picked.
void UIManager::keepPollShares(const std::array<int, 4>& shares) {
    for (int k = 1; k <= 4; ++k) {
        Lozenge l = lozenge(k);
        const bool available = !GameProc || GameProc->isAnswerAvailable[static_cast<size_t>(k - 1)];
        l.shareText.setText(std::to_string(shares[static_cast<size_t>(k - 1)]) + "%");
        show(l.share, available);
    }
}

void UIManager::keepCalledAnswer(JokerId who, int answer) {
    if (answer < 1 || answer > 4) return;
    Lozenge l = lozenge(answer);
    show(who == JokerId::Expert ? l.expertPick : l.phonePick);
}

void UIManager::clearKeptResults() {
    for (int k = 1; k <= 4; ++k) {
        Lozenge l = lozenge(k);
        for (Node* n : {&l.tick, &l.cross, &l.share, &l.phonePick, &l.expertPick}) show(n, false);
        show(l.letter);
    }
}

// Three swells of the revived button, each half a second, so the eye finds which joker is back.
Task UIManager::pulseRevivedJoker(Node* button) {
    constexpr double kSwell = 0.5, kTimes = 3;
    const double begin = Time::time();
    for (double t = 0; t < kSwell * kTimes; t = Time::time() - begin) {
        button->scale = 1.0f + 0.25f * static_cast<float>(std::sin(std::numbers::pi * std::fmod(t, kSwell) / kSwell));
        co_await nextFrame();
    }
    button->scale = 1;
}

Task UIManager::sayNothingToRevive() {
    show(mysteryNotice);
    co_await seconds(2);
    show(mysteryNotice, false);
}

void UIManager::matchMoneyTreeIcons() {
    // Icon n stands for the joker whose looks are entries 3(n - 1) to 3(n - 1) + 2.
    static constexpr JokerId kIconJokers[3] = {JokerId::Fifty, JokerId::Audience, JokerId::Phone};
    for (size_t i = 0; i < 3; ++i) {
        Node* icon = view().moneyTree.icons[i];
        const Node* button = view().upperBar.jokers[jokers::joker(kIconJokers[i]).index()];
        const bool usable = button->button() && button->button()->interactable;
        const size_t entry = 3 * i + (usable ? 1 : 2);
        if (icon->image() && entry < moneyTreeSprites.size() && icon->scale == 1.0f)
            icon->image()->sprite = moneyTreeSprites[entry];
    }
}

}  // namespace zv
