#pragma once
// HTTP requests for the game's online services, on libcurl's multi interface. Nothing runs on
// another thread: the engine advances every transfer once per frame (Http::poll), and a request
// is a future that a task waits for:
//
//   HttpFuture reply = Http::send({"GET", board + "/healthz"});
//   co_await until(reply);
//   if (!reply.response().ok()) Log::error(reply.response().describe());
//
// libcurl is opened when the first request starts, not at launch. Each request has a time limit
// (10 s unless the request says otherwise); an https address is
// checked against the system's certificates. Transfers outlive the task or scene that started
// them, so a write sent and never awaited still reaches the server.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Task.h"

namespace zv {

struct HttpRequest {
    HttpRequest(std::string method_, std::string url_, std::string body_ = {})
        : method(std::move(method_)), url(std::move(url_)), body(std::move(body_)) {}
    std::string method;  // GET, PATCH, PUT, POST or DELETE
    std::string url;
    std::string body;                  // sent as application/json when not empty
    std::vector<std::string> headers;  // "Name: value"; never written to a log
    double timeoutSeconds = 10;
};

struct HttpResponse {
    int status = 0;     // the HTTP status, 0 when no answer came
    std::string body;
    std::string error;  // the transfer's failure (refused, timed out, bad certificate...); empty when an answer came
    // An answer came and its status is 2xx.
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    // One line for a log: the method, the address and what went wrong (never a header).
    std::string describe() const;
    std::string method, url;
};

// The answer to one request, filled in by Http::poll. Copies share the one answer.
class HttpFuture {
public:
    struct State;
    HttpFuture() = default;
    explicit HttpFuture(std::shared_ptr<State> s) : s_(std::move(s)) {}
    bool valid() const { return static_cast<bool>(s_); }
    bool ready() const;
    const HttpResponse& response() const;  // only once ready
    // The fractions of the body sent and of the answer received so far, 0 to 1 (1 once an
    // answer came).
    double uploadProgress() const;
    double downloadProgress() const;

private:
    std::shared_ptr<State> s_;
};

// Resumes the task on the frame whose poll completed the request.
WaitAwaiter until(const HttpFuture& reply);

namespace Http {

// Starts a request; it moves on at the next poll. A request that cannot even be started (an
// address libcurl refuses, libcurl missing) is ready at once with its error. Requests asked for
// in the first ten frames of a process wait for the tenth frame's poll to start: libcurl is
// loaded when the first request starts, and a launch's first frames are not kept waiting for it.
HttpFuture send(HttpRequest request);
// Asks URL with a GET whether the service answers, for a health check. An http:// address is
// asked with Boost.Beast (built into the game), so that a check does not load libcurl and its TLS
// libraries (some 8 MiB of memory); any other address goes through send(). The answer is read as
// send() gives it: the status, the body, or the error when none came.
HttpFuture ping(std::string url, double timeoutSeconds = 10);
// Moves every transfer on without blocking and completes the futures of those that ended.
void poll();
// Transfers and health checks still in flight.
int inFlight();
// Sleeps until a transfer has something to do, at most MS milliseconds (for loops that would
// otherwise spin while they wait for the network, such as the headless driver's `idle`).
void waitForActivity(int ms);
// Lets the transfers in flight finish for at most SECONDS of real time, then abandons the rest
// (their futures fail with "abandoned"). The game calls it when it closes.
void finish(double seconds);

// The certificate bundle that https transfers trust: the system's (ca-certificates), as libcurl
// was built to find it; "" when libcurl names none.
std::string certificateStore();

// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - _ . ~), for one path
// segment or query value.
std::string escape(std::string_view text);

}  // namespace Http

}  // namespace zv
