#pragma once

// A site on loopback that catches a scan mid-way: its page /slow.html holds its first GET answer
// until release(), so that the scan keeps its store for as long as a test needs.
// Pages: / -> a.html, slow.html;  /a.html -> b.html;  /slow.html, /b.html -> nothing.

#include "TestServer.h"

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quillon::test {

class HeldSite {
public:
    HeldSite()
    {
        m_server.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.path == "/") {
                res.set_content(anchors({ "a.html", "slow.html" }), "text/html");
            } else if (req.path == "/a.html") {
                res.set_content(anchors({ "b.html" }), "text/html");
            } else if (req.path == "/slow.html" || req.path == "/b.html") {
                if (req.path == "/slow.html" && req.method == "GET" && firstCall()) {
                    m_reached.set_value();
                    if (m_whileHeld)
                        m_whileHeld();
                    m_released.wait();
                }
                res.set_content("", "text/html");
            } else {
                res.status = 404;
            }
        });
        m_server.start();
    }
    ~HeldSite() { release(); }
    HeldSite(const HeldSite&) = delete;
    HeldSite& operator=(const HeldSite&) = delete;

    std::string root() const { return m_server.url(); }
    // The pages a whole scan stores, in their Id order.
    std::vector<std::string> pages() const { return { root() + "/a.html", root() + "/slow.html", root() + "/b.html" }; }
    // Set before a scan starts: runs on the server's thread when the scan reaches /slow.html, before
    // the answer waits for release().
    void whileHeld(std::function<void()> action) { m_whileHeld = std::move(action); }
    // Waits until a scan is held in /slow.html; false after a minute without one.
    bool waitUntilHeld() { return m_reachedFuture.wait_for(std::chrono::minutes(1)) == std::future_status::ready; }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        if (!std::exchange(m_releasedSet, true))
            m_release.set_value();
    }

private:
    static std::string anchors(const std::vector<std::string>& links)
    {
        std::string body;
        for (const std::string& link : links)
            body += "<a href=\"" + link + "\">x</a>\n";
        return body;
    }

    bool firstCall()
    {
        const std::lock_guard lock(m_mutex);
        return !std::exchange(m_called, true);
    }

    std::mutex m_mutex;
    bool m_called = false;
    bool m_releasedSet = false;
    std::promise<void> m_reached;
    std::future<void> m_reachedFuture = m_reached.get_future();
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    std::function<void()> m_whileHeld;
    TestServer m_server;
};

// Lets a held scan go on when it leaves scope, whatever happened before.
struct ReleaseOnExit {
    HeldSite& site;
    ~ReleaseOnExit() { site.release(); }
};

} // namespace quillon::test
