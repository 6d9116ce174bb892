#pragma once
// The game screen's panels as its code reaches them: every child position that carries meaning
// is named once here, bound once when the scene has loaded and checked against the scene's
// shape (platform/PanelBinder.h). The code reads these members, never a child by number.
#include <array>
#include <cstddef>
#include <vector>

#include "lifelines/JokerCatalogue.h"
#include "platform/PanelBinder.h"

namespace zv {

class Node;
class Text;
class Image;
class Button;

// Frame background, avatar and frame pictures, set from the profile's "avatar" and "frame".
struct ProfilePictures {
    Node& frameBack;
    Node& avatar;
    Node& frame;
    // The three pictures at FIRST, FIRST + 1 and FIRST + 2 of the panel.
    static ProfilePictures bind(const PanelBinder& panel, size_t first);
};

// Answer lozenge K (1 to 4): the lozenge's own image shows its look. Above the control lie
// what the verdict and the jokers leave on an answer; none of them takes a press.
struct Lozenge {
    static constexpr size_t kLetter = 0, kText = 1, kControl = 2, kTick = 3, kCross = 4, kPhonePick = 5,
                            kExpertPick = 6, kShare = 7, kShareText = 0;
    Node& node;
    Node& letter;
    Node& text;
    Node& control;
    Node& tick;        // the right answer, after the verdict
    Node& cross;       // a wrong pick, after the verdict
    Node& share;       // the poll's share of this answer, kept once the poll's panel has closed
    Text& shareText;
    Node& phonePick;   // the ring around the answer the friend named
    Node& expertPick;  // and around the expert's
};

// The question and its four answers (UIManager.lozengePanel).
struct LozengePanelView {
    static constexpr size_t kQuestion = 2, kQuestionText = 0;  // the question area and its text
    static constexpr size_t kFirstLozenge = 3;                 // answer k is child k + 2
    static constexpr size_t kQuestionLine = 1;                 // in the question area: number and prize
    Node& questionText;
    Node& questionLine;
    std::vector<Lozenge> lozenges;  // answers 1 to 4
    static LozengePanelView bind(const PanelBinder& panel);
};

// The current prize after a won question, and the result view that ends a run.
struct CurrentPrizeView {
    static constexpr size_t kBackdrop = 0, kPrize = 2, kTitle = 3, kReward = 7, kDoubleAfterLoss = 11, kMenu = 12,
                            kDoubleAfterWalkAway = 13, kDoublingCongrats = 14, kDoublingCounter = 15,
                            kPictures = 16, kReplay = 19, kReport = 20, kReportLabel = 3,
                            kDidYouKnowWon = 21, kDidYouKnow = 22, kDidYouKnowText = 1;
    Node& prize;
    Node& backdrop;
    Node& title;
    Node& reward;
    Node& doubleAfterLoss;
    Node& menu;
    Node& doubleAfterWalkAway;
    Node& doublingCongrats;  // shown by the doubling reward
    Node& doublingCounter;
    ProfilePictures pictures;
    Node& replay;
    Node& report;  // the question-report group
    Node& reportLabel;
    // What the question teaches: briefly at the top of the screen after a won question, and on
    // the result card; each a heading and the text.
    Node& didYouKnowWon;
    Node& didYouKnowWonText;
    Node& didYouKnow;
    Node& didYouKnowText;
    // What a result shows: the title, the card, the reward, the pictures and the two ways on.
    std::array<Node*, 8> resultParts() const {
        return {&title, &backdrop, &reward, &menu, &pictures.frameBack, &pictures.avatar, &pictures.frame, &replay};
    }
    static CurrentPrizeView bind(const PanelBinder& panel);
};

// A row of the money tree: the highlight of a reached row in two parts, the prize text and the
// reached marker.
struct MoneyTreeRow {
    static constexpr size_t kHighlight = 0, kTile = 1, kPrize = 2, kMarker = 3;
    Node& highlight;
    Node& tile;
    Node& prize;
    Node& marker;
};

struct MoneyTreeView {
    static constexpr size_t kFirstIcon = 0;  // the three lifeline icons are children 0, 1, 2
    static constexpr size_t kTopRow = 3;     // rows 3 to 17, top prize first: question n is child 18 - n
    std::array<Node*, 3> icons;              // lifeline icons 1 to 3
    std::vector<MoneyTreeRow> rows;          // by question number - 1
    const MoneyTreeRow& row(int question) const { return rows[static_cast<size_t>(question - 1)]; }
    static size_t rowPosition(int question) { return kTopRow + 15 - static_cast<size_t>(question); }
    static MoneyTreeView bind(const PanelBinder& panel);
};

// The top-prize panel.
struct MillionWinView {
    static constexpr size_t kNick = 2, kDouble = 3, kAmount = 4, kCongrats = 6, kPictures = 8;
    Node& nick;
    Node& doubling;  // the doubling reward hides this and the amount and shows the congratulation
    Node& amount;
    Node& congrats;
    ProfilePictures pictures;
    static MillionWinView bind(const PanelBinder& panel);
};

// The upper bar: the joker buttons, the buy-joker button and the player's pictures.
struct UpperBarView {
    // The joker buttons sit where the joker catalogue says (upperBarChild).
    static constexpr size_t kBack = 4, kBuyJoker = 14, kPictures = 15;
    std::array<Node*, jokers::kJokers.size()> jokers;  // by joker index
    Node& back;
    Node& buyJoker;
    ProfilePictures pictures;
    static UpperBarView bind(const PanelBinder& panel);
};

// The audience poll: the percentages and the bars of A to D.
struct AudienceView {
    static constexpr size_t kFirstPercent = 3, kFirstBar = 7;
    std::array<Text*, 4> percent;
    std::array<Image*, 4> bar;
    static AudienceView bind(const PanelBinder& panel);
};

// A call's panel, the phone's or the expert's. Children 0 and 1 change as the call goes on: on
// the phone's, the ringing line (hidden when the friend answers) and the countdown (shown when
// the clock starts, its number in its child 0); on the expert's, its icon and the speech (shown
// with the greeting). Child 3 is the close control, pressable once the answer is given.
struct CallPanelView {
    static constexpr size_t kLine = 0, kStage = 1, kClose = 3, kCountdownNumber = 0;
    Node& line;
    Node& stage;
    Button& close;
    Text* countdown;  // the phone's countdown number; none on the expert's panel
    static CallPanelView bind(const PanelBinder& panel, bool withCountdown);
};

// The time-out panel.
struct TimeEndView {
    static constexpr size_t kCard = 0, kMenu = 1, kContinue = 2, kReplay = 3, kMoreTime = 3;
    Node& card;  // the heading and the more-time advert (the card's child 3)
    Node& moreTime;
    Node& menu;
    Node& continueControl;  // shown once the more-time advert has paid
    Node& replay;
    static TimeEndView bind(const PanelBinder& panel);
};

// The question BACK asks while a question waits.
struct BackConfirmView {
    static constexpr size_t kYes = 3, kNo = 4;
    Node& yes;
    Node& no;
    static BackConfirmView bind(const PanelBinder& panel);
};

// The notice after an in-game purchase attempt (one per language).
struct PurchaseNoticeView {
    static constexpr size_t kHeading = 3, kNoMoney = 4, kAmount = 5, kBought = 6;
    Node& heading;
    Node& noMoney;
    Node& amount;
    Node& bought;
    static PurchaseNoticeView bind(const PanelBinder& panel);
};

}  // namespace zv
