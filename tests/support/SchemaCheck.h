#pragma once

// Checks a sitemap document the way a search engine would: well-formed XML, then valid against
// the protocol's schema (libxml2, no network).

#include <string>

namespace quillon::test {

// The schema of a <urlset> document and the one of a <sitemapindex> document.
std::string sitemapSchema();
std::string sitemapIndexSchema();

// Empty when `document` is well-formed and valid against the XML schema in the file `schema`;
// otherwise libxml2's messages.
std::string schemaErrors(const std::string& document, const std::string& schema);

} // namespace quillon::test
