#pragma once

// The page fetch behind an interface, so that another fetcher can stand in for libcurl's.

#include "web/HttpClient.h"
#include "web/PageFetch.h"
#include "web/RobotsRules.h"
#include "web/SiteCredentials.h"

#include <optional>
#include <string>
#include <utility>

namespace quillon {

class Fetcher {
public:
    virtual ~Fetcher() = default;
    // The page's links and final URL; no links (and a line in the log when it records) on failure.
    virtual FetchedPage recupereliens(const std::string& url, FailureLog& log) = 0;
    // The page's "yyyy-mm-dd" date; empty (and a line in the log when it records) on failure.
    virtual std::string datedernieremodif(const std::string& url, FailureLog& log) = 0;
    // The credentials typed in the root of the scan that starts, or none; a fetcher sends them only
    // to the root's scheme, host and port. A fetcher that ignores them fetches without.
    virtual void useCredentials(std::optional<SiteCredentials> /*credentials*/) { }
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
    FetchedPage recupereliens(const std::string& url, FailureLog& log) override
    {
        return quillon::recupereliens(url, log, credentials());
    }
    std::string datedernieremodif(const std::string& url, FailureLog& log) override
    {
        return quillon::datedernieremodif(url, log, credentials());
    }
    RobotsRules fetchRobots(const std::string& url) override
    {
        const HttpResponse response = httpGet(url, credentials());
        return RobotsRules::fromResponse(response.ok, response.status, response.body);
    }
    void useCredentials(std::optional<SiteCredentials> credentials) override { m_credentials = std::move(credentials); }

private:
    const SiteCredentials* credentials() const { return m_credentials ? &*m_credentials : nullptr; }

    std::optional<SiteCredentials> m_credentials;
};

} // namespace quillon
