#pragma once

// Which pages search engines would index: the --indexable choice's rules, the reasons of every
// left-out URL, and their file.

#include "crawl/LeftOutReason.h"
#include "web/PageFetch.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// `url` as two addresses of one resource compare: scheme and host in lower case, the default port
// dropped, dot segments removed, an empty path as "/", percent sequences of unreserved characters
// decoded and the others in upper case, no fragment.
std::string comparableUrl(std::string_view url);

// What the rules make of a page of the loop, fetched as `page` from `url`.
struct IndexVerdict {
    // Why it is left out; nullopt when it is listed.
    std::optional<LeftOut> leftOut;
    // The addresses it sends to that the crawl must meet as its links (a redirect's, a canonical's,
    // a refresh's target), resolved.
    std::vector<std::string> follow;
};

// A page is left out when its answer failed, it redirects, it is not HTML, its canonical (the
// <link> first, else the Link header) or its refresh target is another address once resolved from
// its final URL, or noindex (meta or X-Robots-Tag) keeps it out.
IndexVerdict indexVerdict(const std::string& url, const FetchedPage& page);

// "canonical 2, noindex 1", in the reasons' order; empty when nothing was left out.
std::string leftOutCounts(const std::map<std::string, LeftOut>& leftOut, const std::set<std::string>& refusedByRobots);

// Every URL left out with its reason and target, in the left-out file's order: by URL, robots.txt's last.
void eachLeftOut(const std::map<std::string, LeftOut>& leftOut, const std::set<std::string>& refusedByRobots,
    const std::function<void(LeftOutReason reason, const std::string& url, const std::string& target)>& entry);

// The left-out file: "reason,url,target" then one line per URL (RFC 4180, CR LF), robots.txt's last.
std::string leftOutCsv(const std::map<std::string, LeftOut>& leftOut, const std::set<std::string>& refusedByRobots);

} // namespace quillon
