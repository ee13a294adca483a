#pragma once

// The one builder of fixture sites: a map of paths to pages, served on loopback, every request
// written down.

#include "TestCertificate.h"
#include "TestServer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillon::test {

// A page of the fixture site: its body, optionally its Last-Modified header, and the status of
// its GET and of its HEAD answers. It may instead redirect (`location`), answer after a while
// (`delayMs`), answer only once the site releases it (`held`, see FixtureSite::release) or only when
// the site goes away (`never`).
struct FixturePage {
    // A 301 to `location`.
    static FixturePage redirectTo(std::string location)
    {
        FixturePage page({}, std::nullopt, 301, 301);
        page.location = std::move(location);
        return page;
    }

    FixturePage(std::string body = {}, std::optional<std::string> lastModified = std::nullopt, int status = 200,
        int headStatus = 200)
        : body(std::move(body))
        , lastModified(std::move(lastModified))
        , status(status)
        , headStatus(headStatus)
    {
    }
    std::string body;
    std::optional<std::string> lastModified;
    int status;
    int headStatus;
    std::string contentType = "text/html";
    // More headers of its answers (Date, Link, X-Robots-Tag...), in order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> location;
    int delayMs = 0;
    bool held = false;
    bool never = false;
    // Sent as the ETag header; a GET with a matching If-None-Match (or, without one, an
    // If-Modified-Since equal to `lastModified`) answers 304, unless the page ignores conditions.
    std::optional<std::string> etag;
    bool ignoresConditions = false;
};

inline FixturePage slow(FixturePage page, int delayMs)
{
    page.delayMs = delayMs;
    return page;
}

inline FixturePage heldUntilReleased(FixturePage page = {})
{
    page.held = true;
    return page;
}

inline FixturePage neverAnswering()
{
    FixturePage page;
    page.never = true;
    return page;
}

// A site on loopback: paths (query included) map to pages; any other path answers 404. With an
// `authorization`, a request without exactly that header answers 401. Served over https when given
// a certificate. Every request is written down, "METHOD target", in the order they arrived.
class FixtureSite {
public:
    explicit FixtureSite(
        std::map<std::string, FixturePage> pages, std::string authorization = {}, const TestCertificate* tls = nullptr)
        : m_pages(std::move(pages))
        , m_authorization(std::move(authorization))
        , m_server(tls ? std::make_unique<TestServer>(*tls) : std::make_unique<TestServer>())
    {
        m_server->server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(m_mutex);
                m_requests.push_back(req.method + " " + req.target);
            }
            if (!m_authorization.empty() && req.get_header_value("Authorization") != m_authorization) {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"site\"");
                return;
            }
            std::optional<FixturePage> found;
            {
                // A page may be set after the server started (setPage).
                const std::lock_guard lock(m_mutex);
                if (const auto it = m_pages.find(req.target); it != m_pages.end())
                    found = it->second;
            }
            if (!found) {
                res.status = 404;
                res.set_content("missing", "text/plain");
                return;
            }
            const FixturePage& page = *found;
            if (page.held)
                holdUntilReleased();
            if (page.never) {
                std::unique_lock lock(m_mutex);
                m_neverAsked = true;
                m_changed.notify_all();
                m_changed.wait(lock, [&] { return m_closing; });
                return;
            }
            if (page.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(page.delayMs));
            if (page.location) {
                res.set_redirect(*page.location, page.status);
                return;
            }
            if (page.lastModified)
                res.set_header("Last-Modified", *page.lastModified);
            if (page.etag)
                res.set_header("ETag", *page.etag);
            if (req.method == "GET" && !page.ignoresConditions) {
                const bool byTag = req.has_header("If-None-Match");
                if ((byTag && page.etag && req.get_header_value("If-None-Match") == *page.etag)
                    || (!byTag && req.has_header("If-Modified-Since") && page.lastModified
                        && req.get_header_value("If-Modified-Since") == *page.lastModified)) {
                    res.status = 304;
                    return;
                }
            }
            for (const auto& [name, value] : page.headers)
                res.set_header(name, value);
            res.set_content(page.body, page.contentType);
            res.status = req.method == "HEAD" ? page.headStatus : page.status;
        });
        m_server->start();
    }
    // A page that never answers answers now, so that the server can stop.
    ~FixtureSite()
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_released = true;
        m_changed.notify_all();
    }
    FixtureSite(const FixtureSite&) = delete;
    FixtureSite& operator=(const FixtureSite&) = delete;

    FixtureSite(std::map<std::string, FixturePage> pages, const TestCertificate* tls)
        : FixtureSite(std::move(pages), {}, tls)
    {
    }

    // "http://127.0.0.1:PORT" (https with a certificate) followed by `path`.
    std::string url(const std::string& path = "") const { return m_server->url(path); }
    // The paths (query included) of every request received so far, GET and HEAD, in order.
    std::vector<std::string> requested() const
    {
        const std::lock_guard lock(m_mutex);
        std::vector<std::string> targets;
        for (const std::string& request : m_requests)
            targets.push_back(request.substr(request.find(' ') + 1));
        return targets;
    }
    // Sets a page whose body names the site's own port; before any request is sent.
    void setPage(const std::string& path, FixturePage page)
    {
        const std::lock_guard lock(m_mutex);
        m_pages[path] = std::move(page);
    }

    std::vector<std::string> requests() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }
    void clearRequests()
    {
        const std::lock_guard lock(m_mutex);
        m_requests.clear();
    }
    // Set before a scan starts: runs on the server's thread when the first request for a held page
    // arrives, before that request waits for release().
    void whileHeld(std::function<void()> action) { m_whileHeld = std::move(action); }
    // Whether a held page has been asked for.
    bool heldAsked()
    {
        const std::lock_guard lock(m_mutex);
        return m_heldAsked;
    }
    // Waits until a held page is asked for; false after a minute without one.
    bool waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_heldAsked; });
    }
    // Lets the held pages answer, at once from now on.
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    // Whether a never-answering page has been asked for and still waits.
    bool neverWaiting()
    {
        const std::lock_guard lock(m_mutex);
        return m_neverAsked && !m_closing;
    }

private:
    void holdUntilReleased()
    {
        std::function<void()> action;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_heldAsked)
                action = m_whileHeld;
            m_heldAsked = true;
            m_changed.notify_all();
        }
        if (action)
            action();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_released; });
    }

    std::map<std::string, FixturePage> m_pages;
    std::string m_authorization;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    std::function<void()> m_whileHeld;
    bool m_heldAsked = false;
    bool m_released = false;
    bool m_neverAsked = false;
    bool m_closing = false;
    // Last, so that it stops before what its handlers use goes.
    std::unique_ptr<TestServer> m_server;
};

// A page body with one anchor per link.
inline std::string linksPage(const std::vector<std::string>& links)
{
    std::string body = "<html><body>\n";
    for (const std::string& link : links)
        body += "<a href=\"" + link + "\">x</a>\n";
    return body + "</body></html>\n";
}

// `page` answered with `headers` besides its own.
inline FixturePage withHeaders(FixturePage page, std::vector<std::pair<std::string, std::string>> headers)
{
    page.headers = std::move(headers);
    return page;
}

// `page` served as `type`.
inline FixturePage ofType(FixturePage page, std::string type)
{
    page.contentType = std::move(type);
    return page;
}

} // namespace quillon::test
