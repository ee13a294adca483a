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
    explicit PrefetchingFetcher(int connections = kDefaultConnections);

    int lookahead() const override;
    void expect(const std::vector<std::string>& urls) override;
    std::optional<FetchedPage> fetch(const std::string& url, bool probeDate, const Waiting& waiting) override;
    void readFacts(bool on) override { m_readFacts = on; }
    void reset() override;
    void useCredentials(std::optional<SiteCredentials> credentials) override;
    // Before the pages, through the pool, with the credentials.
    std::optional<RobotsRules> fetchRobots(const std::string& url, const Waiting& waiting) override;
    std::string robotsFailure() const override { return m_robotsFailure; }

    // The connections allowed now: lower than the budget once the site showed it serves fewer.
    int connections() const { return m_pool.connections(); }
    HttpPool::Stats stats() const { return m_pool.stats(); }

private:
    struct Page {
        std::string url;
        HttpPool::Ticket get = 0;
        std::optional<HttpPool::Ticket> head;
    };

    // Submits a page's GET and, with `probeDate`, its HEAD, in that order (ahead of the queue with `first`).
    Page submit(const std::string& url, bool probeDate, bool first);
    void drop(const Page& page);
    // Waits for one result, calling `waiting` whenever 50 ms have passed since the last events.
    std::optional<HttpPool::Result> await(
        HttpPool::Ticket ticket, const Waiting& waiting, HttpPool::Clock::time_point& lastEvents);

    HttpPool m_pool;
    // The pages expected next, in the crawl's order, with their requests submitted.
    std::deque<Page> m_ahead;
    // Shared by the requests of the scan, which go only to the root's site with them.
    std::shared_ptr<const SiteCredentials> m_credentials;
    std::string m_robotsFailure;
    bool m_readFacts = false;
};

} // namespace quillon
