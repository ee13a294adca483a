/*
 * Lays a sitemap out as one <urlset> file, or, once the entry or byte limits are passed, as
 * numbered parts NAME-k plus an index file naming them. sitemapFiles does this on blocks already
 * in memory. The staged, streamed and written forms read a URL or row source through a BlockReader
 * twice: first in layoutOf to choose the layout, then to write. Written bytes flow from
 * StagedDocument through DocumentOut, gzip-compressed for ".gz" names, into a StagedWrite, which
 * writeFiles commits once every file is staged; parts of an earlier, larger set are staged for
 * removal.
 */
#include "sitemap/SitemapFiles.h"

#include "base/StagedWrite.h"
#include "sitemap/Gzip.h"
#include "web/SiteScope.h"
#include "web/UrlResolve.h"

#include <optional>
#include <stdexcept>
#include <sys/stat.h>

namespace quillon {

namespace {

    constexpr std::string_view kIndexHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                            "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
    constexpr std::string_view kIndexTail = "</sitemapindex>\r\n";

    // The bytes a <urlset> document adds around its entries.
    constexpr std::size_t kEnvelopeSize = kUrlsetHead.size() + kUrlsetTail.size();

    std::string indexEntry(std::string_view siteRoot, std::string_view partName)
    {
        // partLocation already escapes the address, so it goes in unchanged.
        return "  <sitemap>\r\n     <loc>" + partLocation(siteRoot, partName) + "</loc>\r\n  </sitemap>\r\n";
    }

    // Whether one more entry of `block` bytes still fits a document holding `count` entries and
    // `bytes` bytes. A document takes at least one entry, so that a split always ends.
    bool fits(std::size_t count, std::size_t bytes, std::size_t block, SitemapLimits limits)
    {
        // With 3 entries allowed, a fourth is refused; a first entry goes in whatever its size, so
        // a block over the byte limit gets a document of its own.
        return count < limits.entries && (count == 0 || bytes + block <= limits.bytes);
    }

    // [first, first + count) ranges of entries, each one document within `limits`; one range
    // for all of them when the whole set fits.
    std::vector<std::pair<std::size_t, std::size_t>> partsOf(const SitemapEntries& entries, SitemapLimits limits)
    {
        const std::vector<std::string>& blocks = entries.blocks;
        std::size_t total = kEnvelopeSize;
        for (const std::string& block : blocks)
            total += block.size();
        // An empty set whose envelope fits the byte limit comes back as one range of no entries,
        // an empty <urlset>.
        if (blocks.size() <= limits.entries && total <= limits.bytes)
            return { { 0, blocks.size() } };

        std::vector<std::pair<std::size_t, std::size_t>> parts;
        std::size_t first = 0;
        // Packing is greedy: each document takes entries until the next one no longer fits, so
        // with 2 entries allowed, 5 blocks give (0,2), (2,2), (4,1).
        while (first < blocks.size()) {
            std::size_t count = 0;
            std::size_t bytes = kEnvelopeSize;
            while (first + count < blocks.size() && fits(count, bytes, blocks[first + count].size(), limits)) {
                bytes += blocks[first + count].size();
                ++count;
            }
            parts.emplace_back(first, count);
            first += count;
        }
        return parts;
    }

    std::string fileNameOf(const std::string& path)
    {
        const auto slash = path.rfind('/');
        // Parts lie beside the index, so the index addresses them by their last path component.
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    // The names of a sitemap's files: the completed name, and its parts NAME-k with the same ending.
    struct SitemapNames {
        // Members are initialized in declaration order, each from the ones before, and
        // completeXmlName makes fileName end in suffix: "out/map.gz" gives fileName
        // "out/map.xml.gz", stem "out/map" and part(2) "out/map-2.xml.gz".
        explicit SitemapNames(const std::string& chosenName)
            : fileName(completeXmlName(chosenName))
            , gzip(isGzipName(fileName))
            , suffix(gzip ? ".xml" + std::string(kGzipSuffix) : std::string(".xml"))
            , stem(fileName.substr(0, fileName.size() - suffix.size()))
        {
        }
        std::string part(std::size_t k) const { return stem + "-" + std::to_string(k) + suffix; }

        std::string fileName;
        bool gzip;
        std::string suffix;
        std::string stem;
    };

    // The entry blocks of a source, read again from the first after restart(); the addresses too
    // long are skipped and counted since the last restart.
    class BlockReader {
    public:
        virtual ~BlockReader() = default;
        virtual void restart() = 0;
        virtual bool next(std::string& block) = 0;
        // Reset by restart, so a second pass does not count the same addresses twice.
        std::size_t tooLong = 0;
    };

    class UrlBlocks : public BlockReader {
    public:
        explicit UrlBlocks(SitemapUrlSource& urls)
            : m_urls(urls)
        {
        }
        void restart() override
        {
            m_urls.restart();
            tooLong = 0;
        }
        bool next(std::string& block) override
        {
            std::string_view url;
            // Loops past too-long addresses, so each call yields a block or reports the end.
            while (m_urls.next(url)) {
                if (simpleBlock(url, block))
                    return true;
                ++tooLong;
            }
            return false;
        }

    private:
        SitemapUrlSource& m_urls;
    };

    class RowBlocks : public BlockReader {
    public:
        explicit RowBlocks(SitemapRowSource& rows)
            : m_rows(rows)
        {
        }
        void restart() override
        {
            m_rows.restart();
            tooLong = 0;
        }
        bool next(std::string& block) override
        {
            while (const AdvancedRow* row = m_rows.next()) {
                // Rows not included are skipped without counting; only too-long ones are counted.
                if (row->inclure != kOui)
                    continue;
                if (evolueBlock(*row, block))
                    return true;
                ++tooLong;
            }
            return false;
        }

    private:
        SitemapRowSource& m_rows;
    };

    enum class Layout { Empty, One, Split };

    // Whether the entries make no document, one, or an index and parts: a pass that stops as soon
    // as the limits are passed. An empty layout has read them all, so the count of long ones is whole.
    Layout layoutOf(BlockReader& reader, SitemapLimits limits)
    {
        reader.restart();
        std::string block;
        std::size_t count = 0;
        std::size_t bytes = kEnvelopeSize;
        while (reader.next(block)) {
            ++count;
            bytes += block.size();
            // Stopping at the first overflow spares reading the rest; tooLong then covers only
            // what was read, and the writing pass counts anew.
            if (count > limits.entries || bytes > limits.bytes)
                return Layout::Split;
        }
        return count == 0 ? Layout::Empty : Layout::One;
    }

    // One document on its way to a sink, compressed as it goes when asked.
    class DocumentOut {
    public:
        DocumentOut(SitemapSink sink, bool gzip)
            : m_sink(std::move(sink))
        {
            // The stream gets its own copy of the sink; without gzip, bytes go straight to m_sink.
            if (gzip)
                m_gzip.emplace(m_sink);
        }
        void write(std::string_view bytes)
        {
            if (m_gzip)
                m_gzip->write(bytes);
            else
                m_sink(bytes);
        }
        void finish()
        {
            // finish ends the gzip member, sending its last bytes to the sink.
            if (m_gzip)
                m_gzip->finish();
        }

    private:
        SitemapSink m_sink;
        std::optional<GzipStream> m_gzip;
    };

    // A staged file that a DocumentOut fills.
    class StagedDocument {
    public:
        // The sink lambda reaches m_staged and m_file through this; both are declared before
        // m_out, so the file is open before any byte is written.
        StagedDocument(StagedWrite& staged, const std::string& path, bool gzip)
            : m_staged(staged)
            , m_file(staged.open(path))
            , m_out([this](std::string_view bytes) { m_staged.append(m_file, bytes); }, gzip)
        {
        }
        void write(std::string_view bytes) { m_out.write(bytes); }
        void finish()
        {
            // Compression ends first, so its last bytes reach the file before the staged file is
            // finished.
            m_out.finish();
            m_staged.finish(m_file);
        }

    private:
        StagedWrite& m_staged;
        std::size_t m_file;
        DocumentOut m_out;
    };

    SitemapWriteResult stageFiles(StagedWrite& staged, const std::string& chosenName, BlockReader& reader,
        std::string_view siteRoot, SitemapLimits limits)
    {
        const SitemapNames names(chosenName);
        const Layout layout = layoutOf(reader, limits);
        // Nothing is written, and old parts are not looked at.
        if (layout == Layout::Empty)
            return { reader.tooLong, 0 };

        reader.restart();
        std::string block;
        std::size_t parts = 0;
        if (layout == Layout::One) {
            StagedDocument document(staged, names.fileName, names.gzip);
            document.write(kUrlsetHead);
            while (reader.next(block))
                document.write(block);
            document.write(kUrlsetTail);
            document.finish();
        } else {
            // block holds the entry read but not yet written; when it does not fit, it stays held
            // and opens the next part, the parts being numbered from 1.
            bool held = reader.next(block);
            while (held) {
                StagedDocument part(staged, names.part(++parts), names.gzip);
                part.write(kUrlsetHead);
                std::size_t count = 0;
                std::size_t bytes = kEnvelopeSize;
                while (held && fits(count, bytes, block.size(), limits)) {
                    part.write(block);
                    bytes += block.size();
                    ++count;
                    held = reader.next(block);
                }
                part.write(kUrlsetTail);
                part.finish();
            }
            StagedDocument index(staged, names.fileName, names.gzip);
            index.write(kIndexHead);
            for (std::size_t k = 1; k <= parts; ++k)
                index.write(indexEntry(siteRoot, fileNameOf(names.part(k))));
            index.write(kIndexTail);
            index.finish();
        }
        // The parts of an earlier, larger set would stand beside the new files as if they belonged to them.
        for (std::size_t k = parts + 1;; ++k) {
            const std::string stale = names.part(k);
            struct stat st { };
            if (::lstat(stale.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
                break;
            staged.stageRemoval(stale);
        }
        // The file count is one for a single document, otherwise the parts plus the index.
        return { reader.tooLong, parts == 0 ? 1 : parts + 1 };
    }

    StreamedDocument streamDocument(const SitemapSink& sink, BlockReader& reader, std::size_t& tooLong)
    {
        // A single stream cannot hold an index and its parts, so a set over the default limits is
        // reported, not written.
        const Layout layout = layoutOf(reader, {});
        // Set after the first pass too, so the empty and several-files answers carry the count
        // read so far.
        tooLong = reader.tooLong;
        if (layout != Layout::One)
            return layout == Layout::Empty ? StreamedDocument::Empty : StreamedDocument::NeedsSeveralFiles;
        reader.restart();
        std::string block;
        sink(kUrlsetHead);
        while (reader.next(block))
            sink(block);
        sink(kUrlsetTail);
        tooLong = reader.tooLong;
        return StreamedDocument::Written;
    }

    SitemapWriteResult writeFiles(const std::string& fileName, BlockReader& reader, std::string_view siteRoot)
    {
        StagedWrite staged;
        const SitemapWriteResult result = stageFiles(staged, fileName, reader, siteRoot, {});
        // Commits only after every file and removal is staged.
        staged.commit();
        return result;
    }

} // namespace

bool LinkListUrlSource::next(std::string_view& url)
{
    if (m_next >= m_urls.size())
        return false;
    url = m_urls[m_next++];
    return true;
}

std::string partLocation(std::string_view siteRoot, std::string_view partName)
{
    const UriParts parts = splitUri(siteRoot);
    std::string folder;
    // With a scheme and authority, parts sit in SiteScope's folder of the root on its host;
    // otherwise the root is taken as a folder as it stands, "site" giving "site/map-1.xml".
    if (parts.scheme && parts.authority) {
        folder = std::string(*parts.scheme) + "://" + std::string(*parts.authority) + SiteScope(siteRoot).folder();
        if (!folder.ends_with('/'))
            folder += '/';
    } else {
        folder = std::string(siteRoot) + "/";
    }
    // Encoded and escaped as <loc> content, ready for an index entry or a Sitemap line.
    return escapeXml(percentEncodeLoc(folder + std::string(partName)));
}

std::vector<SitemapFile> sitemapFiles(
    const std::string& chosenName, const SitemapEntries& entries, std::string_view siteRoot, SitemapLimits limits)
{
    const SitemapNames names(chosenName);
    const bool gzip = names.gzip;
    // Each document is built whole in memory and compressed whole when the name ends in ".gz".
    const auto compressed = [gzip](std::string document) { return gzip ? gzipCompress(document) : document; };
    const auto parts = partsOf(entries, limits);
    // A single range makes one file under the completed name.
    if (parts.size() == 1)
        return { { names.fileName, compressed(urlsetDocument(entries.blocks, parts[0].first, parts[0].second)) } };

    std::vector<SitemapFile> files;
    std::string index(kIndexHead);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string path = names.part(i + 1);
        index += indexEntry(siteRoot, fileNameOf(path));
        files.push_back(
            { std::move(path), compressed(urlsetDocument(entries.blocks, parts[i].first, parts[i].second)) });
    }
    index += kIndexTail;
    // The index comes last in the list, after every part; unlike stageFiles, no old parts are
    // looked for.
    files.push_back({ names.fileName, compressed(std::move(index)) });
    return files;
}

SitemapWriteResult stageSitemapSimple(StagedWrite& staged, const std::string& fileName, SitemapUrlSource& urls,
    std::string_view siteRoot, SitemapLimits limits)
{
    UrlBlocks reader(urls);
    return stageFiles(staged, fileName, reader, siteRoot, limits);
}

SitemapWriteResult stageSitemapEvolue(StagedWrite& staged, const std::string& fileName, SitemapRowSource& rows,
    std::string_view siteRoot, SitemapLimits limits)
{
    RowBlocks reader(rows);
    return stageFiles(staged, fileName, reader, siteRoot, limits);
}

StreamedDocument streamSitemapSimple(const SitemapSink& sink, SitemapUrlSource& urls, std::size_t& tooLong)
{
    UrlBlocks reader(urls);
    return streamDocument(sink, reader, tooLong);
}

StreamedDocument streamSitemapEvolue(const SitemapSink& sink, SitemapRowSource& rows, std::size_t& tooLong)
{
    RowBlocks reader(rows);
    return streamDocument(sink, reader, tooLong);
}

SitemapWriteResult writeSitemapSimple(const std::string& fileName, SitemapUrlSource& urls, std::string_view siteRoot)
{
    UrlBlocks reader(urls);
    return writeFiles(fileName, reader, siteRoot);
}

SitemapWriteResult writeSitemapSimple(const std::string& fileName, const LinkList& urls, std::string_view siteRoot)
{
    // The list is wrapped as a source and read twice, as every staged write does.
    LinkListUrlSource source(urls);
    return writeSitemapSimple(fileName, source, siteRoot);
}

SitemapWriteResult writeSitemapEvolue(const std::string& fileName, SitemapRowSource& rows, std::string_view siteRoot)
{
    RowBlocks reader(rows);
    return writeFiles(fileName, reader, siteRoot);
}

SitemapWriteResult writeSitemapEvolue(
    const std::string& fileName, const std::vector<AdvancedRow>& rows, std::string_view siteRoot)
{
    RowVectorSource source(rows);
    return writeSitemapEvolue(fileName, source, siteRoot);
}

} // namespace quillon
