#pragma once

// The page fetch with its link harvest, and the last-modified probe. Neither ever throws:
// a failed request gives an empty result and, when the log is recording, one error line.

#include "base/LinkList.h"
#include "web/HttpPool.h"
#include "web/MetaRobots.h"
#include "web/PageFacts.h"
#include "web/SiteCredentials.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
// The same, or "-" when there is no memory for it: a failed request always has a non-empty line.
std::string failureLine(const std::string& url, long status) noexcept;
// Records `line` when the log is recording at this moment; a log that cannot take it loses it.
void recordFailure(const std::string& line, FailureLog& log) noexcept;
// The date of a page whose HEAD succeeded: its Last-Modified (seconds since the epoch) as a local
// "yyyy-mm-dd", or today's local date when it had none the calendar can hold.
std::string probeDate(std::optional<std::int64_t> lastModified);

// What the requests of one page gave: its GET and, when its date was asked for, its HEAD.
struct FetchedPage {
    // The harvested link values; empty when the fetch failed.
    LinkList links;
    // The page's URL after the redirections followed (the URL asked when none was): the base its
    // relative links hang from.
    std::string finalUrl;
    // The error line of a failed fetch, whether or not the log recorded it; empty when the page was read.
    std::string failure;
    // Why it failed, in words (see failureReason); empty when it did not or the fetcher does not tell.
    std::string failureReason;
    // The final response's Content-Type is text/html or application/xhtml+xml (a fetcher that does
    // not tell counts as HTML).
    bool html = true;
    // The page's <meta name="robots"> (or "quillon") directives.
    MetaRobots meta;
    // The HEAD's "yyyy-mm-dd" date (today's when the page had no readable Last-Modified); empty when
    // the HEAD failed or was not asked for.
    std::string date;
    // The error line of a failed HEAD, as `failure` is the GET's.
    std::string probeFailure;
    // What a project keeps of the GET: a conditional request answered 304 (no links then), the
    // status, the validators, the Last-Modified read and the content's fingerprint when asked for.
    bool notModified = false;
    long status = 0;
    std::string etag;
    std::string lastModifiedText;
    std::optional<std::uint64_t> fingerprint;
    // How many times the GET was sent, retries included.
    int tries = 1;
    // What the page says of itself (read only when its GET asked for it, see HttpPool::Request).
    PageFacts facts;
    // The GET's headers: its Link canonical target as written, whether its X-Robots-Tag keeps it out
    // of search results, its Last-Modified and Date (seconds since the epoch) when readable.
    std::string headerCanonical;
    bool headerNoindex = false;
    std::optional<std::int64_t> lastModified;
    std::optional<std::int64_t> answerDate;
    // For the crawl report (with `status` above: 0 when the fetcher does not tell, -1 without an
    // answer): the GET's failure's kind, the redirections it followed, each link's text at the link's
    // index (when they were asked for), and the requests sent with the body bytes they received.
    FailureCause cause = FailureCause::None;
    std::vector<RedirectHop> hops;
    LinkList linkTexts;
    int requests = 0;
    long long bytes = 0;
};

// The one way a fetched page is made: from its GET's result as the pool gives it and, when its
// date was asked for, its HEAD's response. Without `get`, only the date part is filled.
FetchedPage fetchedPage(
    const std::string& url, std::optional<HttpPool::Result> get, const std::optional<HttpResponse>& head);

// GET `url` and harvest its links, waiting for the end: the pool's request of a page, alone, its
// failure line recorded. `credentials` go with the request when it is for their site.
FetchedPage recupereliens(const std::string& url, FailureLog& log, const SiteCredentials* credentials = nullptr);
// HEAD `url` in the same way: the Last-Modified date as local "yyyy-mm-dd", today's local date when
// the header is absent, the empty text on failure.
std::string datedernieremodif(const std::string& url, FailureLog& log, const SiteCredentials* credentials = nullptr);

// The clock behind "today"; tests may replace it (pass nullptr to restore the system clock).
std::time_t currentTime();
void setCurrentTimeForTesting(std::function<std::time_t()> now);

// Formats a time as a local "yyyy-mm-dd"; empty when the local calendar cannot represent it or its
// year needs more than four digits.
std::string localDate(std::time_t t);

} // namespace quillon
