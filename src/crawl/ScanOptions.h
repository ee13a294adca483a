#pragma once

// The scan's choices beyond the file types. Each is off by default, and off means the crawl of old.

#include "crawl/ScanLimits.h"
#include "crawl/UrlPolicy.h"

#include <string>
#include <vector>

namespace quillon {

struct ScanOptions {
    // The launch also accepts an address beginning with "https://".
    bool https = false;
    // Obey the site's robots.txt and the pages' <meta name="robots"> directives.
    bool robots = false;
    // Remember the site in its own project (the program opens it; the crawl itself ignores this).
    bool remember = false;
    // The advanced sitemap's dates only where the site states them or a change was seen (--dates honest);
    // off, every page has the date of its Last-Modified, today's when it has none.
    bool honestDates = false;
    // Only the pages search engines would index are listed (--indexable): see indexVerdict.
    bool indexable = false;
    // Glob patterns on a link's path and query: a link that matches one is never fetched.
    std::vector<std::string> exclusions;
    // The URL policy and the hard limits (gentle on servers, safe on endless sites).
    UrlPolicyOptions policy;
    ScanLimits limits;
};

} // namespace quillon
