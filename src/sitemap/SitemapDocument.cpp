/*
 * Produces the text of sitemap documents: one entry block per URL or included grid row, with its
 * <loc> percent-encoded, XML-escaped and limited in length. It also wraps blocks in <urlset>, maps
 * between frequency names and protocol words, and completes file names.
 */
#include "sitemap/SitemapDocument.h"

#include "base/UrlText.h"
#include "texts/Textes.h"

#include <array>
#include <utility>

namespace quillon {

namespace {

    constexpr std::string_view kEol = "\r\n";

    void addLine(std::string& doc, std::string_view text)
    {
        doc += text;
        doc += kEol;
    }

    void addElement(std::string& doc, std::string_view open, std::string_view value, std::string_view close)
    {
        doc += open;
        doc += value;
        doc += close;
        doc += kEol;
    }

    void openDocument(std::string& doc)
    {
        doc += kUrlsetHead;
    }

    void closeDocument(std::string& doc)
    {
        doc += kUrlsetTail;
    }

    // Characters a URI may not hold: the listed punctuation, control bytes and space, DEL and
    // every non-ASCII byte; "%", "[", "]" and "#" depend on context and are judged in
    // percentEncodeLoc.
    bool mustEncode(unsigned char c)
    {
        switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return c <= 0x20 || c >= 0x7F;
        }
    }

    // The <loc> line of `url`, or nothing when the encoded address is over the protocol's limit.
    bool addLocation(std::string& block, std::string_view url)
    {
        // The limit applies to the percent-encoded text before XML escaping, so an "&" counts as
        // one character though it is written as "&amp;".
        const std::string encoded = percentEncodeLoc(url);
        if (encoded.size() > kMaxLocLength)
            return false;
        addElement(block, "     <loc>", escapeXml(encoded), "</loc>");
        return true;
    }

} // namespace

AdvancedRow defaultAdvancedRow(std::string url, std::string date)
{
    return { kOui, std::move(url), std::move(date), txttouslesmois, "0.5" };
}

std::string escapeXml(std::string_view value)
{
    std::string out;
    // Reserving the input size covers text with nothing to escape; each entity grows it further.
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '<':
            out += "&lt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The same test as addLocation, so a check made ahead agrees with what the writers leave out.
bool locTooLong(std::string_view url)
{
    return percentEncodeLoc(url).size() > kMaxLocLength;
}

std::string percentEncodeLoc(std::string_view url)
{
    // Brackets before the authority's end may be an IP literal's.
    const std::size_t hostEnd = authorityEnd(url);
    // fragment turns true at the first "#", after that byte has been judged, so "a#b#c" keeps the
    // first and gives "a#b%23c".
    bool fragment = false;
    return percentEncoded(url, [&](std::size_t i, unsigned char c) {
        // percentSequenceAt is negative when no valid %HH starts at i, so only a lone "%" becomes
        // "%25".
        const bool lonePercent = c == '%' && percentSequenceAt(url, i) < 0;
        // "[" and "]" belong to an IP-literal host only, and a URI has one fragment: the schema's
        // anyURI check refuses them anywhere else.
        const bool bracket = (c == '[' || c == ']') && i >= hostEnd;
        const bool secondHash = c == '#' && fragment;
        fragment = fragment || c == '#';
        return mustEncode(c) || lonePercent || bracket || secondHash;
    });
}

bool simpleBlock(std::string_view url, std::string& block)
{
    block.clear();
    addLine(block, "  <url>");
    if (!addLocation(block, url))
        return false;
    addLine(block, "  </url>");
    return true;
}

SitemapEntries simpleEntries(const LinkList& urls)
{
    SitemapEntries entries;
    entries.blocks.reserve(urls.size());
    // One block buffer is reused; each kept block is copied into the list.
    std::string block;
    for (const std::string_view url : urls) {
        if (simpleBlock(url, block))
            entries.blocks.push_back(block);
        else
            ++entries.tooLong;
    }
    return entries;
}

std::string urlsetDocument(const std::vector<std::string>& blocks, std::size_t first, std::size_t count)
{
    std::string doc;
    openDocument(doc);
    // There is no bounds check: first + count must not pass blocks.size().
    for (std::size_t i = first; i < first + count; ++i)
        doc += blocks[i];
    closeDocument(doc);
    return doc;
}

std::string frequencyKeyword(std::string_view name)
{
    // The names are read at each call: they follow the language in force.
    for (const ChangeFrequency& frequency : kChangeFrequencies) {
        if (frequency.keyword && *frequency.name == name)
            return frequency.keyword;
    }
    return {};
}

bool evolueBlock(const AdvancedRow& row, std::string& block)
{
    block.clear();
    addLine(block, "  <url>");
    if (!addLocation(block, row.url))
        return false;
    // An empty date writes no <lastmod>.
    if (!row.date.empty())
        addElement(block, "     <lastmod>", escapeXml(row.date), "</lastmod>");
    // Only a name of the language in force has a word; an empty element would break the document.
    if (const std::string word = frequencyKeyword(row.frequence); !word.empty())
        addElement(block, "     <changefreq>", word, "</changefreq>");
    if (row.priorite != txtnepaspreciser)
        addElement(block, "     <priority>", escapeXml(row.priorite), "</priority>");
    addLine(block, "  </url>");
    return true;
}

SitemapEntries evolueEntries(const std::vector<AdvancedRow>& rows)
{
    SitemapEntries entries;
    std::string block;
    for (const AdvancedRow& row : rows) {
        // Rows whose marker is not exactly kOui are skipped and not counted as too long.
        if (row.inclure != kOui)
            continue;
        if (evolueBlock(row, block))
            entries.blocks.push_back(block);
        else
            ++entries.tooLong;
    }
    return entries;
}

std::string completeXmlName(const std::string& name)
{
    // A compressed name keeps ".gz" last: the rule applies to what stands before it.
    if (isGzipName(name))
        return completeXmlName(name.substr(0, name.size() - kGzipSuffix.size())) + std::string(kGzipSuffix);
    // "map.gz" gives "map.xml.gz", "map.xml.gz" stays as it is, and "map.XML" gives "map.XML.xml",
    // since case counts.
    constexpr std::string_view suffix = ".xml";
    if (std::string_view(name).ends_with(suffix))
        return name;
    return name + std::string(suffix);
}

bool isGzipName(std::string_view name)
{
    return name.ends_with(kGzipSuffix);
}

} // namespace quillon
