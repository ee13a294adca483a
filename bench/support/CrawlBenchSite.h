#pragma once

// The generated site the crawl and project benchmarks scan: pages "index.html", "p1.html"... each
// with about 40 links.

#include <string>

namespace quillon::bench {

// "index.html" for page 0, else "pI.html".
std::string pageName(long i);
// Page i of a site of `pages` pages: its ten children in a tree of fan-out ten (past the leaves, pages
// spread over the site), its parent, and 29 more pages spread over the site.
std::string pageBody(long i, long pages);

} // namespace quillon::bench
