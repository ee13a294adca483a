#pragma once

// The page fetch with its link harvest, and the last-modified probe. Neither ever throws:
// a failed request gives an empty result and, when the log is recording, one error line.

#include "web/MetaRobots.h"

#include <ctime>
#include <functional>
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

// GET `url` and harvest its links; empty on failure.
std::vector<std::string> recupereliens(const std::string& url, FailureLog& log);

// A page as the scan's choices need it: its links and what its response says of it.
struct FetchedPage {
    std::vector<std::string> links;
    // The request succeeded (a failure is logged as by recupereliens).
    bool fetched = false;
    // The final response's Content-Type is text/html or application/xhtml+xml.
    bool html = false;
    // The page's <meta name="robots"> (or "quillon") directives.
    MetaRobots meta;
};

// GET `url`: its links exactly as recupereliens harvests them, with its media type and directives.
FetchedPage fetchPage(const std::string& url, FailureLog& log);
// HEAD `url`: the Last-Modified date as local "yyyy-mm-dd", today's local date when the header
// is absent, the empty text on failure.
std::string datedernieremodif(const std::string& url, FailureLog& log);

// The clock behind "today"; tests may replace it (pass nullptr to restore the system clock).
std::time_t currentTime();
void setCurrentTimeForTesting(std::function<std::time_t()> now);

// Formats a time as a local "yyyy-mm-dd"; empty when the local calendar cannot represent it or its
// year needs more than four digits.
std::string localDate(std::time_t t);

} // namespace quillon
