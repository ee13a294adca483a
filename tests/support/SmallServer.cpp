/*
 * Runs a hand-written HTTP/1.1 server on loopback, with one thread that accepts connections and
 * one thread per connection. At accept time, the accepting thread compares the count of open
 * served connections with the limit and decides whether to serve the connection or turn it away.
 * Serving threads read request heads from a kept-alive stream and answer from a fixed site of 61
 * pages. Turned-away threads answer with a 503 or a 429, or close with a reset. Atomic counters
 * record what happened, and the destructor sets the stop flag and joins every thread.
 */
#include "SmallServer.h"

#include "LoopbackSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace quillon::test {

namespace {

    // Closes with a reset rather than an orderly end.
    void reset(int socket)
    {
        // A linger of on with a zero timeout makes close drop any unsent data and send a RST to
        // the peer.
        const linger abrupt { 1, 0 };
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        ::close(socket);
    }

    std::string body(const std::string& path)
    {
        // Every path other than the root gets the same small body; only the root carries the
        // links, p1.html through p60.html.
        if (path != "/")
            return "<p>page</p>";
        std::string links;
        for (int i = 1; i < SmallServer::kPages; ++i)
            links += "<a href=\"p" + std::to_string(i) + ".html\">" + std::to_string(i) + "</a>\n";
        return links;
    }

} // namespace

SmallServer::SmallServer(int served, TurnAway how, int dropAfter)
    : m_served(served)
    , m_how(how)
    , m_dropAfter(dropAfter)
{
    m_listener = listenOnLoopback(m_port, SOMAXCONN, "small server");
    m_acceptor = std::thread([this] { acceptLoop(); });
}

SmallServer::~SmallServer()
{
    // Both the accept loop and the serving loops see the flag within their 20 ms poll; connections
    // are joined only after the acceptor, so none is added while they are joined.
    m_stop = true;
    m_acceptor.join();
    for (std::thread& connection : m_connections)
        connection.join();
    ::close(m_listener);
}

std::string SmallServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> SmallServer::pages() const
{
    std::vector<std::string> all = { url("/") };
    for (int i = 1; i < kPages; ++i)
        all.push_back(url("/p" + std::to_string(i) + ".html"));
    return all;
}

void SmallServer::acceptLoop()
{
    while (!m_stop) {
        const int socket = acceptWithin(m_listener, 20);
        if (socket < 0)
            continue;
        // Counted here, before the next accept, so that the limit holds whatever the threads' pace.
        const bool serve = m_served <= 0 || m_open < m_served;
        if (serve) {
            const int open = ++m_open;
            m_mostAtOnce = std::max(m_mostAtOnce.load(), open);
        }
        const std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, socket, serve] {
            if (serve)
                this->serve(socket);
            else
                turnAway(socket);
        });
    }
}

void SmallServer::turnAway(int socket)
{
    // The request is read first, as a busy server's front does before it answers.
    char buffer[4096];
    pollfd reading { socket, POLLIN, 0 };
    if (::poll(&reading, 1, 2000) > 0) [[maybe_unused]]
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    ++m_turnedAway;
    if (m_how == TurnAway::Reset) {
        reset(socket);
        return;
    }
    const std::string status
        = m_how == TurnAway::Status503 ? "503 Service Unavailable" : "429 Too Many Requests\r\nRetry-After: 1";
    sendAll(socket, "HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

void SmallServer::serve(int socket)
{
    std::string received;
    int requests = 0;
    char buffer[4096];
    bool open = true;
    while (open && !m_stop) {
        const auto end = received.find("\r\n\r\n");
        if (end == std::string::npos) {
            pollfd reading { socket, POLLIN, 0 };
            if (::poll(&reading, 1, 20) <= 0)
                continue;
            const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        const std::string head = received.substr(0, end);
        received.erase(0, end + 4);
        // With dropAfter 2, the first two requests are answered; the third gets a head announcing
        // 100 bytes, followed by only three.
        if (m_dropAfter > 0 && ++requests > m_dropAfter) {
            // A kept-alive connection dropped at its limit in the middle of an answer. (One dropped before
            // any answer, libcurl tries again on its own.)
            ++m_dropped;
            // This connection leaves the open count here because it returns before the decrement
            // at the end of serve.
            --m_open;
            sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100\r\n\r\n<p>");
            ::close(socket);
            return;
        }
        const auto space = head.find(' ');
        const std::string method = head.substr(0, space);
        // From "GET /p3.html HTTP/1.1" the method is "GET" and the path is the text between the
        // first two spaces, "/p3.html"; a query stays in the path and makes it unknown.
        const std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        bool known = path == "/";
        for (int i = 1; i < kPages && !known; ++i)
            known = path == "/p" + std::to_string(i) + ".html";
        const std::string content = known ? body(path) : "missing";
        const std::string response = std::string("HTTP/1.1 ") + (known ? "200 OK" : "404 Not Found")
            + "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(content.size()) + "\r\n\r\n"
            + (method == "HEAD" ? std::string() : content);
        open = sendAll(socket, response);
    }
    --m_open;
    ::close(socket);
}

} // namespace quillon::test
