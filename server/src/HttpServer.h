#pragma once
// HTTP/1.1 over Boost.Beast: keep-alive connections served by a pool of threads, one access-log
// line per request, and a drain on SIGTERM or SIGINT.
#include <functional>
#include <string>

#include "Board.h"

namespace zvb {

struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 8417;
    int threads = 1;
    bool trustForwardedFor = false;  // take the client's address from X-Forwarded-For (behind a proxy)
    int idleSeconds = 60;            // a keep-alive connection with no request for this long is closed
    int drainSeconds = 10;           // after SIGTERM, requests still unfinished by then are cut
};

// Serves BOARD until SIGTERM or SIGINT, then finishes the requests in flight and returns.
// LOG writes one line (to standard error). Throws when the address cannot be bound.
void serve(Board& board, const ServerOptions& options, const std::function<void(const std::string&)>& log);

}  // namespace zvb
