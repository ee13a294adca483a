#include "sitemap/SitemapDocument.h"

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
        addLine(doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        addLine(doc, "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">");
    }

    void closeDocument(std::string& doc)
    {
        addLine(doc, "</urlset>");
    }

} // namespace

AdvancedRow defaultAdvancedRow(std::string url, std::string date)
{
    return { "OUI", std::move(url), std::move(date), txttouslesmois, "0.5" };
}

std::string escapeXml(std::string_view value)
{
    std::string out;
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

std::string documentSimple(const std::vector<std::string>& urls)
{
    std::string doc;
    openDocument(doc);
    for (const std::string& url : urls) {
        addLine(doc, "  <url>");
        addElement(doc, "     <loc>", escapeXml(url), "</loc>");
        addLine(doc, "  </url>");
    }
    closeDocument(doc);
    return doc;
}

std::string frequencyKeyword(std::string_view name)
{
    // Read at each call: the names follow the language in force.
    const std::array<const std::string*, 7> names = { &txttoujours, &txttouteslesheures, &txttouslesjours,
        &txttouteslessemaines, &txttouslesmois, &txttouslesans, &txtjamais };
    static constexpr std::array<const char*, 7> keywords
        = { "always", "hourly", "daily", "weekly", "monthly", "yearly", "never" };
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (*names[i] == name)
            return keywords[i];
    }
    return {};
}

std::string documentEvolue(const std::vector<AdvancedRow>& rows)
{
    std::string doc;
    openDocument(doc);
    for (const AdvancedRow& row : rows) {
        if (row.inclure != "OUI")
            continue;
        addLine(doc, "  <url>");
        addElement(doc, "     <loc>", escapeXml(row.url), "</loc>");
        if (!row.date.empty())
            addElement(doc, "     <lastmod>", escapeXml(row.date), "</lastmod>");
        if (row.frequence != txtnepaspreciser)
            addElement(doc, "     <changefreq>", frequencyKeyword(row.frequence), "</changefreq>");
        if (row.priorite != txtnepaspreciser)
            addElement(doc, "     <priority>", escapeXml(row.priorite), "</priority>");
        addLine(doc, "  </url>");
    }
    closeDocument(doc);
    return doc;
}

std::string completeXmlName(const std::string& name)
{
    // A compressed name keeps ".gz" last: the rule applies to what stands before it.
    if (isGzipName(name))
        return completeXmlName(name.substr(0, name.size() - kGzipSuffix.size())) + std::string(kGzipSuffix);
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
