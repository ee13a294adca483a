#include "web/PageFetch.h"

#include "web/ContentType.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

namespace quillon {

namespace {

    std::mutex clockMutex;
    std::function<std::time_t()> clockOverride;

} // namespace

std::string errorLine(const std::string& url, long status)
{
    return url + " - erreur [" + std::to_string(status) + "]";
}

std::string failureLine(const std::string& url, long status) noexcept
{
    try {
        return errorLine(url, status);
    } catch (...) {
        // Without memory for the line, the page still reads as failed through its marker.
        return "-";
    }
}

void recordFailure(const std::string& line, FailureLog& log) noexcept
{
    try {
        if (log.recording())
            log.record(line);
    } catch (...) {
        // A log that cannot take the line must not turn a failed page into a failed scan.
    }
}

std::string probeDate(std::optional<std::int64_t> lastModified)
{
    std::string date;
    if (lastModified)
        date = localDate(static_cast<std::time_t>(*lastModified));
    // No readable header (or a date the calendar cannot hold): the page counts as changed today.
    if (date.empty())
        date = localDate(currentTime());
    return date;
}

FetchedPage fetchedPage(
    const std::string& url, std::optional<HttpPool::Result> get, const std::optional<HttpResponse>& head)
{
    FetchedPage page;
    page.finalUrl = url;
    if (get) {
        HttpResponse& response = get->response;
        page.status = response.status;
        page.cause = response.cause;
        page.hops = std::move(response.hops);
        page.requests = 1;
        page.bytes = response.bytes;
        page.tries = get->tries;
        // The base of the page's links: where the redirections led, the URL asked when none did.
        if (!response.finalUrl.empty())
            page.finalUrl = std::move(response.finalUrl);
        page.etag = std::move(response.etag);
        page.lastModifiedText = std::move(response.lastModifiedText);
        page.fingerprint = get->fingerprint;
        if (response.notModified) {
            page.notModified = true;
        } else if (response.ok) {
            page.links = std::move(get->links);
            page.linkTexts = std::move(get->texts);
            page.html = isHtmlContentType(response.contentType);
            page.meta = get->meta;
            page.facts = std::move(get->facts);
            page.headerCanonical = canonicalFromLinkHeaders(response.linkHeaders);
            page.headerNoindex = noindexFromRobotsTags(response.robotsTags, kRobotsProductToken);
            page.lastModified = response.lastModified;
            page.answerDate = response.date;
        } else {
            page.failure = failureLine(url, response.status);
            page.failureReason = failureReason(response);
        }
    }
    if (head) {
        ++page.requests;
        page.bytes += head->bytes;
        if (head->ok)
            page.date = probeDate(head->lastModified);
        else
            page.probeFailure = failureLine(url, head->status);
    }
    return page;
}

namespace {

    // One request of the pool's, on a pool of its own, waited for to its end.
    HttpPool::Result awaitAlone(const std::string& url, HttpPool::Method method, const SiteCredentials* credentials)
    {
        HttpPool pool(1);
        const HttpPool::Ticket ticket = pool.submit(
            { url, method, credentials ? std::make_shared<const SiteCredentials>(*credentials) : nullptr });
        for (;;) {
            if (std::optional<HttpPool::Result> result
                = pool.take(ticket, HttpPool::Clock::now() + std::chrono::seconds(1)))
                return std::move(*result);
        }
    }

    HttpPool::Result failedAlone(const std::string& url)
    {
        HttpPool::Result result;
        result.response.finalUrl = url;
        return result;
    }

} // namespace

FetchedPage recupereliens(const std::string& url, FailureLog& log, const SiteCredentials* credentials)
{
    std::optional<HttpPool::Result> get;
    try {
        get = awaitAlone(url, HttpPool::Method::Get, credentials);
    } catch (...) {
        // Out of memory before the request ran: the page counts as failed, with no status.
        get = failedAlone(url);
    }
    FetchedPage page = fetchedPage(url, std::move(get), std::nullopt);
    if (!page.failure.empty())
        recordFailure(page.failure, log);
    return page;
}

std::string datedernieremodif(const std::string& url, FailureLog& log, const SiteCredentials* credentials)
{
    std::optional<HttpResponse> head;
    try {
        head = awaitAlone(url, HttpPool::Method::Head, credentials).response;
    } catch (...) {
        head = failedAlone(url).response;
    }
    FetchedPage page = fetchedPage(url, std::nullopt, head);
    if (!page.probeFailure.empty())
        recordFailure(page.probeFailure, log);
    return page.date;
}

std::time_t currentTime()
{
    std::function<std::time_t()> now;
    {
        const std::lock_guard lock(clockMutex);
        now = clockOverride;
    }
    return now ? now() : std::time(nullptr);
}

void setCurrentTimeForTesting(std::function<std::time_t()> now)
{
    const std::lock_guard lock(clockMutex);
    clockOverride = std::move(now);
}

std::string localDate(std::time_t t)
{
    std::tm local {};
    if (localtime_r(&t, &local) == nullptr)
        return {};
    // Four digits for the year, always: the last hours of 9999 UTC are already 10000 east of Greenwich.
    const long year = local.tm_year + 1900L;
    if (year < 0 || year > 9999)
        return {};
    char text[48];
    std::snprintf(text, sizeof text, "%04ld-%02d-%02d", year, local.tm_mon + 1, local.tm_mday);
    return text;
}

} // namespace quillon
