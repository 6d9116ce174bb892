#include "platform/Http.h"

#include <curl/curl.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/SharedLibrary.h"

namespace zv {

struct HttpFuture::State {
    bool ready = false;
    HttpResponse response;
    double uploaded = 0, downloaded = 0;
};

bool HttpFuture::ready() const { return s_ && s_->ready; }
double HttpFuture::uploadProgress() const { return s_ ? s_->uploaded : 0; }
double HttpFuture::downloadProgress() const { return s_ ? s_->downloaded : 0; }

const HttpResponse& HttpFuture::response() const {
    if (!ready()) throw std::logic_error("HttpFuture::response() before the answer came");
    return s_->response;
}

WaitAwaiter until(const HttpFuture& reply) {
    return until(std::function<bool()>([reply] { return reply.ready(); }));
}

std::string HttpResponse::describe() const {
    std::string what = method + " " + url + ": ";
    if (!error.empty()) return what + error;
    what += "HTTP " + std::to_string(status);
    // The server's own words, when it gave some ({"error": "..."} or a short text).
    if (!body.empty()) what += " " + (body.size() > 300 ? body.substr(0, 300) + "..." : body);
    return what;
}

namespace Http {
namespace {

// libcurl is opened on the first request rather than at launch (it brings some thirty libraries
// of its own); these are the functions the client uses.
#define ZV_CURL_FUNCTIONS(X)                                                                        \
    X(curl_global_init) X(curl_global_cleanup) X(curl_multi_init) X(curl_multi_cleanup)            \
    X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read) \
    X(curl_multi_poll) X(curl_multi_strerror) X(curl_easy_init) X(curl_easy_setopt)                \
    X(curl_easy_getinfo) X(curl_easy_cleanup) X(curl_easy_strerror) X(curl_slist_append)           \
    X(curl_slist_free_all)

struct CurlApi {
    ZV_CURL_FUNCTIONS(ZV_LIBRARY_FUNCTION)
};

// The table, or nullptr with ERROR naming the library when it cannot be loaded.
const CurlApi* loadCurl(std::string& error) {
    return SharedLibrary::table<CurlApi>("libcurl.so.4", error,
                                         [](SharedLibrary& lib, CurlApi& t) { ZV_CURL_FUNCTIONS(ZV_BIND_FUNCTION) });
}

// Answers larger than this are cut off with an error: no node the game reads comes near it.
constexpr size_t kMaxBody = 8u << 20;

struct Transfer {
    std::shared_ptr<HttpFuture::State> state;
    curl_slist* headers = nullptr;
    std::string body;  // the request body, which libcurl reads in place
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string& out = t->state->response.body;
    if (out.size() + n > kMaxBody) {
        t->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    out.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(user);
    if (ulTotal > 0) t->state->uploaded = static_cast<double>(ulNow) / static_cast<double>(ulTotal);
    if (dlTotal > 0) t->state->downloaded = static_cast<double>(dlNow) / static_cast<double>(dlTotal);
    return 0;
}

class Multi {
public:
    ~Multi() {
        abandon();
        if (multi_) c_->curl_multi_cleanup(multi_);
        if (multi_) c_->curl_global_cleanup();
    }

    HttpFuture send(HttpRequest r) {
        auto state = std::make_shared<HttpFuture::State>();
        state->response.method = r.method;
        state->response.url = r.url;
        HttpFuture future(state);
        if (polls_ < kHeldFrames) {
            held_.emplace_back(std::move(r), state);
            return future;
        }
        return start(std::move(r), std::move(state));
    }

    void poll() {
        if (polls_ < kHeldFrames && ++polls_ == kHeldFrames) release();
        if (transfers_.empty()) return;
        int running = 0;
        c_->curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* m = c_->curl_multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            complete(m->easy_handle, m->data.result);
        }
    }

    int inFlight() const { return static_cast<int>(transfers_.size() + held_.size()); }

    void waitForActivity(int ms) {
        if (transfers_.empty()) return;
        int n = 0;
        c_->curl_multi_poll(multi_, nullptr, 0, ms, &n);
    }

    void finish(double seconds) {
        polls_ = kHeldFrames;
        release();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!transfers_.empty() && std::chrono::steady_clock::now() < end) {
            poll();
            waitForActivity(10);
        }
        abandon();
    }

private:
    // Requests asked for in the first frames of a launch (the board's health check, say) start
    // at this frame's poll: loading libcurl and its libraries takes longer than the rest of
    // the launch to the menu's first frame, and nothing the player sees waits for an answer.
    static constexpr int kHeldFrames = 10;

    // Starts the held requests, in the order they were asked for.
    void release() {
        std::vector<std::pair<HttpRequest, std::shared_ptr<HttpFuture::State>>> held;
        held.swap(held_);
        for (auto& [r, state] : held) start(std::move(r), std::move(state));
    }

    HttpFuture start(HttpRequest r, std::shared_ptr<HttpFuture::State> state) {
        HttpFuture future(state);
        if (std::string why; !ensure(why)) return fail(state, why);
        CURL* easy = c_->curl_easy_init();
        if (!easy) return fail(state, "the HTTP library could not make a request");
        auto t = std::make_unique<Transfer>();
        t->state = state;
        t->body = std::move(r.body);
        c_->curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        c_->curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        c_->curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        c_->curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Certificates are always checked; libcurl reads the system's store.
        c_->curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        c_->curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        const long limitMs = static_cast<long>(r.timeoutSeconds * 1000);
        c_->curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limitMs);
        c_->curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limitMs);
        c_->curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
        c_->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
        c_->curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        c_->curl_easy_setopt(easy, CURLOPT_USERAGENT, "zentrovan");
        c_->curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        c_->curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        c_->curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
        if (r.method == "GET") {
            c_->curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            c_->curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            if (r.method != "DELETE" || !t->body.empty()) {
                c_->curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.c_str());
                c_->curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body.size()));
            }
        }
        if (!t->body.empty()) t->headers = c_->curl_slist_append(t->headers, "Content-Type: application/json");
        // No "Expect: 100-continue" round trip for the small bodies the game sends.
        t->headers = c_->curl_slist_append(t->headers, "Expect:");
        for (const auto& h : r.headers) t->headers = c_->curl_slist_append(t->headers, h.c_str());
        c_->curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
        CURLMcode added = c_->curl_multi_add_handle(multi_, easy);
        if (added != CURLM_OK) {
            c_->curl_slist_free_all(t->headers);
            c_->curl_easy_cleanup(easy);
            return fail(state, c_->curl_multi_strerror(added));
        }
        transfers_[easy] = std::move(t);
        return future;
    }

    bool ensure(std::string& why) {
        if (multi_) return true;
        c_ = loadCurl(why);
        if (!c_) return false;
        why = "the HTTP library could not start";
        if (c_->curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
        multi_ = c_->curl_multi_init();
        if (!multi_) c_->curl_global_cleanup();
        return multi_ != nullptr;
    }

    static HttpFuture fail(const std::shared_ptr<HttpFuture::State>& s, const std::string& why) {
        s->response.error = why;
        s->ready = true;
        return HttpFuture(s);
    }

    void complete(CURL* easy, CURLcode code) {
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) return;
        Transfer& t = *it->second;
        HttpResponse& r = t.state->response;
        if (code == CURLE_OK) {
            long status = 0;
            c_->curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            r.status = static_cast<int>(status);
            t.state->uploaded = t.state->downloaded = 1;
        } else {
            r.body.clear();
            if (t.tooLarge) r.error = "the answer is larger than " + std::to_string(kMaxBody) + " bytes";
            else if (code == CURLE_OPERATION_TIMEDOUT) r.error = "no answer within the time limit (" + std::string(t.errorText) + ")";
            else r.error = std::string(c_->curl_easy_strerror(code)) + (t.errorText[0] ? std::string(": ") + t.errorText : "");
        }
        t.state->ready = true;
        release(it);
    }

    void release(std::map<CURL*, std::unique_ptr<Transfer>>::iterator it) {
        c_->curl_multi_remove_handle(multi_, it->first);
        c_->curl_easy_cleanup(it->first);
        c_->curl_slist_free_all(it->second->headers);
        transfers_.erase(it);
    }

    void abandon() {
        for (auto& h : held_) {
            h.second->response.error = "abandoned: the game closed before the answer came";
            h.second->ready = true;
        }
        held_.clear();
        while (!transfers_.empty()) {
            auto it = transfers_.begin();
            it->second->state->response.error = "abandoned: the game closed before the answer came";
            it->second->state->ready = true;
            release(it);
        }
    }

    const CurlApi* c_ = nullptr;  // set by the first request
    CURLM* multi_ = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<HttpRequest, std::shared_ptr<HttpFuture::State>>> held_;
    int polls_ = 0;
};

Multi& multi() {
    static Multi m;
    return m;
}

// A health check of a plain-http service, asked on a thread of its own with blocking calls: the
// name lookup cannot be done without blocking otherwise. The thread fills in its own copy of the
// answer; Http::poll hands it to the future on the main thread.
struct Probe {
    std::shared_ptr<HttpFuture::State> state;
    std::atomic<bool> done{false};
    HttpResponse answer;
};

using Clock = std::chrono::steady_clock;

// Milliseconds left until END, at least 0, for poll().
int msLeft(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until FD can do EVENTS; false (with WHY) when the time runs out first or poll fails.
bool await(int fd, short events, Clock::time_point end, std::string& why) {
    pollfd p{fd, events, 0};
    for (;;) {
        int n = ::poll(&p, 1, msLeft(end));
        if (n > 0) return true;
        if (n == 0) {
            why = "no answer within the time limit";
            return false;
        }
        if (errno != EINTR) {
            why = std::strerror(errno);
            return false;
        }
    }
}

// A connected socket to HOST:PORT, or -1 with WHY (the last address's failure).
int connectTo(const std::string& host, const std::string& port, Clock::time_point end, std::string& why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
        why = "could not resolve host " + host + ": " + ::gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        int err = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (err == EINPROGRESS) {
            if (!await(fd, POLLOUT, end, why)) {
                ::close(fd);
                fd = -1;
                break;
            }
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        }
        if (err != 0) {
            why = "could not connect to " + host + " port " + port + ": " + std::strerror(err);
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// Reads the status line and the body of the HTTP/1.0 answer in RAW; false when it is not one.
bool parseAnswer(const std::string& raw, HttpResponse& r) {
    if (raw.rfind("HTTP/1.", 0) != 0 || raw.size() < 12 || raw[8] != ' ') return false;
    const size_t head = raw.find("\r\n\r\n");
    if (head == std::string::npos) return false;
    int status = 0;
    for (size_t i = 9; i < 12; ++i) {
        if (raw[i] < '0' || raw[i] > '9') return false;
        status = status * 10 + (raw[i] - '0');
    }
    r.status = status;
    r.body = raw.substr(head + 4);
    return true;
}

// Asks GET TARGET of HOST:PORT and closes; the answer ends where the server closes the connection
// (an HTTP/1.0 request, so the server neither keeps it open nor sends the body in chunks).
void askPlain(Probe& p, const std::string& host, const std::string& port, const std::string& authority,
              const std::string& target, double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    HttpResponse& r = p.answer;
    int fd = connectTo(host, port, end, r.error);
    if (fd < 0) return;
    const std::string request =
        "GET " + target + " HTTP/1.0\r\nHost: " + authority + "\r\nUser-Agent: zentrovan\r\nAccept: */*\r\n\r\n";
    std::string raw;
    for (size_t sent = 0; sent < request.size() && r.error.empty();) {
        if (!await(fd, POLLOUT, end, r.error)) break;
        ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) r.error = std::string("could not send the request: ") + std::strerror(errno);
        if (n > 0) sent += static_cast<size_t>(n);
    }
    char buffer[4096];
    while (r.error.empty()) {
        if (!await(fd, POLLIN, end, r.error)) break;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EAGAIN && errno != EINTR) r.error = std::string("could not read the answer: ") + std::strerror(errno);
            continue;
        }
        if (raw.size() + static_cast<size_t>(n) > kMaxBody) r.error = "the answer is larger than " + std::to_string(kMaxBody) + " bytes";
        else raw.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (r.error.empty() && !parseAnswer(raw, r)) r.error = "the answer is not HTTP";
    if (!r.error.empty()) {
        r.status = 0;
        r.body.clear();
    }
}

class Probes {
public:
    ~Probes() { abandon(); }

    HttpFuture ping(std::string url, double seconds) {
        // http://HOST[:PORT][/PATH]; an address with a user name goes the long way.
        const std::string_view scheme = "http://";
        const size_t slash = url.find_first_of("/?#", scheme.size());
        const std::string authority = url.substr(scheme.size(), slash - scheme.size());
        if (!url.starts_with(scheme) || authority.empty() || authority.find('@') != std::string::npos)
            return send({"GET", std::move(url)});
        std::string host = authority, port = "80";
        const size_t colon = authority.rfind(':');
        if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        std::string target = slash == std::string::npos ? "/" : url.substr(slash);
        if (target.front() != '/') target.insert(0, "/");
        if (const size_t hash = target.find('#'); hash != std::string::npos) target.resize(hash);

        auto probe = std::make_shared<Probe>();
        probe->state = std::make_shared<HttpFuture::State>();
        probe->state->response.method = "GET";
        probe->state->response.url = url;
        std::thread([probe, host, port, authority, target, seconds] {
            askPlain(*probe, host, port, authority, target, seconds);
            probe->done.store(true, std::memory_order_release);
        }).detach();
        pending_.push_back(probe);
        return HttpFuture(probe->state);
    }

    void poll() {
        std::erase_if(pending_, [](const std::shared_ptr<Probe>& p) {
            if (!p->done.load(std::memory_order_acquire)) return false;
            HttpResponse& r = p->state->response;
            r.status = p->answer.status;
            r.body = std::move(p->answer.body);
            r.error = std::move(p->answer.error);
            if (r.error.empty()) p->state->uploaded = p->state->downloaded = 1;
            p->state->ready = true;
            return true;
        });
    }

    int inFlight() const { return static_cast<int>(pending_.size()); }

    // A check still asked holds its thread; the game closing does not wait for it.
    void abandon() {
        for (auto& p : pending_) {
            p->state->response.error = "abandoned: the game closed before the answer came";
            p->state->ready = true;
        }
        pending_.clear();
    }

private:
    std::vector<std::shared_ptr<Probe>> pending_;
};

Probes& probes() {
    static Probes p;
    return p;
}

}  // namespace

HttpFuture send(HttpRequest request) { return multi().send(std::move(request)); }
HttpFuture ping(std::string url, double timeoutSeconds) { return probes().ping(std::move(url), timeoutSeconds); }

void poll() {
    multi().poll();
    probes().poll();
}

int inFlight() { return multi().inFlight() + probes().inFlight(); }

void waitForActivity(int ms) {
    // A health check's thread says nothing when it ends: look again soon.
    if (probes().inFlight() > 0 && multi().inFlight() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 2)));
        return;
    }
    multi().waitForActivity(probes().inFlight() > 0 ? std::min(ms, 2) : ms);
}

void finish(double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    multi().finish(seconds);
    for (probes().poll(); probes().inFlight() > 0 && Clock::now() < end; probes().poll())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    probes().abandon();
}

std::string certificateStore() {
    std::string why;
    const CurlApi* c = loadCurl(why);
    if (!c) return "";
    CURL* easy = c->curl_easy_init();
    if (!easy) return "";
    char* path = nullptr;
    c->curl_easy_getinfo(easy, CURLINFO_CAINFO, &path);
    std::string out = path ? path : "";
    c->curl_easy_cleanup(easy);
    return out;
}

std::string escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace Http
}  // namespace zv
