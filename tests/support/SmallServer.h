#pragma once

// A loopback HTTP/1.1 server as small hosts run them: it serves at most `served` connections at once
// and turns every other one away (a 503, a 429 or a reset), or it keeps its connections alive and drops
// each one silently after a few requests. Its site: "/" links to 60 pages, /p1.html to /p60.html.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillon::test {

class SmallServer {
public:
    enum class TurnAway {
        Status503,
        Status429,
        Reset, // the connection closed with a reset once its request is read
    };
    // A connection this server turns away gets `how`; with `dropAfter` > 0, each served connection is
    // closed halfway through its answer to its request number `dropAfter` + 1.
    SmallServer(int served, TurnAway how, int dropAfter = 0);
    ~SmallServer();
    SmallServer(const SmallServer&) = delete;
    SmallServer& operator=(const SmallServer&) = delete;

    static constexpr int kPages = 61;

    std::string url(const std::string& path = "") const;
    // Every page's address, the root ("/") first.
    std::vector<std::string> pages() const;
    // Connections turned away, and requests dropped with their connection, so far.
    int turnedAway() const { return m_turnedAway; }
    int dropped() const { return m_dropped; }
    // The most connections served at once.
    int mostAtOnce() const { return m_mostAtOnce; }

private:
    void acceptLoop();
    void serve(int socket);
    void turnAway(int socket);

    int m_served;
    TurnAway m_how;
    int m_dropAfter;
    int m_listener = -1;
    int m_port = -1;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_open { 0 };
    std::atomic<int> m_mostAtOnce { 0 };
    std::atomic<int> m_turnedAway { 0 };
    std::atomic<int> m_dropped { 0 };
    std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace quillon::test
