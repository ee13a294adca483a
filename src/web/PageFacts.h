#pragma once

// What a page says of itself beyond its links, read from its HTML (gumbo, nlohmann-json) and from
// its response's headers: its own modification date, its canonical address, where a refresh sends
// it, and whether a header keeps it out of search results.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A date a page or a server states: the instant in seconds since the epoch (UTC) and whether it
// named a time of day or a date alone.
struct StatedDate {
    std::int64_t seconds = 0;
    bool hasTime = true;

    bool operator==(const StatedDate&) const = default;
};

// An ISO 8601 date as W3C datetime allows it: "YYYY-MM-DD", or with "Thh:mm", ":ss", a fraction and a
// zone ("Z" or "+hh:mm"; a time without a zone is taken as UTC); a space may stand for the "T".
// nullopt when it is not one, or not a real calendar date from 1970 to 9999.
std::optional<StatedDate> parseW3cDate(std::string_view text);
// "2026-12-17T10:04:00+00:00" for a date with a time (in UTC), "2026-12-17" for a date alone.
std::string w3cDate(const StatedDate& date);

struct PageFacts {
    // The page's own modification date: the first valid JSON-LD dateModified (@graph and arrays
    // searched in document order), else <meta property="article:modified_time">, else an element
    // with itemprop="dateModified" (its content, else its datetime).
    std::optional<StatedDate> modified;
    // The href of the first <link rel="canonical">, as written; empty when there is none.
    std::string canonical;
    // The URL a <meta http-equiv="refresh"> sends to, as written; empty when there is none or it
    // only reloads the page.
    std::string refresh;
};

PageFacts readPageFacts(std::string_view html);

// The target of the first `Link: <...>; rel="canonical"` among the values of a response's Link
// headers, as written; empty when none names one.
std::string canonicalFromLinkHeaders(const std::vector<std::string>& values);

// Whether the values of a response's X-Robots-Tag headers keep the page out of search results for
// every crawler, or for `productToken`: "noindex" or "none", alone or after "agent:".
bool noindexFromRobotsTags(const std::vector<std::string>& values, std::string_view productToken);

} // namespace quillon
