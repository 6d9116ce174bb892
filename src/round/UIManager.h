#pragma once
// The game screen of the scene "Start": set-up, the start delay, the question and its answers,
// the highlight and the pick, the 30-second timer, the reward counter, leaving the run; the
// money tree and the result panels; and, in the lifelines folder, the jokers' handlers.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lifelines/JokerCatalogue.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Resources.h"
#include "round/GameFormat.h"
#include "round/ScreenCues.h"
#include "round/ScreenViews.h"
#include "round/SqliteDB.h"

namespace zv {
namespace review {
struct ReviewRequest;
}

class GameProcess;
class VexoAds;
class Text;
class Image;
class Animator;

// The look of an answer lozenge; the sprite entry is look + 4 for right-hand lozenges.
// Wrong, a wrong pick after the verdict, has entries 8 (left-hand) and 9 (right-hand).
enum class LozengeLook { Normal = 0, Highlighted = 1, Picked = 2, Correct = 3, Wrong = 8 };

class UIManager : public Component {
public:
    static void describe(Describe<UIManager>& d);
    UIManager();

    void Awake() override;  // binds the panels' views; a scene of another shape does not load
    void Start() override;
    void Update() override;
    void OnKey(std::string_view key) override;
    // Leaving the application while a question waits for an answer ends the run (shell folder).
    void OnApplicationPause(bool paused) override;

    // The screen (game screen).
    void AnswerButton(int numberOfAnswer);
    void HighLightAnswer(int answerNumber);
    void UnhighLightAnswer(int answerNumber);
    void Exit();
    void Back();
    void Menu();
    void Replay();
    void StartGame();
    void ClassicModeChosed();
    void SuperMModeChosed() {}
    void ShowQuestion(const std::string& questionText, const std::array<std::string, 4>& answers);
    void SetFinalAnswer(int answerNumber);
    void timer_start();
    void time_ended();
    // The time-up panel's controls are deaf to taps for this long after it opens.
    static constexpr double kTimeUpDeafness = 0.5;
    Task timeUpPanelWakes();
    void language_fix();
    void sound_fix();
    void OnPostScore(int amount);

    // Outcomes (result panels).
    Task CorrectAnswer(int numberOfCorrectAnswer, std::string profit);
    Task WrondAnswer(int numberOfCorrectAnswer, std::string totalWining);
    void ResetMoneyTreePanel();
    void money_taken();
    void CloseLozengePanel();
    Task ShowCurrentPrizePanel(std::string profit, bool isGameOver);
    Task ShowMoneyTreePanel();
    Task CloseMoneyTreePanel();
    void HighlightQuestiontPrize(int questionNumber);
    Task MoneyTreeStartAnimation();
    void RequestReview();
    // The end of a run for which no question could be drawn: the question, the upper bar and
    // any prize panel go, and the no-question panel, whose one control is the menu, comes up.
    void ShowNoQuestionPanel();

    // The verdict's looks (verdicts file): the right answer green with a tick, a wrong pick red
    // with a cross. Each is a colour and a symbol, so the verdict reads without telling red from
    // green. Both stay until the lozenge panel closes.
    void markRightAnswer(int k);
    void markWrongPick(int k);
    // A walk-away, and leaving after a time-out, show the right answer for a moment first.
    static constexpr double kRightAnswerMoment = 1.5;
    // A wrong pick's verdict is seen before the second-chance card covers the board.
    static constexpr double kWrongVerdictMoment = 1.2;
    Task walkAwayVerdict(std::string profit);
    Task timeUpVerdict(bool playAgain);
    // The time-up panel's ways out: the right answer for a moment, then the menu or a new run.
    void TimeUpMenu();
    void TimeUpReplay();
    // The question's synopsis on the screen after its verdict: on the result card after a miss
    // or a walk-away, at the top of the screen with the prize after a right answer.
    void showDidYouKnow(bool onResult);
    // The small line on the question card: the question's number and its prize.
    void showQuestionLine();

    // BACK while a question waits asks first (yes: leave; no: play on); the timer stands while
    // the question is open.
    void BackConfirm();
    void BackCancel();
    bool backConfirmOpen() const;

    // What jokers leave on the answers until the question ends (lifelines folder): the poll's
    // shares, the friend's and the expert's answer ringed, and the mystery joker's pulse or
    // its notice that nothing was used.
    void keepPollShares(const std::array<int, 4>& shares);
    void keepCalledAnswer(jokers::JokerId who, int answer);
    void clearKeptResults();
    Task pulseRevivedJoker(Node* button);
    Task sayNothingToRevive();
    // The money tree's three lifeline icons look as their upper-bar buttons: used (or not
    // owned) jokers look unavailable there too.
    void matchMoneyTreeIcons();

    // The advert rewards' side of the screen.
    void time_end_ads_devam();
    void after_lostads_win();
    void resTimeAndContinue();

    // The in-game joker purchase and the answers' press tint (lifelines folder).
    static void describePurchase(Describe<UIManager>& d);
    void buyjokers();
    void innerJokerAl(std::string header);
    Task openNoMoney(std::string heada, std::string amount);
    void canceljokers();
    void pointer_enter(int x);
    void pointer_exit();
    // The in-game price of a joker, as the scene may have set it.
    int priceOf(jokers::JokerId id) const;

    // The store links (shell folder).
    void oyver();
    void othergames();

    // The joker table (lifelines folder).
    static void describeJokers(Describe<UIManager>& d);
    void set_jokers();
    Task HighlightLifeline(int lifelineNumber);
    Task UnhighlightLifeline(int lifelineNumber);
    void SetUnavaliableLifeline(int lifelineNumber);
    void Lifeline5050();
    void LifelineAudiense();
    void LifelinePhone();
    void Lifelinex2();
    void LifelineChange();
    void LifelineQuestionMark();
    void LifelineExpert();
    void LifelineGoz();
    Task LifelineAudienceAnimaton(std::array<int, 4> result);
    void AudiencePanelClose();
    void LifelinePhoneClose();
    void LifelineExpertClose();
    void activate_joker_used();
    Task PegasusEye(int x);
    using JokerId = jokers::JokerId;
    // Runs BODY as the panel joker (audience, phone, expert) of the screen. It ends when PANEL
    // closes (then CLEAN_UP runs: the joker gives back what it holds, the music say) or when a
    // newer panel joker starts (which owns the panels and the music from then on).
    void startPanelJoker(Node* panel, Task body, std::function<void()> cleanUp);
    // A panel joker runs and its panel is open.
    bool panelJokerRunning() const { return panelJoker_.running(); }
    // The common guard of a joker press: the answers are shown and no panel joker runs.
    bool jokerAllowed() const { return allAnswersAreDisplayed && !joker_using; }
    // A joker used in this run: its use slot turns 0.
    void spendSlot(JokerId id);
    // A used joker's look: its upper-bar button takes its used sprite and stops being pressable.
    void jokerUsedLook(JokerId id);

    // Fields, in the order the screen declares them.
    Image* PhoneImags = nullptr;
    Image* PhoneImags2 = nullptr;
    bool quorvatwon = false;
    bool moneytakenwon = false;
    bool lostwon = false;
    std::unique_ptr<GameFormat> gameFormat;
    int ses = 0;
    int sound = 0;
    std::string nick;
    std::shared_ptr<SqliteDB> db;
    GameProcess* GameProc = nullptr;
    std::vector<SpriteRef> lozengeSprites;
    std::vector<SpriteRef> moneyTreeSprites;
    Node* lozengePanel = nullptr;
    Node* currentPrizePanel = nullptr;
    Node* moneyTreePanel = nullptr;
    Node* millionWinPanel = nullptr;
    Node* phonePanel = nullptr;
    Node* audiencePanel = nullptr;
    Node* expertPanel = nullptr;
    Node* jokerSatPanel = nullptr;
    Node* jokerSatPanel_eng = nullptr;
    Node* panel_nomoney = nullptr;
    Node* panel_nomoney_eng = nullptr;
    Node* panel_lostads = nullptr;
    Text* phoneDialogText = nullptr;
    Text* expertDialogText = nullptr;
    SpriteRef currentPrizeSprite;
    SpriteRef totalPrizeSprite;
    Node* confetti = nullptr;
    std::vector<SpriteRef> genderSprites;
    std::vector<SpriteRef> frameSprites;
    std::vector<SpriteRef> frameBackSprites;
    Animator* moneyTreeAnimator = nullptr;
    bool gamestarted = false;
    int currentlyHighlightedAnswer = 0;
    bool canCloseAudiencePanel = false;
    bool allAnswersAreDisplayed = false;
    bool x2JokerUsing = false;
    Node* lozengoUp = nullptr;
    float timer_game = 0;
    Node* timeEndPanel = nullptr;
    std::vector<AudioSource*> ausources;
    std::vector<Node*> sound_btns;
    Image* loadingbar = nullptr;
    Text* txt_timer = nullptr;
    Color back_logo_green = Color::rgb(70, 210, 55);
    Color back_logo_orange = Color::rgb(240, 140, 40);
    Color back_logo_red = Color::rgb(220, 45, 45);
    Color pressed_image = Color::rgb(97, 152, 236);
    bool x = false;
    float y = 0;
    bool joker_using = false;
    bool set_money_taken = false;
    std::array<int, 8> jokers_valuesx{};
    std::vector<Node*> jokerler;
    std::vector<int> jokers_usar = std::vector<int>(jokers::kUseSlots, 1);
    std::vector<Node*> question_chooser;
    std::vector<Node*> jokers_images;
    int wrongansw1 = 0;
    int wrongansw2 = 0;
    bool answergiven = false;
    std::vector<Node*> satin_als;
    std::vector<Node*> satin_als_eng;
    int audieprice = jokers::joker(JokerId::Audience).price;
    int phoneprice = jokers::joker(JokerId::Phone).price;
    int fiftyprice = jokers::joker(JokerId::Fifty).price;
    int iksikprice = jokers::joker(JokerId::Double).price;
    int changprice = jokers::joker(JokerId::Change).price;
    int questprice = jokers::joker(JokerId::Mystery).price;
    int experprice = jokers::joker(JokerId::Expert).price;
    int eyeseprice = jokers::joker(JokerId::Eye).price;
    bool jokeral = true;
    bool bought = false;
    bool jokerpenopen = false;
    float counter = 0;
    Text* counter_text = nullptr;
    bool rewardcounter = false;
    int max_no = 0;
    std::vector<Text*> languages;
    int langwhich = 0;
    bool timer_p_on = false;
    VexoAds* vexods = nullptr;
    // The panel that ends a run when no question can be drawn (title, line, menu control).
    Node* panel_noquestion = nullptr;
    // BACK's question while a question waits, and the mystery joker's nothing-to-revive notice.
    Node* panel_backconfirm = nullptr;
    Node* mysteryNotice = nullptr;

    // The panels the screen reaches into by position, bound once by Awake.
    struct Views {
        LozengePanelView question;
        CurrentPrizeView currentPrize;
        MoneyTreeView moneyTree;
        MillionWinView millionWin;
        UpperBarView upperBar;
        AudienceView audience;
        CallPanelView phone;
        CallPanelView expert;
        TimeEndView timeEnd;
        PurchaseNoticeView notice;
        PurchaseNoticeView noticeEng;
        BackConfirmView backConfirm;
    };
    const Views& view() const { return *views_; }
    // Answer lozenge K (1 to 4) of the lozenge panel.
    Lozenge lozenge(int k) const { return views_->question.lozenges[static_cast<size_t>(k - 1)]; }
    void setLook(int k, LozengeLook look);
    static bool leftHand(int k) { return k == 1 || k == 3; }

private:
    TaskSlot panelJoker_;
    TaskSlot mysteryShow_;    // the revived joker's pulse or the nothing-to-revive notice
    bool verdictMoment_ = false;  // a walk-away's or a time-out's right answer is on show
    std::array<int, 4> poll_{};  // the last poll's shares, kept on the answers once its panel closes
    ScreenCues cues_;
    // The end of the audience poll, closed early or not: the bars go back to zero, the panel
    // closes and the question music comes back.
    void endAudiencePoll();
    int shownSeconds_ = -1;  // the whole seconds the timer text shows
    bool ready_ = false;     // Start has set the screen up
    void leaveTo(const std::string& scene);
    // The review prompt's second step, once the request has answered without an error.
    Task launchReview();
    std::shared_ptr<review::ReviewRequest> reviewRequest_;
    std::unique_ptr<Views> views_;
    void applyProfilePictures(const ProfilePictures& pictures);
    std::string composeTitle();
    // The correct answer K blinks TIMES: its correct look, then REST, 0.2 s each.
    Task blinkCorrect(int k, int times, LozengeLook rest, bool whiteLetter);
};

}  // namespace zv
