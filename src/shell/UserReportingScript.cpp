/*
 * Carries a question report from the form to the user-report client. CreateUserReport copies the
 * question into the form and starts a task that fills CurrentUserReport; SubmitUserReport
 * completes that report from the inputs and starts the upload, which drops it at the end. Nothing
 * here opens a panel directly: State derives the stage from CurrentUserReport and the flags, and
 * Update shows or hides the panels to match. Awake must have bound the form's widgets before any
 * of this runs.
 */
#include "shell/UserReportingScript.h"

#include "platform/Codecs.h"
#include "platform/Culture.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PanelBinder.h"
#include "platform/Settings.h"
#include "platform/Widgets.h"
#include "round/UIManager.h"
#include "services/BoardSecret.h"
#include "shell/Localisation.h"

namespace zv {

namespace {

// The categories a player picks from, in the two languages; the scene lays out the English ones.
const std::vector<std::string> kCategoriesTr = {"Yanlış cevap", "Yazım hatası", "Soru anlaşılmıyor", "Diğer"};
const std::vector<std::string> kCategoriesEn = {"Wrong answer", "Spelling mistake", "Unclear question", "Other"};

// Writes an input's placeholder, and shows it at once when the input is empty.
void setPlaceholder(TextInput* input, const char* text) {
    if (!input || input->placeholder == text) return;
    input->placeholder = text;
    input->setText(input->text);
}

// Labels are written every frame; only a change reaches the widget, so a waiting form allocates nothing.
void put(Text& label, const char* text) {
    if (label.text() != text) label.setText(text);
}

}  // namespace

UserReportingConfiguration gameReportingConfiguration() {
    std::string board = Settings::boardAddress();
    // The empty configuration has an empty endpoint, which Start takes as the sign that reports
    // are off.
    if (board.empty()) return {};
    return {board + "/reports.json", board::authorizationHeader()};
}

void UserReportingScript::describe(Describe<UserReportingScript>& d) {
    d.field("UIm", &UserReportingScript::UIm);
    d.field("UserReportButton", &UserReportingScript::UserReportButton);
    d.field("UserReportForm", &UserReportingScript::UserReportForm);
    d.field("SummaryInput", &UserReportingScript::SummaryInput);
    d.field("CategoryDropdown", &UserReportingScript::CategoryDropdown);
    d.field("DescriptionInput", &UserReportingScript::DescriptionInput);
    d.field("placeHolders", &UserReportingScript::placeHolders);
    d.field("SubmittingPopup", &UserReportingScript::SubmittingPopup);
    d.field("ProgressText", &UserReportingScript::ProgressText);
    d.field("ErrorPopup", &UserReportingScript::ErrorPopup);
    d.field("IsInSilentMode", &UserReportingScript::IsInSilentMode);
    d.field("IsSelfReporting", &UserReportingScript::IsSelfReporting);
    d.field("SendEventsToAnalytics", &UserReportingScript::SendEventsToAnalytics);
    d.state("isCreatingUserReport", &UserReportingScript::isCreatingUserReport);
    d.state("isSubmitting", &UserReportingScript::isSubmitting);
    d.state("isShowingError", &UserReportingScript::isShowingError);
    d.state("lastReportKey", &UserReportingScript::lastReportKey);
    d.method("CreateUserReport", &UserReportingScript::CreateUserReport);
    d.method("SubmitUserReport", &UserReportingScript::SubmitUserReport);
    d.method("CancelUserReport", &UserReportingScript::CancelUserReport);
}

void UserReportingScript::Awake() {
    PanelBinder form(*this, "UserReportForm", UserReportForm);
    PanelBinder body = form.group(0, "form body");
    // The answers are children 8 to 11 of the body, each with its text at child 1. They are
    // gathered first because the view holds references and has to be built complete.
    std::array<Text*, 4> answers{};
    for (size_t i = 0; i < 4; ++i)
        answers[i] = body.group(ReportFormView::kFirstAnswer + i, "answer").at(ReportFormView::kAnswerText, "answer text", Widget::Text).text();
    form_ = std::make_unique<ReportFormView>(ReportFormView{
        *body.at(ReportFormView::kTitle, "title label", Widget::Text).text(),
        *body.at(ReportFormView::kCancel, "cancel control", Widget::Text).text(),
        *body.at(ReportFormView::kSend, "send control", Widget::Text).text(),
        *body.at(ReportFormView::kQuestion, "question text", Widget::Text).text(),
        answers,
        *body.at(ReportFormView::kHeading, "heading of the question area", Widget::Text).text(),
    });
    PanelBinder popup(*this, "SubmittingPopup", SubmittingPopup);
    // This label is required, since writeLabels uses it without a test; errorLabel stays null when
    // the scene has no error popup.
    form_->popupLabel = popup.group(0, "popup plate").at(0, "popup label", Widget::Text).text();
    if (ErrorPopup) {
        PanelBinder error(*this, "ErrorPopup", ErrorPopup);
        form_->errorLabel = error.group(0, "popup plate").at(0, "popup label", Widget::Text).text();
    }
}

void UserReportingScript::Start() {
    // Input reaches every scene through the engine; there is no event system to make.
    UserReporting::Configure(gameReportingConfiguration());
    if (SummaryInput) SummaryInput->characterLimit = kSummaryLimit;
    if (DescriptionInput) DescriptionInput->characterLimit = kDescriptionLimit;
    if (CategoryDropdown) {
        CategoryDropdown->options = shell::english() ? kCategoriesEn : kCategoriesTr;
        // SubmitUserReport uses the dropdown's value as an index into the options, so the
        // selection is reset along with the list.
        CategoryDropdown->setValue(0);
    }
    UserReportingClient* client = UserReporting::CurrentClient();
    if (client->configuration.endpoint.empty()) {
        Log::info("question reports are off: the board is off");
        return;
    }
    HttpFuture ping = client->Ping();
    // The future is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // own frame, while captures would die with the temporary lambda at the end of this statement.
    // A failed ping is only logged and leaves the form usable.
    start([](HttpFuture ping) -> Task {
        co_await until(ping);
        if (!ping.response().ok()) Log::error("the report service does not answer: " + ping.response().describe());
    }(ping));
}

// A report in hand outranks the creating flag. In silent mode it still counts as Idle, so neither
// the form nor the progress popup appears. The error popup is outside these states and follows
// isShowingError alone.
UserReportingState UserReportingScript::State() const {
    if (!CurrentUserReport) return isCreatingUserReport ? UserReportingState::CreatingUserReport : UserReportingState::Idle;
    if (IsInSilentMode) return UserReportingState::Idle;
    return isSubmitting ? UserReportingState::SubmittingForm : UserReportingState::ShowingForm;
}

void UserReportingScript::CreateUserReport() {
    // Creating waits a frame, so a second call in that time would start a second task and make two
    // reports.
    if (isCreatingUserReport) return;
    // The copy of the question on screen, A to D.
    const UIManager::Views& v = UIm->view();
    form_->question.setText(v.question.questionText.text()->text());
    for (int k = 1; k <= 4; ++k) form_->answers[static_cast<size_t>(k - 1)]->setText(UIm->lozenge(k).text.text()->text());
    isCreatingUserReport = true;
    start(Creating());
}

Task UserReportingScript::Creating() {
    // The client gathers the device's data and delivers the report on the next frame.
    co_await nextFrame();
    std::shared_ptr<UserReport> report = UserReporting::CurrentClient()->CreateUserReport();
    report->attachments.push_back({"Sample Attachment.txt", "SampleAttachment.txt", "text/plain", "This is a sample attachment."});
    std::string platform = report->metadata("Platform", "Unknown");
    std::string version = report->metadata("Version", "0.0");
    // A platform "Android" with version "1.2" gives "Android.1.2"; with neither known the value is
    // "Unknown.0.0".
    report->dimensions.push_back({"Platform.Version", platform + "." + version});
    // From here State can answer ShowingForm, and the next Update opens the form.
    CurrentUserReport = report;
    isCreatingUserReport = false;
    // Silent mode sends at once, with whatever the inputs hold. This has to follow the assignment
    // above, because SubmitUserReport returns when there is no current report.
    if (IsInSilentMode) SubmitUserReport();
}

// For the text "Typo", question "Q" and answers 1 to 4 the result is "Typo /- Soru Bilgileri :
// Soru : Q Cevap A : 1 Cevap B : 2 Cevap C : 3 Cevap D : 4". The Turkish layout is the same in
// both languages.
std::string UserReportingScript::describeQuestion(const std::string& text, const std::string& question,
                                                  const std::array<std::string, 4>& answers) {
    return text + " /- Soru Bilgileri : " + "Soru : " + question + " Cevap A : " + answers[0] + " Cevap B : " + answers[1] +
           " Cevap C : " + answers[2] + " Cevap D : " + answers[3];
}

void UserReportingScript::SubmitUserReport() {
    // The flag stays set until the upload ends, so pressing send again meanwhile does not send the
    // report twice.
    if (isSubmitting || !CurrentUserReport) return;
    isSubmitting = true;
    UserReport& report = *CurrentUserReport;
    report.summary = SummaryInput ? SummaryInput->text : "";
    if (CategoryDropdown && !CategoryDropdown->options.empty()) {
        const std::string& category = CategoryDropdown->options[static_cast<size_t>(CategoryDropdown->value())];
        report.dimensions.push_back({"Category", category});
        report.fields.push_back({"Category", category});
    }
    std::array<std::string, 4> answers;
    // The answers come from the form's copy, not from the game screen, so the report describes the
    // question that was showing when the form was opened.
    for (size_t i = 0; i < 4; ++i) answers[i] = form_->answers[i]->text();
    report.fields.push_back({"Description", describeQuestion(DescriptionInput ? DescriptionInput->text : "",
                                                             form_->question.text(), answers)});
    // The inputs are emptied only after their texts are in the report. They are not refilled if
    // the upload fails.
    if (SummaryInput) SummaryInput->setText("");
    if (DescriptionInput) DescriptionInput->setText("");
    for (auto& listener : UserReportSubmitting) listener();
    // The task gets its own share of the report, which keeps it alive if CancelUserReport drops
    // the current one during the upload.
    start(Submitting(CurrentUserReport));
}

Task UserReportingScript::Submitting(std::shared_ptr<UserReport> report) {
    HttpFuture sent = UserReporting::CurrentClient()->SendUserReport(*report);
    const char* culture = shell::culture(shell::english() ? 1 : 0);
    while (!sent.ready()) {
        if (ProgressText) ProgressText->setText(Culture::format(sent.uploadProgress(), "P", culture));
        co_await nextFrame();
    }
    // The loop ends without writing the last progress, so it is written once more here.
    if (ProgressText) ProgressText->setText(Culture::format(sent.uploadProgress(), "P", culture));
    if (sent.response().ok()) {
        report->identifier = UserReporting::keyOf(sent.response());
        lastReportKey = report->identifier;
        Log::info("question report sent: " + lastReportKey);
    } else {
        Log::error("the question report could not be sent: " + sent.response().describe());
        // The popup's wait runs as a separate task, so the flags below are cleared now and not ten
        // seconds later.
        start(ShowError());
    }
    CurrentUserReport.reset();
    isSubmitting = false;
}

Task UserReportingScript::ShowError() {
    isShowingError = true;
    // If one report fails at 0 s and another at 6 s, the first wait ends at 10 s, finds the number
    // is 2 instead of 1 and leaves the popup up; the second hides it at 16 s.
    int mine = ++errorShows_;
    co_await seconds(kErrorSeconds);
    if (mine == errorShows_) isShowingError = false;
}

// Dropping the report is what closes the form, at the next Update. A creation or an upload already
// under way is not stopped.
void UserReportingScript::CancelUserReport() {
    CurrentUserReport.reset();
    if (SummaryInput) SummaryInput->setText("");
    if (DescriptionInput) DescriptionInput->setText("");
}

void UserReportingScript::writeLabels() {
    if (shell::english()) return;  // the scene's English labels stay
    put(form_->title, "Rapor");
    put(form_->cancel, "İptal Et");
    put(form_->send, "Gönder");
    put(form_->heading, "Son Soru");
    // The list may be shorter than two or hold nulls: the size is tested here and the pointer in
    // setPlaceholder.
    if (placeHolders.size() > 0) setPlaceholder(placeHolders[0], "Başlık");
    if (placeHolders.size() > 1) setPlaceholder(placeHolders[1], "İçerik (Soru otomatik olarak gönderilecektir)");
    put(*form_->popupLabel, "Rapor Gönderiliyor..");
    if (form_->errorLabel) put(*form_->errorLabel, "Rapor gönderilemedi. Lütfen daha sonra tekrar deneyin.");
}

void UserReportingScript::show(Node* panel, bool on) {
    // Called every frame, so the panel is touched only when its own active flag differs.
    if (panel && panel->activeSelf() != on) panel->SetActive(on);
}

void UserReportingScript::Update() {
    if (UserReportingClient* client = UserReporting::CurrentClient()) {
        client->IsSelfReporting = IsSelfReporting;
        client->SendEventsToAnalytics = SendEventsToAnalytics;
    }
    // Read once, so the button and both panels follow the same state within a frame.
    UserReportingState state = State();
    if (UserReportButton) UserReportButton->interactable = state == UserReportingState::Idle;
    writeLabels();
    show(UserReportForm, state == UserReportingState::ShowingForm);
    show(SubmittingPopup, state == UserReportingState::SubmittingForm);
    show(ErrorPopup, isShowingError);
}

void UserReportingConfigureOnly::Start() {
    // An existing client keeps its configuration here, whereas UserReportingScript::Start
    // configures without asking.
    if (!UserReporting::CurrentClient()) UserReporting::Configure(gameReportingConfiguration());
}

}  // namespace zv
