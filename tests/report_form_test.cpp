// The question report form on the real game scene, sending to a real board server on a free
// loopback port: a report of the question on screen with nothing typed, typed text and a
// category, the Turkish and English labels, cancelling, and the error popup when the server is
// down. What arrived is read back through the server's review data, as the keepers see it.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "TestServers.h"
#include "platform/Culture.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "shell/UserReportingScript.h"

namespace zv::test {
namespace {

using nlohmann::json;

// Given to the server when it starts and sent back as the bearer token when the reports are read;
// the two must match.
const std::string kToken = "form-test-keeper-token-0123456789";
const std::string kBody = "Canvas/UserReportForm/Body";

// Each test brings a question on screen, opens the form through UserReportingScript, and then
// compares what the screen showed with what the server received.
class ReportFormTest : public SceneTest {
protected:
    // GoogleTest builds a new fixture for each test, so each has its own server and counts its
    // reports from none.
    BoardServer server{{"--admin-token", kToken}};
    // Set before a test launches the scene, so that the game sends its reports to this server.
    void SetUp() override { board_ = server.url(); }

    // The game scene with a question and its four answers on screen.
    void questionOnScreen(const std::string& lang = "tr") {
        launch("Start", lang, 7);
        if (lang != "tr") {
            // The language flag as the menu writes it from an English device; the scene starts again with it.
            setPref("lang_tr_0_eng_1", 1);
            launch("Start", lang, 7);
        }
        // At most 900 frames, and fewer as soon as the answers are displayed and the game waits
        // for one. Both are needed: the tests read the answer texts and press controls right after
        // this.
        for (int i = 0; i < 15 * 60 && !(ui().allAnswersAreDisplayed && game().state == State::WAITING_ANSWER); ++i)
            app().step();
        ASSERT_TRUE(ui().allAnswersAreDisplayed) << "no question came";
    }
    // These three look the component up on every call, so they follow the scene after a new
    // launch. Do not keep the reference across one.
    GameProcess& game() { return *app().scene().findComponent<GameProcess>(); }
    UIManager& ui() { return *app().scene().findComponent<UIManager>(); }
    UserReportingScript& form() { return *app().scene().findComponent<UserReportingScript>(); }
    // 0 is the question and 1 to 4 are the answers A to D, while the arrays of answers in the
    // tests count from 0.
    std::string onScreen(int k) {
        return k == 0 ? ui().view().question.questionText.text()->text() : ui().lozenge(k).text.text()->text();
    }
    std::string shown(const std::string& path) { return node(path)["text"]; }
    bool active(const std::string& path) { return node(path)["active"]; }

    // Every report the server holds, newest first, with its group's question and answers.
    std::vector<json> arrived() {
        // The server groups reports by question. This flattens the groups, copying each report so
        // that its group's question and answers can be added; with no reports the result is empty.
        HttpRequest req{"GET", server.url() + "/admin/reports.json"};
        req.headers.push_back("Authorization: Bearer " + kToken);
        HttpResponse r = fetch(req);
        EXPECT_TRUE(r.ok()) << r.describe();
        std::vector<json> out;
        const json all = json::parse(r.body);
        for (auto& q : all["questions"])
            for (auto rep : q["reports"]) {
                rep["question"] = q["question"];
                rep["answers"] = q["answers"];
                out.push_back(rep);
            }
        return out;
    }
    // Sends the open form and runs frames until the upload has ended.
    void send() {
        ASSERT_TRUE(press(kBody + "/Send"));
        cmd("idle 20");
    }
};

TEST_F(ReportFormTest, AReportOfTheQuestionOnScreenWithNothingTypedCarriesTheQuestionAndItsAnswers) {
    questionOnScreen();
    // Read before the form opens, so that the form and the server are both compared with what the
    // player saw.
    const std::array<std::string, 4> answers{onScreen(1), onScreen(2), onScreen(3), onScreen(4)};
    const std::string question = onScreen(0);
    ASSERT_FALSE(question.empty());

    cmd("call UserReportingScript.CreateUserReport");
    cmd("call UserReportingScript.CreateUserReport");  // a second press while it is being made does nothing
    // Making the report takes some frames; the state is checked before any frame has run, and the
    // form is expected two frames later.
    EXPECT_EQ(form().State(), UserReportingState::CreatingUserReport);
    frames(2);
    EXPECT_EQ(form().State(), UserReportingState::ShowingForm);
    EXPECT_TRUE(active("Canvas/UserReportForm"));
    EXPECT_EQ(shown(kBody + "/Question"), question);
    // For k = 1 the letter is 'A', the path ends in "/A/Text" and the text must equal answers[0].
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(shown(kBody + "/" + "ABCD"[k - 1] + "/Text"), answers[k - 1]);

    // Pressed here and not through send(), which would run on until the upload has ended and miss
    // the popup.
    ASSERT_TRUE(press(kBody + "/Send"));
    frames(1);
    EXPECT_TRUE(active("Canvas/SubmittingPopup")) << "the popup is up while the report uploads";
    EXPECT_FALSE(active("Canvas/UserReportForm"));
    cmd("idle 20");
    EXPECT_FALSE(active("Canvas/SubmittingPopup"));
    EXPECT_FALSE(active("Canvas/ErrorPopup"));
    EXPECT_EQ(form().State(), UserReportingState::Idle);
    // The text can be read although the popup is hidden by now; it stays at the full value the
    // upload ended with.
    EXPECT_EQ(shown("Canvas/SubmittingPopup/Plate/Progress"), Culture::format(1.0, "P", "tr-TR")) << "the \"{0:P}\" form";

    std::vector<json> got = arrived();
    ASSERT_EQ(got.size(), 1u);
    const json& r = got[0];
    // The form keeps the key of its last report, which ties the entry on the server to this very
    // upload.
    EXPECT_EQ(r["key"], form().lastReportKey);
    EXPECT_EQ(r["question"], question);
    EXPECT_EQ(r["answers"], json(answers));
    // The question and answers arrive in fields of their own; this one holds the player's words,
    // here none.
    EXPECT_EQ(r["text"], "");
    EXPECT_EQ(r["summary"], "");
    EXPECT_EQ(r["category"], "Yanlış cevap") << "the first category of the Turkish list";
    EXPECT_EQ(r["dimensions"]["Platform.Version"], "Linux.0.1");
    // The category travels twice, as a field of the report and as a dimension, and both must
    // agree.
    EXPECT_EQ(r["dimensions"]["Category"], "Yanlış cevap");
    ASSERT_EQ(r["attachments"].size(), 1u);
    EXPECT_EQ(r["attachments"][0]["name"], "Sample Attachment.txt");
    EXPECT_EQ(r["attachments"][0]["fileName"], "SampleAttachment.txt");
    EXPECT_EQ(r["attachments"][0]["text"], "This is a sample attachment.");
    EXPECT_TRUE(node("@UserReportingScript.UserReportButton")["interactable"]) << "the control works again once idle";
}

TEST_F(ReportFormTest, TypedTextAndCategoryGoFirstInTheDescriptionAndCancelDropsTheReport) {
    questionOnScreen("en");
    // The player walks away; the result panel's report control opens the form on the last question.
    const std::string report = "@UIManager.currentPrizePanel/Report/Control";
    // Ends the game on this question. The question text stays readable, so onScreen(0) still
    // serves as the expected value further down.
    ASSERT_TRUE(press("@UIManager.lozengePanel/WalkAway"));
    wait(2);
    ASSERT_TRUE(press(report));
    frames(2);
    EXPECT_EQ(shown(kBody + "/Question"), onScreen(0));
    EXPECT_FALSE(node("@UserReportingScript.UserReportButton")["interactable"]) << "no second report while one is open";
    // Something has to be typed first, or the check that cancel clears the input would prove
    // nothing.
    cmd("type " + kBody + "/Summary Something to cancel");
    ASSERT_TRUE(press(kBody + "/Cancel"));
    frames(1);
    EXPECT_FALSE(active("Canvas/UserReportForm"));
    EXPECT_EQ(form().State(), UserReportingState::Idle);
    EXPECT_EQ(form().SummaryInput->text, "") << "cancel clears the inputs";

    // The same control opens the form again, which needs the state to be back at Idle after the
    // cancel.
    ASSERT_TRUE(press(report));
    frames(2);
    // The tags are part of the text and must arrive exactly as typed.
    const std::string typed = "The answer <b>B</b> is right, not A";
    cmd("type " + kBody + "/Summary Wrong key");
    cmd("type " + kBody + "/Description " + typed);
    cmd("select " + kBody + "/Category 2");
    send();
    std::vector<json> got = arrived();
    // Two forms were opened and one was sent, so a second entry here would be the cancelled one.
    ASSERT_EQ(got.size(), 1u) << "the cancelled report never left";
    EXPECT_EQ(got[0]["summary"], "Wrong key");
    EXPECT_EQ(got[0]["category"], "Unclear question");
    EXPECT_EQ(got[0]["text"], typed);
    EXPECT_EQ(got[0]["question"], onScreen(0));
    EXPECT_EQ(form().SummaryInput->text, "");
    EXPECT_EQ(form().DescriptionInput->text, "");
    // Fixes the whole layout: the typed text first, then the question, then the answers from A to
    // D. The labels are Turkish although this test runs in English.
    EXPECT_EQ(UserReportingScript::describeQuestion("t", "Q?", {"a", "b", "c", "d"}),
              "t /- Soru Bilgileri : Soru : Q? Cevap A : a Cevap B : b Cevap C : c Cevap D : d");
}

TEST_F(ReportFormTest, InSilentModeAReportGoesAtOnceWithoutTheForm) {
    questionOnScreen();
    // Must be set before the report is created, as it decides whether the form opens.
    form().IsInSilentMode = true;
    cmd("call UserReportingScript.CreateUserReport");
    // Looks after each single frame, since a form that came up for just one of them would be
    // missed by one check at the end. In the normal mode it is up within two frames.
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_FALSE(active("Canvas/UserReportForm"));
    }
    cmd("idle 20");
    std::vector<json> got = arrived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["question"], onScreen(0));
    // The last answer: index 3 in the report is answer 4, D, on screen.
    EXPECT_EQ(got[0]["answers"][3], onScreen(4));
}

TEST_F(ReportFormTest, TheFormSpeaksTurkishWithTheFlagAtZeroAndKeepsTheScenesEnglishOtherwise) {
    struct Case {
        const char* lang;
        std::vector<std::string> labels;  // title, cancel, send, heading, two placeholders, popup
    };
    const std::vector<Case> cases = {
        {"tr", {"Rapor", "İptal Et", "Gönder", "Son Soru", "Başlık", "İçerik (Soru otomatik olarak gönderilecektir)",
                "Rapor Gönderiliyor.."}},
        {"en", {"Report", "Cancel", "Send", "Last Question", "Title", "Content (the question is sent automatically)",
                "Sending report.."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Launches the scene anew for each language; for "en" it also writes the language flag and
        // launches once more.
        questionOnScreen(c.lang);
        cmd("call UserReportingScript.CreateUserReport");
        frames(2);
        EXPECT_EQ(shown(kBody + "/Title"), c.labels[0]);
        EXPECT_EQ(shown(kBody + "/Cancel"), c.labels[1]);
        EXPECT_EQ(shown(kBody + "/Send"), c.labels[2]);
        EXPECT_EQ(shown(kBody + "/Heading"), c.labels[3]);
        EXPECT_EQ(form().SummaryInput->placeholder, c.labels[4]);
        EXPECT_EQ(form().DescriptionInput->placeholder, c.labels[5]);
        EXPECT_EQ(shown(kBody + "/Summary/Text"), c.labels[4]) << "an empty input shows its placeholder";
        // Read while the popup is hidden: its label is already in the right language before any
        // report is sent.
        EXPECT_EQ(shown("Canvas/SubmittingPopup/Plate/Label"), c.labels[6]);
        cmd(std::string("screenshot ") + (fs::path(ZV_SCREENSHOT_DIR) / (std::string("report-form-") + c.lang + ".png")).string());
        // Clears the stored data, so that a flag written for one language does not carry over into
        // the next launch.
        freshData();
    }
}

TEST_F(ReportFormTest, AFailedUploadShowsTheErrorPopupForTenSecondsAndDropsTheReport) {
    questionOnScreen();
    // Stopped before the form opens, so the upload finds nothing listening at the board's address
    // and is sure to fail.
    server.stop();
    cmd("call UserReportingScript.CreateUserReport");
    frames(2);
    // Gives the form a text to lose, which the check for an empty input below depends on.
    cmd("type " + kBody + "/Description lost words");
    send();
    EXPECT_TRUE(form().isShowingError);
    EXPECT_TRUE(active("Canvas/ErrorPopup"));
    EXPECT_EQ(shown("Canvas/ErrorPopup/Plate/Label"), "Rapor gönderilemedi. Lütfen daha sonra tekrar deneyin.");
    EXPECT_FALSE(active("Canvas/UserReportForm")) << "the report is dropped and the form cleared";
    // The form is idle again while the error popup is still up; the popup runs on its own time and
    // does not hold back a new report.
    EXPECT_EQ(form().State(), UserReportingState::Idle);
    EXPECT_EQ(form().DescriptionInput->text, "");
    EXPECT_TRUE(node("@UserReportingScript.UserReportButton")["interactable"]) << "the player may start again";
    cmd(std::string("screenshot ") + (fs::path(ZV_SCREENSHOT_DIR) / "report-error-tr.png").string());
    // The two waits stand on either side of ten seconds: still up after 9.5, gone after 10.1. The
    // half second short of ten allows for time already spent since the popup came up.
    wait(9.5);
    EXPECT_TRUE(active("Canvas/ErrorPopup"));
    wait(0.6);
    EXPECT_FALSE(active("Canvas/ErrorPopup"));
    EXPECT_FALSE(form().isShowingError);
    bool logged = false;
    // Kept in a variable because the loop refers into it; the lines of a temporary result would be
    // gone before the loop read them.
    const json log = cmd("log");
    for (auto& line : log["lines"]) logged = logged || line.get<std::string>().find("could not be sent") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace zv::test
