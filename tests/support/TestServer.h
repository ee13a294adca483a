#pragma once

// An HTTP server on a loopback ephemeral port, run in a thread for the life of the object.

#include <httplib.h>

#include <string>
#include <thread>

namespace quillon::test {

class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Register handlers before start().
    httplib::Server& server() { return m_server; }
    // Binds 127.0.0.1 on a free port and starts serving; returns once it accepts connections.
    void start();
    void stop();

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path = "") const;

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
};

// A port on loopback with nothing listening.
int closedPort();

// Gives the socket listening on `port` of this process a listen queue as deep as the system allows.
void deepenListenQueue(int port);

} // namespace quillon::test
