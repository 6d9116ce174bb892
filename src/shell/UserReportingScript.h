#pragma once
// The game scene's question report form. The report control on the result panel opens it with a
// copy of the question on screen and its four answers; the player may add a title, a category
// and a text, and the report goes to the user-report service (the board server) with the question
// appended to the text in a fixed layout. While it uploads a popup shows the progress; a report
// that fails shows the error popup for 10 seconds, and the player starts again.
//
// UserReportingConfigureOnly only configures the user-report client, when no client exists yet.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/UserReporting.h"

namespace zv {

class Button;
class Dropdown;
class Node;
class Text;
class TextInput;
class UIManager;

// The client's configuration for this game: the board's /reports.json with the installation's
// secret; no endpoint when the board is off.
UserReportingConfiguration gameReportingConfiguration();

enum class UserReportingState { Idle, CreatingUserReport, ShowingForm, SubmittingForm };

// The form body (child 0 of UserReportForm), by child position.
struct ReportFormView {
    static constexpr size_t kTitle = 0, kCancel = 1, kSend = 2, kQuestion = 7, kFirstAnswer = 8, kHeading = 12;
    static constexpr size_t kAnswerText = 1;  // of each answer
    Text& title;
    Text& cancel;
    Text& send;
    Text& question;
    std::array<Text*, 4> answers;  // A to D
    Text& heading;
    // The labels of the two popups (child 0 / child 0 of each); the error popup is optional.
    Text* popupLabel = nullptr;
    Text* errorLabel = nullptr;
};

class UserReportingScript : public Component {
public:
    static constexpr double kErrorSeconds = 10;
    // The player's text is cut here, so that the text and the question copy stay within what the
    // service takes (4,000 characters).
    static constexpr int kDescriptionLimit = 2500;
    static constexpr int kSummaryLimit = 100;

    static void describe(Describe<UserReportingScript>& d);
    void Awake() override;
    void Start() override;
    void Update() override;

    void CreateUserReport();
    void SubmitUserReport();
    void CancelUserReport();
    UserReportingState State() const;

    UIManager* UIm = nullptr;
    Button* UserReportButton = nullptr;
    Node* UserReportForm = nullptr;
    TextInput* SummaryInput = nullptr;
    Dropdown* CategoryDropdown = nullptr;
    TextInput* DescriptionInput = nullptr;
    // The inputs whose placeholders are written: 0 the title's, 1 the text's.
    std::vector<TextInput*> placeHolders;
    Node* SubmittingPopup = nullptr;
    Text* ProgressText = nullptr;
    Node* ErrorPopup = nullptr;
    bool IsInSilentMode = false;
    bool IsSelfReporting = false;
    bool SendEventsToAnalytics = false;
    // Raised when a report is sent, for listeners in the scene.
    std::vector<std::function<void()>> UserReportSubmitting;

    bool isCreatingUserReport = false;
    bool isSubmitting = false;
    bool isShowingError = false;
    std::shared_ptr<UserReport> CurrentUserReport;
    // The key the service gave the last report that arrived ("" until one has).
    std::string lastReportKey;

    // The "Description" field: TEXT, then the question and its answers A to D.
    static std::string describeQuestion(const std::string& text, const std::string& question,
                                        const std::array<std::string, 4>& answers);

private:
    Task Creating();
    Task Submitting(std::shared_ptr<UserReport> report);
    Task ShowError();
    void writeLabels();
    void show(Node* panel, bool on);
    std::unique_ptr<ReportFormView> form_;
    int errorShows_ = 0;  // the newest error popup's number, so an older wait does not hide it
};

class UserReportingConfigureOnly : public Component {
public:
    static void describe(Describe<UserReportingConfigureOnly>& d) {}
    void Start() override;
};

}  // namespace zv
