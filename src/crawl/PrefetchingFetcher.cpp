#include "crawl/PrefetchingFetcher.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace quillon {

namespace {

    // The longest the window goes without handling its events while a page is awaited.
    constexpr std::chrono::milliseconds kEventInterval { 50 };

} // namespace

PrefetchingFetcher::PrefetchingFetcher(int connections)
    : m_pool(std::clamp(connections, kMinConnections, kMaxConnections))
{
}

int PrefetchingFetcher::lookahead() const
{
    // A page is two requests: as many pages ahead as connections keep every connection busy while
    // the engine works, and bound what waits to be taken. A count lowered for a small server still
    // keeps its one connection busy.
    const int n = m_pool.budget();
    return n > 1 ? n : 0;
}

PrefetchingFetcher::Page PrefetchingFetcher::submit(const std::string& url, bool probeDate, bool first)
{
    std::vector<HttpPool::Request> requests = { { url, HttpPool::Method::Get, m_credentials } };
    requests.front().readFacts = m_readFacts;
    if (probeDate)
        requests.push_back({ url, HttpPool::Method::Head, m_credentials });
    const std::vector<HttpPool::Ticket> tickets = m_pool.submit(requests, first);
    Page page { url, tickets.front(), std::nullopt };
    if (probeDate)
        page.head = tickets.back();
    return page;
}

void PrefetchingFetcher::drop(const Page& page)
{
    m_pool.drop(page.get);
    if (page.head)
        m_pool.drop(*page.head);
}

void PrefetchingFetcher::expect(const std::vector<std::string>& urls)
{
    std::deque<Page> ahead;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const auto known
            = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const Page& page) { return page.url == urls[i]; });
        if (known != m_ahead.end()) {
            ahead.push_back(std::move(*known));
            m_ahead.erase(known);
        } else {
            // Every page the loop takes has its date probed. The one asked for now goes first.
            ahead.push_back(submit(urls[i], true, i == 0));
        }
    }
    for (const Page& stale : m_ahead)
        drop(stale);
    m_ahead = std::move(ahead);
}

std::optional<HttpPool::Result> PrefetchingFetcher::await(
    HttpPool::Ticket ticket, const Waiting& waiting, HttpPool::Clock::time_point& lastEvents)
{
    for (;;) {
        if (std::optional<HttpPool::Result> result = m_pool.take(ticket, lastEvents + kEventInterval))
            return result;
        if (waiting && !waiting())
            return std::nullopt;
        lastEvents = HttpPool::Clock::now();
    }
}

std::optional<FetchedPage> PrefetchingFetcher::fetch(const std::string& url, bool probeDate, const Waiting& waiting)
{
    Page page;
    const auto known = std::find_if(m_ahead.begin(), m_ahead.end(), [&](const Page& p) { return p.url == url; });
    if (known != m_ahead.end()) {
        page = std::move(*known);
        m_ahead.erase(known);
        if (probeDate && !page.head)
            page.head = m_pool.submit({ url, HttpPool::Method::Head, m_credentials }, true);
        if (!probeDate && page.head) {
            m_pool.drop(*page.head);
            page.head.reset();
        }
    } else {
        page = submit(url, probeDate, true);
    }

    HttpPool::Clock::time_point lastEvents = HttpPool::Clock::now();
    std::optional<HttpPool::Result> get = await(page.get, waiting, lastEvents);
    std::optional<HttpPool::Result> head;
    if (get && page.head)
        head = await(*page.head, waiting, lastEvents);
    if (!get || (page.head && !head)) {
        // Stopped while waiting: nothing of this scan's requests is wanted any more.
        reset();
        return std::nullopt;
    }

    std::optional<HttpResponse> headResponse;
    if (head)
        headResponse = std::move(head->response);
    return fetchedPage(url, std::move(get), headResponse);
}

std::optional<RobotsRules> PrefetchingFetcher::fetchRobots(const std::string& url, const Waiting& waiting)
{
    const HttpPool::Ticket ticket = m_pool.submit({ url, HttpPool::Method::Get, m_credentials, true }, true);
    HttpPool::Clock::time_point lastEvents = HttpPool::Clock::now();
    const std::optional<HttpPool::Result> result = await(ticket, waiting, lastEvents);
    if (!result) {
        m_robotsFailure.clear();
        reset();
        return std::nullopt;
    }
    const HttpResponse& response = result->response;
    m_robotsFailure = failureReason(response);
    return RobotsRules::fromResponse(response.ok, response.status, response.body);
}

void PrefetchingFetcher::useCredentials(std::optional<SiteCredentials> credentials)
{
    m_credentials = credentials ? std::make_shared<const SiteCredentials>(std::move(*credentials)) : nullptr;
}

void PrefetchingFetcher::reset()
{
    m_ahead.clear();
    // Between scans no connection is held open on the site.
    m_pool.close();
}

} // namespace quillon
