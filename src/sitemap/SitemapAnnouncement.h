#pragma once

// A written sitemap announced to search engines: its line for the site's robots.txt, and whether the
// site's robots.txt names it already.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// "Sitemap: " and the address of the file `fileName` (the document, or the index of its parts) on the
// site whose prefix is `siteRoot`, as the parts of an index are addressed (partLocation).
std::string sitemapLine(std::string_view siteRoot, std::string_view fileName);

// The address of the robots.txt of `siteRoot`'s host: its scheme and authority, then "/robots.txt";
// empty when `siteRoot` has neither.
std::string robotsTxtAddress(std::string_view siteRoot);

// Whether the robots.txt `body` has a Sitemap line (field name in any case, comments and white space
// aside) for the address of `line` (a sitemapLine).
bool robotsNamesSitemap(std::string_view body, std::string_view line);

// The body of the robots.txt at `address`, fetched once with the user agent and certificates in
// force; empty for a site without one (a 4xx answer); nullopt when it could not be read otherwise, or
// when `waiting`, called at least every 50 ms, says stop.
std::optional<std::string> fetchRobotsTxt(const std::string& address, const std::function<bool()>& waiting);

} // namespace quillon
