// The eight joker handlers of the game screen and the tasks and panels they run.
#include <string>

#include "lifelines/Lifeline50x50.h"
#include "lifelines/LifelinePhone.h"
#include "platform/Animator.h"
#include "platform/Codecs.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "round/GameProcess.h"
#include "round/ScreenText.h"
#include "round/UIManager.h"

namespace zv {
namespace {
// The jokers restore the letters to this orange, a shade off the screen's own (246, 162, 0, in
// ScreenText.h). Kept on purpose: a letter that a joker touched keeps the look it has always had
// until the lozenge panel closes at the end of the question and gives every letter the screen's.
const Color kOrange = Color::rgb(255, 157, 0);
const Color kInvisible = Color::rgb(255, 255, 255, 0);
}  // namespace
using namespace screen;

void UIManager::spendSlot(JokerId id) { jokers_usar[static_cast<size_t>(jokers::joker(id).useSlot)] = 0; }

void UIManager::jokerUsedLook(JokerId id) {
    Node* b = view().upperBar.jokers[jokers::joker(id).index()];
    const size_t entry = jokers::joker(id).usedSprite;
    if (b->image() && entry < moneyTreeSprites.size()) b->image()->sprite = moneyTreeSprites[entry];
    if (b->button()) b->button()->interactable = false;
}

void UIManager::Lifeline5050() {
    if (!jokerAllowed() || !GameProc) return;
    spendSlot(JokerId::Fifty);
    auto removed = Lifeline50x50().Use(*GameProc);
    if (Animator* a = lozengePanel->animator()) a->setEnabled(false);
    for (int i = 0; i < 2; ++i) {
        Lozenge l = lozenge(removed[static_cast<size_t>(i)]);
        setColour(&l.letter, kInvisible);
        setColour(&l.text, kInvisible);
        l.control.SetActive(false);
        show(l.share, false);  // a share kept from a poll goes with its answer
    }
    wrongansw1 = removed[0];
    wrongansw2 = removed[1];
    GameProc->PlayLifeline5050Sound();
    jokerUsedLook(JokerId::Fifty);
}

void UIManager::startPanelJoker(Node* panel, Task body, std::function<void()> cleanUp) {
    panelJoker_.start(
        *this, std::move(body), [panel] { return !panel || !panel->activeSelf(); },
        [cleanUp = std::move(cleanUp)](Cancel why) {
            if (why == Cancel::Condition && cleanUp) cleanUp();
        });
}

void UIManager::LifelineAudiense() {
    if (!jokerAllowed() || !GameProc) return;
    spendSlot(JokerId::Audience);
    joker_using = true;
    GameProc->PlayLifelineAudienceMusic();
    LifelineAudience rule(*GameProc);
    auto result = rule.Use();
    poll_ = result;
    if (audiencePanel) audiencePanel->SetActive(true);
    startPanelJoker(audiencePanel, LifelineAudienceAnimaton(result), [this] { endAudiencePoll(); });
    Log::info("A: " + std::to_string(result[0]) + "  B: " + std::to_string(result[1]) + "  C: " +
              std::to_string(result[2]) + "  D: " + std::to_string(result[3]));
    jokerUsedLook(JokerId::Audience);
}

// Closed early (possible from the second poll of a run on), the poll ends at its next step.
Task UIManager::LifelineAudienceAnimaton(std::array<int, 4> result) {
    co_await seconds(3);
    for (Image* b : view().audience.bar) b->fillAmount = 0;
    // Steps are 0.04 s apart counted from the first one, so frames that end a wait late do not
    // stretch the climb (at 60 frames a second each wait alone would last three frames).
    const double begin = Time::time();
    for (int p = 0; p <= 100; ++p) {
        for (int k = 0; k < 4; ++k) {
            if (result[static_cast<size_t>(k)] < p) continue;
            view().audience.percent[static_cast<size_t>(k)]->setText(std::to_string(p) + "%");
            view().audience.bar[static_cast<size_t>(k)]->fillAmount = static_cast<float>(p) / 100.0f;
        }
        co_await seconds(begin + (p + 1) * 0.04 - Time::time());
    }
    co_await seconds(0.2);
    endAudiencePoll();
}

void UIManager::endAudiencePoll() {
    canCloseAudiencePanel = true;
    for (Text* t : view().audience.percent) t->setText("0%");
    for (Image* b : view().audience.bar) b->fillAmount = 0;
    AudiencePanelClose();
    keepPollShares(poll_);
    if (GameProc) GameProc->UnPauseMusic();
}

void UIManager::AudiencePanelClose() {
    if (!canCloseAudiencePanel) return;
    joker_using = false;
    if (audiencePanel) audiencePanel->SetActive(false);
}

// A call joker: the common guard, its use slot spent, the timer frozen, and a call of KIND.
template <class Kind>
static void startCall(UIManager& ui, jokers::JokerId joker) {
    if (!ui.jokerAllowed() || !ui.GameProc) return;
    ui.spendSlot(joker);
    ui.joker_using = true;
    std::make_shared<Kind>(*ui.GameProc, ui)->Use();
}

void UIManager::LifelinePhone() { startCall<zv::LifelinePhone>(*this, JokerId::Phone); }
void UIManager::LifelineExpert() { startCall<zv::LifelineExpert>(*this, JokerId::Expert); }

// A call's panel closes: the jokers are free again and the speech is emptied.
static void closeCall(UIManager& ui, Node* panel, Text* speech) {
    ui.joker_using = false;
    if (panel) panel->SetActive(false);
    if (speech) speech->setText("");
}

void UIManager::LifelinePhoneClose() { closeCall(*this, phonePanel, phoneDialogText); }
void UIManager::LifelineExpertClose() { closeCall(*this, expertPanel, expertDialogText); }

void UIManager::Lifelinex2() {
    if (!jokerAllowed() || !GameProc) return;
    spendSlot(JokerId::Double);
    x2JokerUsing = true;
    GameProc->isLifeLinex2JustUsedd = true;
    GameProc->PlayLifeline5050Sound();
    jokerUsedLook(JokerId::Double);
}

void UIManager::LifelineChange() {
    if (!jokerAllowed() || !GameProc) return;
    spendSlot(JokerId::Change);
    for (int k = 1; k <= 4; ++k) {
        Lozenge l = lozenge(k);
        l.control.SetActive(true);
        setColour(&l.letter, kOrange);
        setColour(&l.text, kWhite);
        if (Node* b = GameProc->answerButtons[static_cast<size_t>(k - 1)]) b->SetActive(true);
        // Each lozenge takes the normal look of its own side.
        setLook(k, LozengeLook::Normal);
    }
    GameProc->isLifeLineChangeJustUsed = true;
    GameProc->state = State::GAME_IS_NOT_STARTED;
    GameProc->LoadQuestion();
    GameProc->PlayLifeline5050Sound();
    GameProc->isLifeLinex2JustUsedd = false;
    jokerUsedLook(JokerId::Change);
}

void UIManager::LifelineQuestionMark() {
    if (!jokerAllowed()) return;
    activate_joker_used();
}

void UIManager::activate_joker_used() {
    question_chooser.clear();
    for (size_t s = 0; s < jokers::kUseSlots && s < jokers_images.size(); ++s)
        if (jokers_usar[s] == 0) question_chooser.push_back(jokers_images[s]);
    if (question_chooser.empty()) {
        Log::info("booş jooker yok");
        mysteryShow_.start(*this, sayNothingToRevive(), [] { return false; },
                           [this](Cancel) { show(mysteryNotice, false); });
        return;
    }
    int i = Random::range(0, static_cast<int>(question_chooser.size()) - 1);
    Node* chosen = question_chooser[static_cast<size_t>(i)];
    if (chosen) {
        if (chosen->button()) chosen->button()->interactable = true;
        // The look comes from the button's tag, as the scene marked it.
        if (const jokers::Joker* j = jokers::byTag(chosen->tag()); j && chosen->image() && j->availableSprite < moneyTreeSprites.size())
            chosen->image()->sprite = moneyTreeSprites[j->availableSprite];
        mysteryShow_.start(*this, pulseRevivedJoker(chosen), [] { return false; },
                           [chosen](Cancel) { chosen->scale = 1; });
    }
    jokerUsedLook(JokerId::Mystery);
}

void UIManager::LifelineGoz() {
    if (!jokerAllowed()) return;
    joker_using = true;
    spendSlot(JokerId::Eye);
    jokerUsedLook(JokerId::Eye);
    start(PegasusEye(5));
}

Task UIManager::PegasusEye(int x) {
    bool removed = false;
    if (GameProc)
        for (bool available : GameProc->isAnswerAvailable) removed |= !available;
    const int correct = GameProc ? GameProc->question.CorrectAnswer() : 0;
    for (int k = 1; k < x && k <= 4; ++k) {
        Lozenge l = lozenge(k);
        if (k == correct) {
            setLook(k, LozengeLook::Correct);
            setColour(&l.text, kBlack);
        } else {
            setLook(k, LozengeLook::Picked);
            setColour(&l.letter, kWhite);
            setColour(&l.text, kBlack);
        }
    }
    co_await seconds(0.025);
    for (int k = 1; k < x && k <= 4; ++k) {
        Lozenge l = lozenge(k);
        setLook(k, LozengeLook::Normal);
        setColour(&l.letter, kOrange);
        setColour(&l.text, kWhite);
    }
    if (removed) {
        for (int k : {wrongansw1, wrongansw2}) {
            if (k < 1 || k > 4) continue;
            Lozenge l = lozenge(k);
            l.control.SetActive(false);
            setColour(&l.letter, kInvisible);
            setColour(&l.text, kInvisible);
        }
    }
    joker_using = false;
}

}  // namespace zv
