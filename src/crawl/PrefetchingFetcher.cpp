#include "crawl/PrefetchingFetcher.h"

#include "web/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace quillon {

namespace {

    // The longest the window goes without handling its events while a page is awaited.
    constexpr std::chrono::milliseconds kEventInterval { 50 };

} // namespace

PrefetchingFetcher::PrefetchingFetcher(int connections, Politeness politeness)
    : m_pool(std::clamp(connections, kMinConnections, kMaxConnections), std::move(politeness))
{
}

int PrefetchingFetcher::lookahead() const
{
    // A page is two requests: as many pages ahead as connections keep every connection busy while
    // the engine works, and bound what waits to be taken. A count lowered for a small server still
    // keeps its one connection busy.
    const int n = m_pool.budget();
    // With a project a page is mostly one request: twice the pages keep as many requests going.
    if (m_memory != nullptr && n > 1)
        return 2 * n;
    return n > 1 ? n : 0;
}

PrefetchingFetcher::Page PrefetchingFetcher::submit(const std::string& url, bool probeDate, bool first)
{
    std::vector<HttpPool::Request> requests = { { url, HttpPool::Method::Get, m_credentials } };
    if (m_memory != nullptr) {
        requests.front().validators = m_memory->validators(url);
        requests.front().fingerprint = true;
        // The date comes from the GET; its HEAD is sent later, only when the GET gives none.
        probeDate = false;
    }
    requests.front().readFacts = m_readFacts;
    requests.front().linkTexts = m_linkTexts;
    if (probeDate)
        requests.push_back({ url, HttpPool::Method::Head, m_credentials });
    const std::vector<HttpPool::Ticket> tickets = m_pool.submit(requests, first);
    Page page { url, tickets.front(), std::nullopt, std::nullopt };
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
        if (probeDate && !page.head && m_memory == nullptr)
            page.head = m_pool.submit({ url, HttpPool::Method::Head, m_credentials }, true);
        if (!probeDate && page.head) {
            m_pool.drop(*page.head);
            page.head.reset();
        }
    } else {
        page = submit(url, probeDate, true);
    }

    HttpPool::Clock::time_point lastEvents = HttpPool::Clock::now();
    std::optional<HttpPool::Result> get
        = page.taken ? std::exchange(page.taken, std::nullopt) : await(page.get, waiting, lastEvents);
    std::optional<HttpPool::Result> head;
    if (get && page.head)
        head = await(*page.head, waiting, lastEvents);
    // With a project, a failure while a signal aborts the transfers may be the abort's: such a page is
    // left pending, for a resume to ask for it again.
    if (m_memory != nullptr && abortingTransfers() && ((get && !get->response.ok) || (head && !head->response.ok))) {
        drop(page);
        return std::nullopt;
    }
    if ((!get || (page.head && !head)) && m_memory != nullptr) {
        // Stopped while waiting, with a project: the page goes back in hand with what it got, and the
        // pages ahead stay in flight, for the engine to take before it ends (see holds()).
        page.taken = std::move(get);
        m_ahead.push_front(std::move(page));
        return std::nullopt;
    }
    if (!get || (page.head && !head)) {
        // Stopped while waiting: nothing of this scan's requests is wanted any more, but the failures
        // of those that ended are the error report's.
        keepEndedFailures(page, get);
        for (const Page& ahead : m_ahead)
            keepEndedFailures(ahead, std::nullopt);
        reset();
        return std::nullopt;
    }

    if (m_memory != nullptr)
        return fetchRemembered(url, probeDate, std::move(*get), waiting, lastEvents);
    std::optional<HttpResponse> headResponse;
    if (head)
        headResponse = std::move(head->response);
    return fetchedPage(url, std::move(get), headResponse);
}

std::optional<FetchedPage> PrefetchingFetcher::fetchRemembered(const std::string& url, bool probeDate,
    HttpPool::Result get, const Waiting& waiting, HttpPool::Clock::time_point& lastEvents)
{
    const bool notModified = get.response.notModified;
    const std::optional<std::int64_t> lastModified = get.response.lastModified;
    const bool ok = get.response.ok;
    std::optional<HttpResponse> headResponse;
    if (probeDate && !notModified && !(ok && lastModified)) {
        const HttpPool::Ticket ticket = m_pool.submit({ url, HttpPool::Method::Head, m_credentials }, true);
        std::optional<HttpPool::Result> head = await(ticket, waiting, lastEvents);
        if (!head) {
            reset();
            return std::nullopt;
        }
        if (!head->response.ok && abortingTransfers())
            return std::nullopt;
        headResponse = std::move(head->response);
    }
    FetchedPage page = fetchedPage(url, std::move(get), headResponse);
    // The GET's own date, as the HEAD would have given it (the root's too, which has no HEAD).
    if (ok && (lastModified || !probeDate))
        page.date = quillon::probeDate(lastModified);
    m_memory->taken(url, page);
    return page;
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
    RobotsRules rules = RobotsRules::fromResponse(response.ok, response.status, response.body);
    // The slower of the site's wish and the user's cap wins.
    m_pool.setCrawlDelay(rules.crawlDelay());
    return rules;
}

void PrefetchingFetcher::keepEndedFailures(const Page& page, const std::optional<HttpPool::Result>& get)
{
    const HttpPool::Clock::time_point now = HttpPool::Clock::now();
    std::optional<HttpPool::Result> ended = get || page.taken ? std::nullopt : m_pool.take(page.get, now);
    const HttpPool::Result* getResult = get ? &*get : (page.taken ? &*page.taken : (ended ? &*ended : nullptr));
    if (getResult && !getResult->response.ok)
        m_leftBehind.push_back(failureLine(page.url, getResult->response.status));
    if (page.head) {
        if (const std::optional<HttpPool::Result> head = m_pool.take(*page.head, now); head && !head->response.ok)
            m_leftBehind.push_back(failureLine(page.url, head->response.status));
    }
}

bool PrefetchingFetcher::holds(const std::string& url) const
{
    return m_memory != nullptr
        && std::any_of(m_ahead.begin(), m_ahead.end(), [&](const Page& page) { return page.url == url; });
}

std::vector<std::string> PrefetchingFetcher::failuresLeftBehind()
{
    for (const Page& ahead : m_ahead)
        keepEndedFailures(ahead, std::nullopt);
    m_ahead.clear();
    return std::exchange(m_leftBehind, {});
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
