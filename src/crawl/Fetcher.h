#pragma once

// The page fetch behind an interface, so that another fetcher can stand in for libcurl's.

#include "web/HttpClient.h"
#include "web/PageFetch.h"
#include "web/RobotsRules.h"

#include <string>
#include <vector>

namespace quillon {

class Fetcher {
public:
    virtual ~Fetcher() = default;
    // The page's links; empty (and a line in the log when it records) on failure.
    virtual std::vector<std::string> recupereliens(const std::string& url, FailureLog& log) = 0;
    // The page's "yyyy-mm-dd" date; empty (and a line in the log when it records) on failure.
    virtual std::string datedernieremodif(const std::string& url, FailureLog& log) = 0;
    // The page with its media type and robots directives, for the scan's choices; by default the
    // links of recupereliens, as an HTML page without directives.
    virtual FetchedPage fetchPage(const std::string& url, FailureLog& log)
    {
        FetchedPage page;
        page.links = recupereliens(url, log);
        page.fetched = true;
        page.html = true;
        return page;
    }
    // The rules of the robots.txt at `url`; its failures are no failed page and are not logged.
    virtual RobotsRules fetchRobots(const std::string& url)
    {
        const HttpResponse response = httpGet(url);
        return RobotsRules::fromResponse(response.ok, response.status, response.body);
    }
};

// The HTTP fetcher: one GET and one HEAD per page over libcurl.
class CurlFetcher : public Fetcher {
public:
    std::vector<std::string> recupereliens(const std::string& url, FailureLog& log) override
    {
        return quillon::recupereliens(url, log);
    }
    std::string datedernieremodif(const std::string& url, FailureLog& log) override
    {
        return quillon::datedernieremodif(url, log);
    }
    FetchedPage fetchPage(const std::string& url, FailureLog& log) override { return quillon::fetchPage(url, log); }
};

} // namespace quillon
