#pragma once

// The scan's choices beyond the file types. Each is off by default, and off means the crawl of old.

#include <string>
#include <vector>

namespace quillon {

struct ScanOptions {
    // The launch also accepts an address beginning with "https://".
    bool https = false;
    // Obey the site's robots.txt and the pages' <meta name="robots"> directives.
    bool robots = false;
    // The advanced sitemap's dates only where the site states them or a change was seen (--dates honest);
    // off, every page has the date of its Last-Modified, today's when it has none.
    bool honestDates = false;
    // Glob patterns on a link's path and query: a link that matches one is never fetched.
    std::vector<std::string> exclusions;
};

} // namespace quillon
