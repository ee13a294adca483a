#pragma once

// How the crawl engine gets a page's requests done: behind an interface, so that another fetcher
// can stand in for the HTTP one (a test's, a benchmark's).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// What a page's requests brought back. The engine reads it when it takes the page, and only then
// records the failures (the GET's line before the HEAD's).
struct FetchResult {
    // The GET: whether the page came whole with a success status.
    bool fetched = false;
    // The status of the GET's last response; -1 when none came.
    long status = -1;
    // The URL of the GET's last response after the redirections followed; empty when none came.
    std::string finalUrl;
    // The GET's last response's Content-Type header as sent; empty when it had none.
    std::string contentType;
    // A fetched page's links, each once, in order of first appearance.
    std::vector<std::string> links;

    // The HEAD, when the page's date was asked for: whether it succeeded, the status of its last
    // response (-1 when none came) and its Last-Modified date when readable (seconds since the epoch).
    bool probed = false;
    long probeStatus = -1;
    std::optional<std::int64_t> lastModified;
};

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
    // The page's GET and, with `probeDate`, its HEAD. While it waits, it calls `waiting` at least
    // every 50 ms; when that says stop, it aborts what runs and returns nullopt.
    virtual std::optional<FetchResult> fetch(const std::string& url, bool probeDate, const Waiting& waiting) = 0;
    // The scan is over: what was fetched ahead is dropped, what runs is aborted.
    virtual void reset() { }
};

} // namespace quillon
