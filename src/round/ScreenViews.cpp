#include "round/ScreenViews.h"

#include "platform/Node.h"
#include "platform/Widgets.h"

namespace zv {

ProfilePictures ProfilePictures::bind(const PanelBinder& p, size_t first) {
    return {p.at(first, "frame background picture", Widget::Image), p.at(first + 1, "avatar picture", Widget::Image),
            p.at(first + 2, "frame picture", Widget::Image)};
}

LozengePanelView LozengePanelView::bind(const PanelBinder& p) {
    PanelBinder question = p.group(kQuestion, "question area");
    LozengePanelView v{question.at(kQuestionText, "question text", Widget::Text),
                       question.at(kQuestionLine, "question number and prize", Widget::Text), {}};
    for (size_t k = 1; k <= 4; ++k) {
        PanelBinder l = p.group(kFirstLozenge + k - 1, "answer lozenge");
        v.lozenges.push_back({l.panel(), l.at(Lozenge::kLetter, "letter label", Widget::Text),
                              l.at(Lozenge::kText, "answer text", Widget::Text),
                              l.at(Lozenge::kControl, "control that takes the pick", Widget::Button),
                              l.at(Lozenge::kTick, "right-answer badge", Widget::Image),
                              l.at(Lozenge::kCross, "wrong-pick badge", Widget::Image),
                              l.at(Lozenge::kShare, "kept poll share", Widget::Image),
                              *l.group(Lozenge::kShare, "kept poll share").at(Lozenge::kShareText, "share text", Widget::Text).text(),
                              l.at(Lozenge::kPhonePick, "friend's answer ring", Widget::Image),
                              l.at(Lozenge::kExpertPick, "expert's answer ring", Widget::Image)});
    }
    return v;
}

CurrentPrizeView CurrentPrizeView::bind(const PanelBinder& p) {
    PanelBinder report = p.group(kReport, "question-report group");
    return {p.at(kPrize, "prize text", Widget::Text),
            p.at(kBackdrop, "result card"),
            p.at(kTitle, "title", Widget::Text),
            p.at(kReward, "reward text", Widget::Text),
            p.at(kDoubleAfterLoss, "doubling after a wrong answer", Widget::Button),
            p.at(kMenu, "main menu control", Widget::Button),
            p.at(kDoubleAfterWalkAway, "doubling after a walk-away", Widget::Button),
            p.at(kDoublingCongrats, "doubling congratulation"),
            p.at(kDoublingCounter, "doubling counter", Widget::Text),
            ProfilePictures::bind(p, kPictures),
            p.at(kReplay, "play-again control", Widget::Button),
            report.panel(),
            report.at(kReportLabel, "report label", Widget::Text),
            p.at(kDidYouKnowWon, "did-you-know after a won question"),
            p.group(kDidYouKnowWon, "did-you-know after a won question").at(kDidYouKnowText, "its text", Widget::Text),
            p.at(kDidYouKnow, "did-you-know on the result"),
            p.group(kDidYouKnow, "did-you-know on the result").at(kDidYouKnowText, "its text", Widget::Text)};
}

MoneyTreeView MoneyTreeView::bind(const PanelBinder& p) {
    MoneyTreeView v{};
    for (size_t i = 0; i < v.icons.size(); ++i)
        v.icons[i] = &p.at(kFirstIcon + i, "lifeline icon", Widget::Image);
    for (int q = 1; q <= 15; ++q) {
        PanelBinder r = p.group(rowPosition(q), "prize row");
        v.rows.push_back({r.at(MoneyTreeRow::kHighlight, "highlight"), r.at(MoneyTreeRow::kTile, "highlight tile"),
                          r.at(MoneyTreeRow::kPrize, "prize text", Widget::Text),
                          r.at(MoneyTreeRow::kMarker, "reached marker")});
    }
    return v;
}

MillionWinView MillionWinView::bind(const PanelBinder& p) {
    return {p.at(kNick, "nick text", Widget::Text), p.at(kDouble, "doubling control", Widget::Button),
            p.at(kAmount, "prize"), p.at(kCongrats, "doubling congratulation"), ProfilePictures::bind(p, kPictures)};
}

UpperBarView UpperBarView::bind(const PanelBinder& p) {
    decltype(UpperBarView::jokers) buttons{};
    for (const jokers::Joker& j : jokers::kJokers)
        buttons[j.index()] = &p.at(j.upperBarChild, j.handler, Widget::ImageButton);
    return {buttons, p.at(kBack, "back button", Widget::Button), p.at(kBuyJoker, "buy-joker button", Widget::Button),
            ProfilePictures::bind(p, kPictures)};
}

AudienceView AudienceView::bind(const PanelBinder& p) {
    AudienceView v{};
    for (size_t k = 0; k < 4; ++k) {
        v.percent[k] = p.at(kFirstPercent + k, "percentage text", Widget::Text).text();
        v.bar[k] = p.at(kFirstBar + k, "bar", Widget::Image).image();
    }
    return v;
}

CallPanelView CallPanelView::bind(const PanelBinder& p, bool withCountdown) {
    Text* countdown = nullptr;
    if (withCountdown)
        countdown = p.group(kStage, "countdown").at(kCountdownNumber, "countdown number", Widget::Text).text();
    return {p.at(kLine, withCountdown ? "ringing line" : "icon"), p.at(kStage, withCountdown ? "countdown" : "speech"),
            *p.at(kClose, "close control", Widget::Button).button(), countdown};
}

TimeEndView TimeEndView::bind(const PanelBinder& p) {
    return {p.at(kCard, "card"), p.group(kCard, "card").at(kMoreTime, "more-time advert control", Widget::Button),
            p.at(kMenu, "main menu control", Widget::Button),
            p.at(kContinue, "continue control", Widget::Button), p.at(kReplay, "play-again control", Widget::Button)};
}

PurchaseNoticeView PurchaseNoticeView::bind(const PanelBinder& p) {
    return {p.at(kHeading, "heading", Widget::Text), p.at(kNoMoney, "not-enough-money notice", Widget::Text),
            p.at(kAmount, "required-amount text", Widget::Text), p.at(kBought, "purchase-done notice", Widget::Text)};
}

BackConfirmView BackConfirmView::bind(const PanelBinder& p) {
    return {p.at(kYes, "leave control", Widget::Button), p.at(kNo, "play-on control", Widget::Button)};
}

}  // namespace zv
