#pragma once

// The page fetch behind an interface, so that another fetcher can stand in for libcurl's.

#include "web/PageFetch.h"

#include <string>

namespace quillon {

class Fetcher {
public:
    virtual ~Fetcher() = default;
    // The page's links; empty (and a line in the log when it records) on failure.
    virtual LinkList recupereliens(const std::string& url, FailureLog& log) = 0;
    // The page's "yyyy-mm-dd" date; empty (and a line in the log when it records) on failure.
    virtual std::string datedernieremodif(const std::string& url, FailureLog& log) = 0;
};

// The HTTP fetcher: one GET and one HEAD per page over libcurl.
class CurlFetcher : public Fetcher {
public:
    LinkList recupereliens(const std::string& url, FailureLog& log) override
    {
        return quillon::recupereliens(url, log);
    }
    std::string datedernieremodif(const std::string& url, FailureLog& log) override
    {
        return quillon::datedernieremodif(url, log);
    }
};

} // namespace quillon
