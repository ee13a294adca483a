#pragma once

// Sitemap 0.9 documents: CR LF lines, no byte-order mark, URL bytes written as held.

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// One row of the advanced editor: include marker ("OUI" includes), URL, date, frequency name
// and priority text, as the grid shows them.
struct AdvancedRow {
    std::string inclure;
    std::string url;
    std::string date;
    std::string frequence;
    std::string priorite;
};

// A row as the editor first shows it: included, its stored date, monthly (in the language in force), 0.5.
AdvancedRow defaultAdvancedRow(std::string url, std::string date);

// The five XML-reserved characters as entity references, every other byte unchanged.
std::string escapeXml(std::string_view value);

// The simple sitemap: one entry per text of `urls`, in list order.
std::string documentSimple(const std::vector<std::string>& urls);

// The advanced sitemap of the included rows, with the frequency names and the do-not-specify
// text of the language in force.
std::string documentEvolue(const std::vector<AdvancedRow>& rows);

// The keyword for a frequency name of the language in force ("always" ... "never"), or the
// empty text for any other name.
std::string frequencyKeyword(std::string_view name);

// A sitemap file whose name ends in exactly this is written gzip-compressed.
inline constexpr std::string_view kGzipSuffix = ".gz";

// The ".xml" rule: `name` unchanged when its last four bytes are exactly ".xml", else `name` + ".xml";
// a name ending in ".gz" has the rule applied to what precedes ".gz" ("map.gz" gives "map.xml.gz").
std::string completeXmlName(const std::string& name);
// Whether `name` ends in exactly ".gz" (letter case counts, as for ".xml").
bool isGzipName(std::string_view name);

} // namespace quillon
