#include "RawServer.h"

#include "LoopbackSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillon::test {

RawServer::RawServer(std::function<void(int, const std::string&)> respond)
    : m_respond(std::move(respond))
{
    m_listener = listenOnLoopback(m_port, 16, "raw server");
    m_thread = std::thread([this] { serve(); });
}

RawServer::~RawServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::string RawServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void RawServer::serve()
{
    // Polling with a short wait lets the destructor stop the loop without closing the socket under it.
    while (!m_stop) {
        const int connection = acceptWithin(m_listener, 20);
        if (connection < 0)
            continue;
        ++m_connections;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd reading { connection, POLLIN, 0 };
            if (::poll(&reading, 1, 2000) <= 0)
                break;
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        m_respond(connection, request);
        ::shutdown(connection, SHUT_RDWR);
        ::close(connection);
    }
}

} // namespace quillon::test
