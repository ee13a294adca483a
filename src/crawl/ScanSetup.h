#pragma once

// Everything a scan starts with besides its root and its file types: the choices of the scan, the
// requests' politeness, agent and certificates. The window's scan options and the command line's
// options are read into it, with the same rules for the texts typed.

#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanOptions.h"
#include "web/Politeness.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct ScanSetup {
    ScanOptions scan;
    // A certificate authority trusted besides the system's store; empty for none.
    std::string cacert;
    int connections = kDefaultConnections;
    // Requests a second at most (0: no cap) and retries of an overloaded server's answers.
    double maxRate = 0;
    int retries = 0;
    // Sent instead of the default user agent; empty for the default.
    std::string userAgent;
};

// The politeness its requests go with (steady time, random jitter).
Politeness politenessOf(const ScanSetup& setup);

// Puts its user agent and certificate authority in force for the requests that follow. Throws
// CoreError when the certificate file cannot be read or holds no certificate.
void applyRequestChoices(const ScanSetup& setup);

// The texts typed for the choices, read as the command line reads its options; nullopt when a text
// is not one.
// A decimal number of requests a second ("0.5", "2", "10"), above 0 and at most 1000.
std::optional<double> parseRequestRate(std::string_view text);
// A whole decimal number from `low` to `high`.
std::optional<long long> parseWholeNumber(std::string_view text, long long low, long long high);
// A duration: a whole number above 0 followed by s, m or h ("90s", "30m", "2h"); seconds without a unit.
std::optional<std::chrono::seconds> parseScanDuration(std::string_view text);
// A comma list of parameter names or prefixes ending in "*" ("utm_*,gclid"); none empty nor "*" alone.
std::optional<std::vector<std::string>> parseParamList(std::string_view list);
// Whether `pattern` can be an exclusion or a --no-list pattern: it starts with "/" or "*".
bool validPathPattern(std::string_view pattern);
// Whether `agent` can be sent as the user agent: one line, not empty.
bool validUserAgent(std::string_view agent);

} // namespace quillon
