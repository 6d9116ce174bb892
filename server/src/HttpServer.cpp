/*
 * Serves the board over HTTP/1.1 with Boost.Beast: serve() builds a Server whose run() blocks
 * until a SIGTERM or SIGINT drain has ended. The accept loop gives each connection a Session on
 * its own strand, and that Session cycles through read(), onHeader(), readBody(), onRead(),
 * answer() and onWrite() until the connection is not kept alive or fails. Board::handle() makes
 * the answer in the middle, on the I/O thread that read the request. Sessions share the Server's
 * options, log, draining flag and mutex-guarded session set, and a drain waits for that set to
 * become empty.
 */
#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zvb {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Only the part below a second is kept, because tm has no field for it: 1500 ms since the
    // epoch prints as "01.500Z".
    int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

// What a request line may show in the log: its printable ASCII, the rest as %XX.
std::string printable(std::string_view s) {
    // Spaces, quotes and control bytes are escaped so that a request stays one quoted field on one
    // log line: a line feed becomes %0A and a quote %22. A '%' passes as it is, so the result
    // can't be decoded back without doubt.
    std::string out;
    for (unsigned char c : s) {
        if (c > 0x20 && c < 0x7F && c != '"') out += static_cast<char>(c);
        else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Whole-number division, so a limit of 16384 reads "16 KB" and one that is no multiple of 1024 is
// rounded down.
std::string overLimit(std::size_t limit) { return "the body is over " + std::to_string(limit / 1024) + " KB"; }

class Server;

// One connection. Each pending handler holds a shared_ptr to the session, and so does the server's
// set until shut(), so it can't be destroyed in the middle of an operation. Its members need no
// lock as long as they are touched only on the stream's strand.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, Server& server);
    void start();
    void drain();  // closes the connection now when it waits for a request, else after the answer

private:
    void read();
    void onHeader(beast::error_code ec);
    void readBody();
    void onRead(beast::error_code ec);
    void answer(Response response, const std::string& method, const std::string& target, bool keepAlive,
                Clock::time_point started, const std::string& address = {});
    void onWrite(beast::error_code ec, bool keepAlive);
    void linger();
    void shut();

    beast::tcp_stream stream_;
    // Lives as long as the connection, not the request: bytes that arrived past the end of one
    // request are the start of the next.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    // A member because async_write() refers to it until the write completes.
    http::response<http::string_body> response_;
    Server& server_;
    std::string peer_;
    // True from read() until onRead(), thus also while a header or body is partly in; drain()
    // needs further checks to tell an idle connection.
    bool reading_ = false;
    bool closed_ = false;
};

// Owns the io_context, the listening socket and the live sessions. The Board is held by reference
// and must outlive run().
class Server {
public:
    Server(Board& board, const ServerOptions& options, const std::function<void(const std::string&)>& log)
        : board_(board), options_(options), log_(log), io_(options.threads), acceptor_(io_), signals_(io_, SIGTERM, SIGINT),
          drainTimer_(io_) {}

    void run() {
        tcp::endpoint endpoint(asio::ip::make_address(options_.address), options_.port);
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
        // Read back from the socket so that the printed port is the real one when the options ask
        // for port 0.
        tcp::endpoint bound = acceptor_.local_endpoint();
        std::string host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string();
        std::cout << "listening on http://" << host << ":" << bound.port() << std::endl;

        signals_.async_wait([this](beast::error_code ec, int sig) {
            if (!ec) beginDrain(sig);
        });
        accept();
        std::vector<std::thread> threads;
        // The calling thread is one of the workers: with 4 threads set, 3 are started here and the
        // fourth is the io_.run() below.
        for (int i = 1; i < options_.threads; ++i) threads.emplace_back([this] { io_.run(); });
        io_.run();
        for (auto& t : threads) t.join();
    }

    Board& board() { return board_; }
    const ServerOptions& options() const { return options_; }
    void log(const std::string& line) { log_(line); }
    bool draining() const { return draining_; }

    void add(const std::shared_ptr<Session>& s) {
        std::lock_guard lock(mutex_);
        sessions_.insert(s);
    }
    void remove(const std::shared_ptr<Session>& s) {
        std::lock_guard lock(mutex_);
        sessions_.erase(s);
    }

private:
    void accept() {
        // The strand keeps a session's handlers from running at the same time even when several
        // threads run io_.
        acceptor_.async_accept(asio::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
            // Not accepting again ends the loop; closing the acceptor completes the pending accept
            // with an error, which would otherwise start another.
            if (draining_) return;
            if (!ec) {
                auto s = std::make_shared<Session>(std::move(socket), *this);
                add(s);
                s->start();
            }
            accept();
        });
    }

    // Stop taking connections; idle ones close now, busy ones after their answer. When the last
    // session ends, io_.run() returns. A request still unfinished after drainSeconds is cut.
    void beginDrain(int sig) {
        draining_ = true;
        log_(std::string("draining on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT"));
        beast::error_code ignored;
        acceptor_.close(ignored);
        signals_.cancel();
        std::vector<std::shared_ptr<Session>> now;
        {
            std::lock_guard lock(mutex_);
            // A copy, so that the mutex is free while the sessions drain: shut() takes the same
            // mutex through remove().
            now.assign(sessions_.begin(), sessions_.end());
        }
        for (auto& s : now) s->drain();
        drainTimer_.expires_after(std::chrono::seconds(options_.drainSeconds));
        drainTimer_.async_wait([this](beast::error_code ec) {
            if (!ec) {
                log_("drain time is over: cutting the requests left");
                io_.stop();
            }
        });
        pollSessions();
    }

    // The drain timer keeps io_.run() busy: cancel it once no session is left.
    void pollSessions() {
        auto t = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(20));
        // The handler holds the timer, as destroying it would cancel the wait. Each round makes a
        // new timer about 20 ms ahead, until the set is empty; the cancelled drain timer then
        // reports an error and skips io_.stop().
        t->async_wait([this, t](beast::error_code) {
            bool empty;
            {
                std::lock_guard lock(mutex_);
                empty = sessions_.empty();
            }
            if (empty) drainTimer_.cancel();
            else pollSessions();
        });
    }

    Board& board_;
    ServerOptions options_;
    std::function<void(const std::string&)> log_;
    // Declared before the acceptor, signals and timer, which are built from it and must be
    // destroyed before it.
    asio::io_context io_;
    tcp::acceptor acceptor_;
    asio::signal_set signals_;
    asio::steady_timer drainTimer_;
    std::atomic<bool> draining_{false};
    std::mutex mutex_;
    std::set<std::shared_ptr<Session>> sessions_;
};

Session::Session(tcp::socket socket, Server& server) : stream_(std::move(socket)), server_(server) {
    beast::error_code ec;
    auto ep = stream_.socket().remote_endpoint(ec);
    // Looked up once, as the address can no longer be asked for after the peer has gone.
    peer_ = ec ? "?" : ep.address().to_string();
}

void Session::start() {
    // Apart from the constructor because shared_from_this() works only once a shared_ptr owns the
    // session. dispatch() moves the first read onto the strand.
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
}

void Session::drain() {
    // Called from the signal handler, outside the strand, so the check is posted there. Idle means
    // that a read is pending and neither the parser nor the buffer has a byte of a request.
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
        if (self->reading_ && !(self->parser_ && self->parser_->got_some()) && self->buffer_.size() == 0) {
            self->shut();
        } else {
            self->stream_.expires_after(std::chrono::seconds(self->server_.options().drainSeconds));
        }
    });
}

void Session::read() {
    if (server_.draining()) return shut();
    // A Beast parser serves one message only, so each request gets a new one.
    parser_.emplace();
    parser_->body_limit(kMaxReportBody);  // narrowed to the target's limit once the header is read
    parser_->header_limit(8 * 1024);
    reading_ = true;
    // Covers both the wait for a request on a kept connection and the reading of it.
    stream_.expires_after(std::chrono::seconds(server_.options().idleSeconds));
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

// A client that asks with "Expect: 100-continue" (libcurl does for larger bodies) waits for our
// go-ahead before it sends the body.
void Session::onHeader(beast::error_code ec) {
    if (ec) return onRead(ec);
    auto& head = parser_->get();
    std::size_t limit = bodyLimit(head.target());
    // A declared length over the limit is refused before the body is read. A chunked body declares
    // none and is caught by body_limit() while it arrives.
    if (auto length = parser_->content_length(); length && *length > limit)
        return answer({413, errorJson(overLimit(limit))}, std::string(head.method_string()), std::string(head.target()), false,
                      Clock::now());
    parser_->body_limit(limit);
    if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
        // The handler shares ownership of the interim response, since async_write() needs it until
        // it completes. The body is read only after that write, so the two steps don't overlap.
        auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
        http::async_write(stream_, *go, [self = shared_from_this(), go](beast::error_code ec, std::size_t) {
            if (ec) return self->shut();
            self->readBody();
        });
        return;
    }
    readBody();
}

void Session::readBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

void Session::onRead(beast::error_code ec) {
    reading_ = false;
    auto started = Clock::now();
    // Reached from the body read, or straight from onHeader() when the length exceeds even the
    // wide limit set in read(). The header is parsed by then, so the target can be logged.
    if (ec == http::error::body_limit) {
        auto& head = parser_->get();
        return answer({413, errorJson(overLimit(bodyLimit(head.target())))}, std::string(head.method_string()),
                      std::string(head.target()), false, started);
    }
    // Method and target may be incomplete here, so the log shows "?" for both.
    if (ec == http::error::header_limit)
        return answer({413, errorJson("the request's header is over 8 KB")}, "?", "?", false, started);
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset || ec == asio::error::eof)
        return shut();
    if (ec) {
        // Only a peer that has sent part of a request gets a 400; with nothing received there is
        // nothing to answer.
        if (parser_ && parser_->got_some()) return answer({400, errorJson("malformed HTTP request")}, "?", "?", false, started);
        return shut();
    }
    auto& req = parser_->get();
    Request r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    if (auto it = req.find(http::field::authorization); it != req.end()) r.authorization = std::string(it->value());
    r.address = peer_;
    if (server_.options().trustForwardedFor) {
        if (auto it = req.find("X-Forwarded-For"); it != req.end()) {
            std::string_view v = it->value();
            // Proxies append to this header, so the last entry is the one added by the nearest:
            // "a, b" gives "b". An empty last entry leaves the socket's peer address in place.
            auto comma = v.rfind(',');
            v = comma == std::string_view::npos ? v : v.substr(comma + 1);
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            if (!v.empty()) r.address = std::string(v);
        }
    }
    r.body = std::move(req.body());
    bool keepAlive = req.keep_alive();
    // Runs synchronously and holds up this thread until it returns; with several threads, sessions
    // can be in handle() at the same time.
    Response res = server_.board().handle(r);
    answer(std::move(res), r.method, r.target, keepAlive, started, r.address);
}

void Session::answer(Response res, const std::string& method, const std::string& target, bool keepAlive,
                     Clock::time_point started, const std::string& address) {
    // Checked again here because a drain may have begun while the request was handled; the client
    // is then told that the connection closes.
    keepAlive = keepAlive && !server_.draining();
    response_ = {};
    response_.version(11);
    response_.result(static_cast<http::status>(res.status));
    response_.set(http::field::server, "zentrovan-board");
    response_.set(http::field::content_type, res.contentType ? res.contentType : "application/json; charset=utf-8");
    // Set after the content type, so a header of the same name in the response replaces it.
    for (auto& [name, value] : res.headers) response_.set(name, value);
    if (res.retryAfter) response_.set(http::field::retry_after, std::to_string(res.retryAfter));
    if (res.allow) response_.set(http::field::allow, res.allow);
    response_.keep_alive(keepAlive);
    // Taken before the body is moved out, for the log line below.
    std::size_t bytes = res.body.size();
    response_.body() = std::move(res.body);
    // Sets Content-Length from the body, so it must follow the body's assignment.
    response_.prepare_payload();

    // Measured before the write starts: the time covers making the answer, not sending it, and the
    // line doesn't show that the client received it.
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    char tail[64];
    std::snprintf(tail, sizeof tail, " %d %zu %.3fms", res.status, bytes, ms);
    server_.log(utcNow() + " " + (address.empty() ? peer_ : address) + " \"" + printable(method) + " " + printable(target) + "\"" + tail);

    http::async_write(stream_, response_, [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
        self->onWrite(ec, keepAlive);
    });
}

void Session::onWrite(beast::error_code ec, bool keepAlive) {
    if (ec) return shut();
    if (!keepAlive) return linger();
    read();
}

// Closing a socket with unread input (a refused body still on its way) makes the kernel reset the
// connection, which can destroy the answer before the client has read it. So: end our side,
// read and drop what still comes for a moment, then close.
void Session::linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    auto scratch = std::make_shared<std::array<char, 4096>>();
    stream_.async_read_some(asio::buffer(*scratch), [self = shared_from_this(), scratch](beast::error_code ec, std::size_t) {
        // The peer's close, an error or two seconds without data ends the loop; each arriving
        // block starts another round.
        if (ec) return self->shut();
        self->linger();
    });
}

void Session::shut() {
    // Several paths can end here for one session, such as a drain and then its cancelled read;
    // only the first closes the socket and leaves the set.
    if (closed_) return;
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.socket().close(ignored);
    server_.remove(shared_from_this());
}

}  // namespace

void serve(Board& board, const ServerOptions& options, const std::function<void(const std::string&)>& log) {
    Server server(board, options, log);
    server.run();
}

}  // namespace zvb
