#pragma once
// The in-app review prompt, in the two asynchronous steps a phone's review service has: request
// the review flow (which yields review information or an error), then launch the flow with that
// information. A desktop has no such service, so the launch shows our own small dialog: rate now
// (which opens the game's store page) or later. Whether a prompt shows at all is the platform's
// choice; the headless game only records the steps unless a test asks for the dialog.
#include <memory>
#include <string>
#include <vector>

namespace zv::review {

struct ReviewInfo {
    std::string token;
};

// A request in flight: done once the service answered, then either an error or the information.
struct ReviewRequest {
    bool isDone = false;
    std::string error;  // empty on success
    ReviewInfo info;
};

class ReviewManager {
public:
    std::shared_ptr<ReviewRequest> RequestReviewFlow();
    // The outcome is not reported: the platform decides whether anything shows.
    void LaunchReviewFlow(const ReviewInfo& info);
};

// What the game asked for since the last call: "request", "launch".
std::vector<std::string> drainSteps();
// The next request answers with an error (a service that is not there today).
void failNextRequest();
// Whether a launch shows the dialog (on by default with a window, off headless).
void setShowDialog(bool show);
// Back to the start-up state (each launch of the game).
void reset(bool headless);

}  // namespace zv::review
