#include "sitemap/SitemapFiles.h"

#include "base/StagedWrite.h"
#include "sitemap/Gzip.h"

namespace quillon {

namespace {

    constexpr std::string_view kIndexHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                            "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
    constexpr std::string_view kIndexTail = "</sitemapindex>\r\n";

    // The bytes a <urlset> document adds around its entries.
    std::size_t envelopeSize()
    {
        static const std::size_t size = urlsetDocument({}, 0, 0).size();
        return size;
    }

    // [first, first + count) ranges of entries, each one document within `limits`; one range
    // for all of them when the whole set fits.
    std::vector<std::pair<std::size_t, std::size_t>> partsOf(const SitemapEntries& entries, SitemapLimits limits)
    {
        const std::vector<std::string>& blocks = entries.blocks;
        std::size_t total = envelopeSize();
        for (const std::string& block : blocks)
            total += block.size();
        if (blocks.size() <= limits.entries && total <= limits.bytes)
            return { { 0, blocks.size() } };

        std::vector<std::pair<std::size_t, std::size_t>> parts;
        std::size_t first = 0;
        while (first < blocks.size()) {
            std::size_t count = 0;
            std::size_t bytes = envelopeSize();
            // Every part takes at least one entry, so that the split always ends.
            while (first + count < blocks.size() && count < limits.entries
                && (count == 0 || bytes + blocks[first + count].size() <= limits.bytes)) {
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
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    SitemapWriteResult writeFiles(const std::string& fileName, const SitemapEntries& entries, std::string_view siteRoot)
    {
        StagedWrite write;
        std::size_t count = 0;
        for (const SitemapFile& file : sitemapFiles(fileName, entries, siteRoot)) {
            write.stage(file.path, file.bytes);
            ++count;
        }
        write.commit();
        return { entries.tooLong, count };
    }

} // namespace

std::vector<SitemapFile> sitemapFiles(
    const std::string& chosenName, const SitemapEntries& entries, std::string_view siteRoot, SitemapLimits limits)
{
    const std::string fileName = completeXmlName(chosenName);
    const bool gzip = isGzipName(fileName);
    const auto compressed = [gzip](std::string document) { return gzip ? gzipCompress(document) : document; };
    const auto parts = partsOf(entries, limits);
    if (parts.size() == 1)
        return { { fileName, compressed(urlsetDocument(entries.blocks, parts[0].first, parts[0].second)) } };

    const std::string suffix = gzip ? ".xml" + std::string(kGzipSuffix) : std::string(".xml");
    const std::string stem = fileName.substr(0, fileName.size() - suffix.size());
    std::vector<SitemapFile> files;
    std::string index(kIndexHead);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string path = stem + "-" + std::to_string(i + 1) + suffix;
        const std::string loc = std::string(siteRoot) + "/" + fileNameOf(path);
        index += "  <sitemap>\r\n     <loc>" + escapeXml(percentEncodeLoc(loc)) + "</loc>\r\n  </sitemap>\r\n";
        files.push_back(
            { std::move(path), compressed(urlsetDocument(entries.blocks, parts[i].first, parts[i].second)) });
    }
    index += kIndexTail;
    files.push_back({ fileName, compressed(std::move(index)) });
    return files;
}

SitemapWriteResult writeSitemapSimple(const std::string& fileName, const LinkList& urls, std::string_view siteRoot)
{
    return writeFiles(fileName, simpleEntries(urls), siteRoot);
}

SitemapWriteResult writeSitemapEvolue(
    const std::string& fileName, const std::vector<AdvancedRow>& rows, std::string_view siteRoot)
{
    return writeFiles(fileName, evolueEntries(rows), siteRoot);
}

} // namespace quillon
