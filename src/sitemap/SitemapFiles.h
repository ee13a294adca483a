#pragma once

// The files of a sitemap: one document within the protocol's limits, or an index and its parts.

#include "sitemap/SitemapDocument.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class StagedWrite;

// The addresses of a simple sitemap, in order, read again from the first after restart(); a writer
// reads them more than once.
class SitemapUrlSource {
public:
    virtual ~SitemapUrlSource() = default;
    virtual void restart() = 0;
    // The next address in `url`, valid until the next call; false after the last.
    virtual bool next(std::string_view& url) = 0;
};

// The rows of an advanced sitemap, in grid order, as SitemapUrlSource gives addresses.
class SitemapRowSource {
public:
    virtual ~SitemapRowSource() = default;
    virtual void restart() = 0;
    // The next row, valid until the next call; nullptr after the last.
    virtual const AdvancedRow* next() = 0;
};

// The texts of a list, in list order.
class LinkListUrlSource : public SitemapUrlSource {
public:
    explicit LinkListUrlSource(const LinkList& urls)
        : m_urls(urls)
    {
    }
    // The list must outlive the source: no temporary.
    explicit LinkListUrlSource(LinkList&&) = delete;
    void restart() override { m_next = 0; }
    bool next(std::string_view& url) override;

private:
    const LinkList& m_urls;
    std::size_t m_next = 0;
};

// The rows of a vector, in order.
class RowVectorSource : public SitemapRowSource {
public:
    explicit RowVectorSource(const std::vector<AdvancedRow>& rows)
        : m_rows(rows)
    {
    }
    explicit RowVectorSource(std::vector<AdvancedRow>&&) = delete;
    void restart() override { m_next = 0; }
    const AdvancedRow* next() override { return m_next < m_rows.size() ? &m_rows[m_next++] : nullptr; }

private:
    const std::vector<AdvancedRow>& m_rows;
    std::size_t m_next = 0;
};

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
    // The files written: 1, or the index and its parts; 0 for a sitemap without a single entry,
    // which is not written (the protocol wants at least one).
    std::size_t files = 0;
};

// The address of a part named `partName` in the index of a site whose prefix is `siteRoot`: the
// site's folder (scheme, host with port, and the folder of the root's path, as the crawl scopes the
// site) then the name, encoded as a <loc> is.
std::string partLocation(std::string_view siteRoot, std::string_view partName);

// The files for `entries` under the name `fileName` (completed by the ".xml" rule). A name ending in
// ".gz" gives gzip-compressed files, the parts named NAME-1.xml.gz... (NAME: the name less ".xml.gz");
// the limits apply to the documents before compression, as the protocol counts them.
// At or under the limits: that one file, exactly the document urlsetDocument gives. Over them:
// the named file becomes a <sitemapindex> listing NAME-1.xml, NAME-2.xml... (NAME: the name less
// its final ".xml"), written beside it, each part a complete sitemap within the limits, entries in
// order; each part's <loc> in the index is partLocation(siteRoot, the part's file name). The parts
// come first, the index last. The in-memory reference the streamed writers below match byte for byte.
std::vector<SitemapFile> sitemapFiles(
    const std::string& fileName, const SitemapEntries& entries, std::string_view siteRoot, SitemapLimits limits = {});

// Stages the files sitemapFiles gives for the addresses of `urls` into `staged`, each written entry by
// entry as the source gives them (compressed as they go for a ".gz" name), never held whole; the
// parts NAME-k of an earlier, larger set beyond the new ones are staged for removal. A source
// without an entry stages nothing (files: 0). Throws FileWriteError, or CoreError when the
// compression fails; `staged` then takes no more.
SitemapWriteResult stageSitemapSimple(StagedWrite& staged, const std::string& fileName, SitemapUrlSource& urls,
    std::string_view siteRoot, SitemapLimits limits = {});
// The same for the included rows of an advanced sitemap.
SitemapWriteResult stageSitemapEvolue(StagedWrite& staged, const std::string& fileName, SitemapRowSource& rows,
    std::string_view siteRoot, SitemapLimits limits = {});

// Where a document goes piece by piece when it is not a file (standard output).
using SitemapSink = std::function<void(std::string_view)>;
// What became of a document sent to a sink.
enum class StreamedDocument {
    Written,
    Empty, // no entry: nothing sent
    NeedsSeveralFiles, // over the limits: nothing sent
};
// The one document of the simple sitemap, to `sink` entry by entry. `tooLong` receives the
// addresses left out for their length.
StreamedDocument streamSitemapSimple(const SitemapSink& sink, SitemapUrlSource& urls, std::size_t& tooLong);
// The same for the included rows of an advanced sitemap.
StreamedDocument streamSitemapEvolue(const SitemapSink& sink, SitemapRowSource& rows, std::size_t& tooLong);

// Writes the simple sitemap of `urls` (the list of the scan, the root S included) under the
// chosen name: every file goes through one staged write, so a failure replaces none of them and
// leaves no temporary file. Throws FileWriteError.
SitemapWriteResult writeSitemapSimple(const std::string& fileName, SitemapUrlSource& urls, std::string_view siteRoot);
SitemapWriteResult writeSitemapSimple(const std::string& fileName, const LinkList& urls, std::string_view siteRoot);

// Writes the advanced sitemap of the included rows, as writeSitemapSimple does.
SitemapWriteResult writeSitemapEvolue(const std::string& fileName, SitemapRowSource& rows, std::string_view siteRoot);
SitemapWriteResult writeSitemapEvolue(
    const std::string& fileName, const std::vector<AdvancedRow>& rows, std::string_view siteRoot);

} // namespace quillon
