#pragma once

// How the crawl engine gets a page's requests done: behind an interface, so that another fetcher
// can stand in for the HTTP one (a test's, a benchmark's).

#include "crawl/PageMemory.h"
#include "web/PageFetch.h"
#include "web/RobotsRules.h"
#include "web/SiteCredentials.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class Fetcher {
public:
    // Handles what waits (the window's events) and says whether to go on waiting.
    using Waiting = std::function<bool()>;

    virtual ~Fetcher() = default;

    // How many pages after the one in hand the fetcher wants to know of; 0: none.
    virtual int lookahead() const { return 0; }
    // The pages the crawl takes next, in its order, the first being the one it asks for now. A
    // fetcher may start their requests early; a page not in the list is dropped.
    virtual void expect(const std::vector<std::string>& /*urls*/) { }
    // The page's GET and, with `probeDate`, its HEAD. Nothing is recorded in any log: the engine
    // records the failure lines when it takes the result. While it waits, it calls `waiting` at least
    // every 50 ms; when that says stop, it aborts what runs and returns nullopt.
    virtual std::optional<FetchedPage> fetch(const std::string& url, bool probeDate, const Waiting& waiting) = 0;
    // Whether the pages' own facts (date, canonical, refresh) are read from their bodies from now on;
    // a fetcher that cannot leaves them empty.
    virtual void readFacts(bool /*on*/) { }
    // The scan is over: what was fetched ahead is dropped, what runs is aborted.
    virtual void reset() { }
    // The credentials typed in the root of the scan that starts, or none; a fetcher sends them only
    // to the root's scheme, host and port. A fetcher that ignores them fetches without.
    virtual void useCredentials(std::optional<SiteCredentials> /*credentials*/) { }
    // The error lines (GET's, then HEAD's) of the requests that had ended with a failure when a stop cut
    // the scan short, for pages the engine never took; each line is given once.
    virtual std::vector<std::string> failuresLeftBehind() { return {}; }
    // With a project, a stop leaves the pages fetched ahead in hand (a later fetch of one of them sends
    // nothing new but what its own answer calls for), so that the engine can take those in flight
    // before it ends; whether `url` is one of them.
    virtual bool holds(const std::string& /*url*/) const { return false; }
    // Whether the pages' links come with their texts (FetchedPage::linkTexts), for the crawl report.
    virtual void keepLinkTexts(bool /*keep*/) { }
    // The rules of the robots.txt at `url`; its failures are no failed page and are not logged. It
    // waits as fetch() does, and returns nullopt when `waiting` says stop.
    virtual std::optional<RobotsRules> fetchRobots(const std::string& url, const Waiting& waiting) = 0;
    // A site's project to fetch with (conditional requests, the date from the GET), or none; a
    // fetcher that ignores it fetches every page whole.
    virtual void usePageMemory(PageMemory* /*memory*/) { }
    // Why the last robots.txt request failed, in words (see failureReason); empty when it did not or
    // the fetcher does not tell.
    virtual std::string robotsFailure() const { return {}; }
    // With retries on, the failures among the site's last 50 requests once more than half of them
    // failed (the scan then pauses), else 0.
    virtual int failing() const { return 0; }
    // The scan goes on after such a pause: the count starts afresh.
    virtual void resumeAfterFailures() { }
};

} // namespace quillon
