#pragma once

// The HTTP fetcher: while the engine handles one page, the GET and the HEAD of the pages it takes
// next run concurrently over kept-alive connections; each result waits until the engine asks for
// its page, so pages are consumed in the crawl's own order. With one connection nothing is fetched
// ahead: one request at a time, the page's GET then its HEAD, as a blocking crawl sends them.

#include "crawl/Fetcher.h"
#include "web/HttpPool.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// The connection budget: at most this many requests in flight to the site.
inline constexpr int kDefaultConnections = 8;
inline constexpr int kMinConnections = 1;
inline constexpr int kMaxConnections = 32;

class PrefetchingFetcher : public Fetcher {
public:
    explicit PrefetchingFetcher(int connections = kDefaultConnections, Politeness politeness = {});

    int lookahead() const override;
    void expect(const std::vector<std::string>& urls) override;
    std::optional<FetchedPage> fetch(const std::string& url, bool probeDate, const Waiting& waiting) override;
    void readFacts(bool on) override { m_readFacts = on; }
    void reset() override;
    void useCredentials(std::optional<SiteCredentials> credentials) override;
    void keepLinkTexts(bool keep) override { m_linkTexts = keep; }
    std::vector<std::string> failuresLeftBehind() override;
    bool holds(const std::string& url) const override;
    // Before the pages, through the pool, with the credentials.
    std::optional<RobotsRules> fetchRobots(const std::string& url, const Waiting& waiting) override;
    std::string robotsFailure() const override { return m_robotsFailure; }
    void usePageMemory(PageMemory* memory) override { m_memory = memory; }
    int failing() const override { return m_pool.failing(); }
    void resumeAfterFailures() override { m_pool.resumeAfterFailures(); }

    // The connections allowed now: lower than the budget once the site showed it serves fewer.
    int connections() const { return m_pool.connections(); }
    HttpPool::Stats stats() const { return m_pool.stats(); }

private:
    struct Page {
        std::string url;
        HttpPool::Ticket get = 0;
        std::optional<HttpPool::Ticket> head;
        // The GET's result, once taken while a stop was kept waiting for the HEAD.
        std::optional<HttpPool::Result> taken;
    };

    // Submits a page's GET and, with `probeDate`, its HEAD, in that order (ahead of the queue with `first`).
    Page submit(const std::string& url, bool probeDate, bool first);
    void drop(const Page& page);
    // The rest of a page's fetch with a project: its HEAD if its GET gave no date, and the page as
    // the project completes it.
    std::optional<FetchedPage> fetchRemembered(const std::string& url, bool probeDate, HttpPool::Result get,
        const Waiting& waiting, HttpPool::Clock::time_point& lastEvents);
    // Keeps the failure lines of `page`'s requests that have ended (its GET's given as `get` when taken already).
    void keepEndedFailures(const Page& page, const std::optional<HttpPool::Result>& get);
    // Waits for one result, calling `waiting` whenever 50 ms have passed since the last events.
    std::optional<HttpPool::Result> await(
        HttpPool::Ticket ticket, const Waiting& waiting, HttpPool::Clock::time_point& lastEvents);

    HttpPool m_pool;
    // The pages expected next, in the crawl's order, with their requests submitted.
    std::deque<Page> m_ahead;
    // Shared by the requests of the scan, which go only to the root's site with them.
    std::shared_ptr<const SiteCredentials> m_credentials;
    std::string m_robotsFailure;
    // With a project: conditional GETs, and a HEAD only for a page whose GET gave no date.
    PageMemory* m_memory = nullptr;
    bool m_readFacts = false;
    bool m_linkTexts = false;
    std::vector<std::string> m_leftBehind;
};

} // namespace quillon
