#pragma once

// An HTTP (or HTTPS) server on a loopback ephemeral port, run in a thread for the life of the object.

#include "TestCertificate.h"

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace quillon::test {

class TestServer {
public:
    TestServer();
    // An HTTPS server presenting `tls`'s certificate.
    explicit TestServer(const TestCertificate& tls);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Register handlers before start().
    httplib::Server& server() { return *m_server; }
    // Binds 127.0.0.1 on a free port and starts serving; returns once it accepts connections.
    void start();
    void stop();

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" (https for an HTTPS server) followed by `path`.
    std::string url(const std::string& path = "") const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::string m_scheme = "http";
    std::thread m_thread;
    int m_port = -1;
};

// A port on loopback with nothing listening.
int closedPort();

} // namespace quillon::test
