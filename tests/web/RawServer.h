#pragma once

// A loopback TCP server that answers every connection with whatever bytes the test writes,
// for responses a well-behaved HTTP server never sends (cut-short bodies, no status line).

#include "LoopbackSocket.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace quillon::test {

class RawServer {
public:
    // `respond` gets the connected socket once the request head has been read; the server
    // closes the socket when it returns.
    explicit RawServer(std::function<void(int socket, const std::string& request)> respond);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string url(const std::string& path = "/") const;
    int port() const { return m_port; }
    // Connections accepted so far. Connections are accepted in arrival order, so once a request
    // made afterwards has been answered, every earlier connection is counted.
    int connections() const { return m_connections; }

    // Writes all of `bytes`; false once the peer has gone away.
    static bool sendAll(int socket, std::string_view bytes) { return test::sendAll(socket, bytes); }

private:
    void serve();

    std::function<void(int, const std::string&)> m_respond;
    int m_listener = -1;
    int m_port = -1;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_connections { 0 };
    std::thread m_thread;
};

} // namespace quillon::test
