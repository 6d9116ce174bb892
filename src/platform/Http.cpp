#include "platform/Http.h"

#include <curl/curl.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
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

// Asks GET TARGET of HOST:PORT with Boost.Beast on the probe's own thread, and closes. The
// connection, the request and the answer must all come within SECONDS (Beast keeps time only for
// asynchronous operations, so they run asynchronously on a context of their own until they end);
// the name lookup is the system resolver's, as libcurl's is. The body may be at most kMaxBody bytes.
void askPlain(Probe& p, const std::string& host, const std::string& port, const std::string& authority,
              const std::string& target, double seconds) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    using tcp = boost::asio::ip::tcp;
    HttpResponse& r = p.answer;
    r.status = 0;
    beast::error_code ec;
    boost::asio::io_context io;
    tcp::resolver resolver(io);
    const auto found = resolver.resolve(host, port, ec);
    if (ec) {
        r.error = "could not resolve host " + host + ": " + ec.message();
        return;
    }
    beast::tcp_stream stream(io);
    http::request<http::empty_body> request{http::verb::get, target, 10};  // HTTP/1.0: one answer, then close
    request.set(http::field::host, authority);
    request.set(http::field::user_agent, "zentrovan");
    request.set(http::field::accept, "*/*");
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(kMaxBody);
    enum class Step { connect, send, read, done } step = Step::connect;
    stream.expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
    stream.async_connect(found, [&](beast::error_code e, const tcp::endpoint&) {
        if ((ec = e)) return;
        step = Step::send;
        http::async_write(stream, request, [&](beast::error_code e, std::size_t) {
            if ((ec = e)) return;
            step = Step::read;
            http::async_read(stream, buffer, parser, [&](beast::error_code e, std::size_t) {
                if ((ec = e)) return;
                step = Step::done;
            });
        });
    });
    io.run();
    if (step == Step::done) {
        r.status = static_cast<int>(parser.get().result_int());
        r.body = std::move(parser.get().body());
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        return;
    }
    if (ec == beast::error::timeout) r.error = "no answer within the time limit";
    else if (ec == http::error::body_limit) r.error = "the answer is larger than " + std::to_string(kMaxBody) + " bytes";
    // Bytes that are no HTTP answer, or a connection closed before one was whole.
    else if (step == Step::read && ec.category() == http::make_error_code(http::error::bad_version).category())
        r.error = "the answer is not HTTP";
    else if (step == Step::connect) r.error = "could not connect to " + host + " port " + port + ": " + ec.message();
    else if (step == Step::send) r.error = "could not send the request: " + ec.message();
    else r.error = "could not read the answer: " + ec.message();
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
