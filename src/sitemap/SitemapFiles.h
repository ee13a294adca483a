#pragma once

// The files of a sitemap: one document within the protocol's limits, or an index and its parts.

#include "sitemap/SitemapDocument.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The most one document may hold; the protocol's values unless a test asks for smaller ones.
struct SitemapLimits {
    std::size_t entries = kMaxEntriesPerDocument;
    std::size_t bytes = kMaxBytesPerDocument;
};

// A file to write: its path and its whole content.
struct SitemapFile {
    std::string path;
    std::string bytes;
};

// What a front end reports after writing a sitemap.
struct SitemapWriteResult {
    // Addresses left out for being longer than kMaxLocLength once encoded.
    std::size_t tooLong = 0;
    // The files written: 1, or the index and its parts.
    std::size_t files = 0;
};

// The files for `entries` under the name `fileName` (completed by the ".xml" rule). A name ending in
// ".gz" gives gzip-compressed files, the parts named NAME-1.xml.gz... (NAME: the name less ".xml.gz");
// the limits apply to the documents before compression, as the protocol counts them.
// At or under the limits: that one file, exactly the document urlsetDocument gives. Over them:
// the named file becomes a <sitemapindex> listing NAME-1.xml, NAME-2.xml... (NAME: the name less
// its final ".xml"), written beside it, each part a complete sitemap within the limits, entries in
// order; each part's <loc> in the index is `siteRoot`, "/" and the part's file name. The parts
// come first, the index last.
std::vector<SitemapFile> sitemapFiles(
    const std::string& fileName, const SitemapEntries& entries, std::string_view siteRoot, SitemapLimits limits = {});

// Writes the simple sitemap of `urls` (the list of the scan, the root S included) under the
// chosen name: every file goes through one staged write, so a failure replaces none of them and
// leaves no temporary file. Throws FileWriteError.
SitemapWriteResult writeSitemapSimple(const std::string& fileName, const LinkList& urls, std::string_view siteRoot);

// Writes the advanced sitemap of the included `rows`, as writeSitemapSimple does.
SitemapWriteResult writeSitemapEvolue(
    const std::string& fileName, const std::vector<AdvancedRow>& rows, std::string_view siteRoot);

} // namespace quillon
