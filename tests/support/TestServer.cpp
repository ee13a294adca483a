#include "TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace quillon::test {

void deepenListenQueue(int port)
{
    // The packaged library listens with a queue of 5: a crawler opening its connections at once
    // would see some dropped and retried a second later. Find the listening socket and give it a
    // queue as deep as a web server's.
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in address {};
        socklen_t length = sizeof address;
        int listening = 0;
        socklen_t optionLength = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET
            && ntohs(address.sin_port) == port
            && ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optionLength) == 0 && listening != 0) {
            ::listen(fd, SOMAXCONN);
            return;
        }
    }
}

TestServer::TestServer()
    : m_server(std::make_unique<httplib::Server>())
{
}

TestServer::TestServer(const TestCertificate& tls)
    : m_server(std::make_unique<httplib::SSLServer>(tls.certificateFile.c_str(), tls.keyFile.c_str()))
    , m_scheme("https")
{
    if (!m_server->is_valid())
        throw std::runtime_error("test server: the certificate or key was refused");
}

TestServer::~TestServer()
{
    stop();
}

void TestServer::start()
{
    // As web servers are set up: a keep-alive response is not held back waiting for the client's
    // delayed ACK, a connection serves many requests, and each of a crawler's connections (up to
    // 32) gets a thread.
    m_server->set_tcp_nodelay(true);
    m_server->set_keep_alive_max_count(1000);
    m_server->new_task_queue = [] { return new httplib::ThreadPool(40); };
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("test server: cannot bind a loopback port");
    deepenListenQueue(m_port);
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TestServer::stop()
{
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

std::string TestServer::url(const std::string& path) const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
}

int closedPort()
{
    // A plain socket: httplib::Server keeps a bound port listening until the process ends
    // (stop() does nothing on a server that never ran), so connections would hang, not fail.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        throw std::runtime_error("test server: no socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(probe);
    if (!bound)
        throw std::runtime_error("test server: cannot bind a loopback port");
    return ntohs(address.sin_port); // never listened on, and released by the close
}

} // namespace quillon::test
