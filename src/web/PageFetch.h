#pragma once

// The page fetch with its link harvest, and the last-modified probe. Neither ever throws:
// a failed request gives an empty result and, when the log is recording, one error line.

#include "texts/LinkList.h"
#include "web/MetaRobots.h"
#include "web/SiteCredentials.h"

#include <ctime>
#include <functional>
#include <string>

namespace quillon {

// Where failed requests are reported; `recording` is asked at the moment of each failure.
class FailureLog {
public:
    virtual ~FailureLog() = default;
    virtual bool recording() = 0;
    virtual void record(std::string line) = 0;
};

// "URL - erreur [code]".
std::string errorLine(const std::string& url, long status);

// What the fetch of one page gives.
struct FetchedPage {
    // The harvested link values; empty when the fetch failed.
    LinkList links;
    // The page's URL after the redirections followed (the URL asked when none was): the base its
    // relative links hang from.
    std::string finalUrl;
    // The error line of a failed fetch, whether or not the log recorded it; empty when the page was read.
    std::string failure;
    // The final response's Content-Type is text/html or application/xhtml+xml (a fetcher that does
    // not tell counts as HTML).
    bool html = true;
    // The page's <meta name="robots"> (or "quillon") directives.
    MetaRobots meta;
};

// GET `url` and harvest its links. `credentials` go with the request when it is for their site.
FetchedPage recupereliens(const std::string& url, FailureLog& log, const SiteCredentials* credentials = nullptr);
// HEAD `url`: the Last-Modified date as local "yyyy-mm-dd", today's local date when the header
// is absent, the empty text on failure.
std::string datedernieremodif(const std::string& url, FailureLog& log, const SiteCredentials* credentials = nullptr);

// The clock behind "today"; tests may replace it (pass nullptr to restore the system clock).
std::time_t currentTime();
void setCurrentTimeForTesting(std::function<std::time_t()> now);

// Formats a time as a local "yyyy-mm-dd"; empty when the local calendar cannot represent it or its
// year needs more than four digits.
std::string localDate(std::time_t t);

} // namespace quillon
