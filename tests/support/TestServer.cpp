#include "TestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace quillon::test {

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
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("test server: cannot bind a loopback port");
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
