#include "web/PageFetch.h"

#include "web/ContentType.h"
#include "web/Harvest.h"
#include "web/HttpClient.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace quillon {

namespace {

    std::mutex clockMutex;
    std::function<std::time_t()> clockOverride;

    void reportFailure(const std::string& url, long status, FailureLog& log) noexcept
    {
        try {
            if (log.recording())
                log.record(errorLine(url, status));
        } catch (...) {
            // A log that cannot take the line must not turn a failed page into a failed scan.
        }
    }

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
        // As in reportFailure: the page has failed, not the scan.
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

FetchedPage recupereliens(const std::string& url, FailureLog& log, const SiteCredentials* credentials)
{
    FetchedPage page;
    long status = -1;
    try {
        page.finalUrl = url;
        HttpResponse response = httpGet(url, credentials);
        page.finalUrl = std::move(response.finalUrl);
        if (response.ok) {
            page.links = harvestLinks(response.body);
            page.html = isHtmlContentType(response.contentType);
            page.meta = readMetaRobots(response.body);
            return page;
        }
        status = response.status;
        page.failureReason = failureReason(response);
    } catch (...) {
        // Out of memory while fetching or harvesting: the page counts as failed.
        page.links.clear();
    }
    reportFailure(url, status, log);
    page.failure = failureLine(url, status);
    return page;
}

std::string datedernieremodif(const std::string& url, FailureLog& log, const SiteCredentials* credentials)
{
    long status = -1;
    try {
        const HttpResponse response = httpHead(url, credentials);
        if (response.ok)
            return probeDate(response.lastModified);
        status = response.status;
    } catch (...) {
        // As for the fetch: whatever went wrong, the probe just fails.
    }
    reportFailure(url, status, log);
    return {};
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
