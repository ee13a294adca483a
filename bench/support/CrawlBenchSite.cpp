/*
 * Generates a deterministic benchmark site from page numbers alone, so no files are needed.
 * pageName maps a number to a file name, and pageBody uses it for every link it writes. Each page
 * links to its ten tree children, 29 spread pages and, except the index, its parent.
 */
#include "CrawlBenchSite.h"

namespace quillon::bench {

std::string pageName(long i)
{
    // Page 0 must be the index so that a crawl started at the root reaches every other page.
    return i == 0 ? "index.html" : "p" + std::to_string(i) + ".html";
}

std::string pageBody(long i, long pages)
{
    std::string body = "<html><head><title>Page " + std::to_string(i) + "</title></head><body>\n";
    // There are 39 numbered links, plus the "up" link below, giving the 40 links a page holds.
    for (long k = 1; k <= 39; ++k) {
        // Links 1 to 10 are children in a fan-out-ten tree. For example, page 3 links to 31
        // through 40. Links 11 to 39 are spread by the modulus: with 100 pages, page 3 and k=11
        // give (23757+1152019)%100 = 76.
        long target = k <= 10 ? i * 10 + k : (i * 7919 + k * 104729) % pages;
        // Only a child link can pass the last page, when i is a leaf. It then falls back to the
        // spread formula, so every link names an existing page.
        if (target >= pages)
            target = (i * 7919 + k * 104729) % pages;
        body += "<p><a href=\"" + pageName(target) + "\">link " + std::to_string(k) + "</a></p>\n";
    }
    // The parent is (i-1)/10, which inverts the child rule i*10+k. For example, pages 31 to 40 all
    // give 3.
    if (i > 0)
        body += "<p><a href=\"" + pageName((i - 1) / 10) + "\">up</a></p>\n";
    return body + "</body></html>\n";
}

} // namespace quillon::bench
