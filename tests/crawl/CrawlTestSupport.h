#pragma once

// What the crawl tests share: a front end that writes down every call in order, a crawler over a
// store of its own, and a small site served on loopback.

#include "crawl/Crawler.h"
#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanFrontEnd.h"
#include "crawl/ScanSession.h"
#include "store/UrlStore.h"

#include "TempDir.h"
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
#include <vector>

namespace quillon::test {

// Records each role the engine calls, in call order, as the main window's control that shows it:
// "Name=value", or "Name" for calls without a value. The page-done role is not recorded, nor are
// the waiting events handled while a page is awaited (their number depends on the network's pace):
// those are only counted, in `waits`.
class RecordingFrontEnd : public ScanFrontEnd {
public:
    std::vector<std::string> calls;
    std::vector<std::string> memo;
    bool errorsTicked = false;
    bool buttonsVisible = false;
    int waits = 0;
    // Runs inside handleWaitingEvents at the end of a page, as the window's waiting events would.
    std::function<void()> onProcessEvents;
    // Runs inside handleWaitingEvents while a page is awaited.
    std::function<void()> onWait;

    void showActivity(const std::string& text) override { calls.push_back("LabelTravail=" + text); }
    void showCurrentUrl(const std::string& text) override { calls.push_back("LabelFichierencours=" + text); }
    void showSite(const std::string& site) override { calls.push_back("LabelSite=" + site); }
    void showPageProgress(int percent) override { calls.push_back("LabelPourcent=" + std::to_string(percent) + "%"); }
    void showTotals(long long done, long long total) override
    {
        calls.push_back("LabelTraites=" + std::to_string(done) + " / " + std::to_string(total));
    }
    void showOverallProgress(int percent) override { calls.push_back("ProgressBarTotal=" + std::to_string(percent)); }
    void clearLog() override
    {
        calls.push_back("clearMemo1");
        memo.clear();
    }
    void appendLog(const std::string& line) override
    {
        calls.push_back("Memo1+=" + line);
        memo.push_back(line);
    }
    void setSitemapsReady(bool ready) override
    {
        calls.push_back(ready ? "SitemapButtons=visible" : "SitemapButtons=hidden");
        buttonsVisible = ready;
    }
    bool recordsFailures() override { return errorsTicked; }
    void showMessage(const std::string& text) override { calls.push_back("showMessage=" + text); }
    void pageDone(long long, long long) override { m_pageDone = true; }
    void handleWaitingEvents() override
    {
        if (!m_pageDone) {
            ++waits;
            if (onWait)
                onWait();
            return;
        }
        m_pageDone = false;
        calls.push_back("processEvents");
        if (onProcessEvents)
            onProcessEvents();
    }
    void showErrorReport() override { calls.push_back("showErrorReport"); }
    void showSummary(const std::string& line) override { calls.push_back("summary=" + line); }

    // The calls that start with `prefix`, prefix removed.
    std::vector<std::string> valuesOf(const std::string& prefix) const
    {
        std::vector<std::string> values;
        for (const std::string& call : calls) {
            if (call.starts_with(prefix))
                values.push_back(call.substr(prefix.size()));
        }
        return values;
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

private:
    bool m_pageDone = false;
};

// A page of the fixture site: its body, optionally its Last-Modified header, and the status of
// its GET and of its HEAD answers. It may instead redirect (`location`), answer after a while
// (`delayMs`) or answer only when the site goes away (`never`).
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
    std::optional<std::string> location;
    int delayMs = 0;
    bool never = false;
};

inline FixturePage slow(FixturePage page, int delayMs)
{
    page.delayMs = delayMs;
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
            const auto it = m_pages.find(req.target);
            if (it == m_pages.end()) {
                res.status = 404;
                res.set_content("missing", "text/plain");
                return;
            }
            const FixturePage& page = it->second;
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
    void setPage(const std::string& path, FixturePage page) { m_pages[path] = std::move(page); }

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
    // Whether a never-answering page has been asked for and still waits.
    bool neverWaiting()
    {
        const std::lock_guard lock(m_mutex);
        return m_neverAsked && !m_closing;
    }

private:
    std::map<std::string, FixturePage> m_pages;
    std::string m_authorization;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    bool m_neverAsked = false;
    bool m_closing = false;
    // Last, so that it stops before what its handlers use goes.
    std::unique_ptr<TestServer> m_server;
};

// A crawler over a fresh store in a temporary folder, its state and a recording front end.
struct CrawlerOnTempStore {
    // The stored URLs in Id order.
    std::vector<std::string> storedUrls()
    {
        std::vector<std::string> urls;
        for (const StoredUrl& row : m_store.allRows())
            urls.push_back(row.url);
        return urls;
    }

    TempDir m_dir;
    RecordingFrontEnd m_frontEnd;
    ScanSession m_session { m_dir.file("quillon.s3db"), std::make_unique<PrefetchingFetcher>(), m_frontEnd };
    UrlStore& m_store = m_session.store();
    ScanState& m_state = m_session.state();
    Crawler& m_crawler = m_session.crawler();
};

// A page body with one anchor per link.
inline std::string linksPage(const std::vector<std::string>& links)
{
    std::string body = "<html><body>\n";
    for (const std::string& link : links)
        body += "<a href=\"" + link + "\">x</a>\n";
    return body + "</body></html>\n";
}

} // namespace quillon::test
