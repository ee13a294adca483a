#pragma once

// Sitemap 0.9 documents: CR LF lines, no byte-order mark; each <loc> percent-encoded so that the
// document is well-formed UTF-8 whatever bytes the site sent.

#include "base/LinkList.h"
#include "texts/Textes.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The include markers of the advanced editor: exactly kOui includes a row; a toggle writes kNon.
inline constexpr const char* kOui = "OUI";
inline constexpr const char* kNon = "NON";

// One row of the advanced editor: include marker (kOui includes), URL, date, frequency name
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

// The protocol's limits: characters of one location, entries and bytes of one document.
inline constexpr std::size_t kMaxLocLength = 2048;
inline constexpr std::size_t kMaxEntriesPerDocument = 50000;
inline constexpr std::size_t kMaxBytesPerDocument = 52428800;

// The five XML-reserved characters as entity references, every other byte unchanged.
std::string escapeXml(std::string_view value);

// `url` with every byte a URI cannot hold written as %HH (upper-case hex): bytes 0x00-0x20,
// " < > \ ^ ` { | }, 0x7F and 0x80 up; a "%" not followed by two hex digits becomes "%25"; "[" and "]"
// past the host and every "#" after the first. Everything else, percent sequences included, stays as it is.
std::string percentEncodeLoc(std::string_view url);
// Whether `url` is left out of the sitemaps as longer than kMaxLocLength once encoded.
bool locTooLong(std::string_view url);

// The entry blocks of a document (each "  <url>" to "  </url>", CR LF lines), and how many
// addresses were left out for being longer than kMaxLocLength once encoded.
struct SitemapEntries {
    std::vector<std::string> blocks;
    std::size_t tooLong = 0;
};

// What a <urlset> document holds before its entries, and after them.
inline constexpr std::string_view kUrlsetHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                                "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
inline constexpr std::string_view kUrlsetTail = "</urlset>\r\n";

// The entry block of `url` in `block` (replaced); false, `block` then unspecified, when the encoded
// address is longer than kMaxLocLength.
bool simpleBlock(std::string_view url, std::string& block);
// The entry block of an included `row`, as simpleBlock does; the frequency names and the
// do-not-specify text of the language in force.
bool evolueBlock(const AdvancedRow& row, std::string& block);

// One entry per text of `urls`, in list order.
SitemapEntries simpleEntries(const LinkList& urls);
// One entry per included row, in grid order, with the frequency names and the do-not-specify
// text of the language in force.
SitemapEntries evolueEntries(const std::vector<AdvancedRow>& rows);

// A <urlset> document holding the `count` blocks from `first` on, in order.
std::string urlsetDocument(const std::vector<std::string>& blocks, std::size_t first, std::size_t count);

// The change frequencies in the picker's order: the protocol's word, which the documents write
// whatever the interface language, and the name the grid shows in the language in force. The last,
// do-not-specify, has no word: its rows write no <changefreq>. The one table the picker, the editor
// and the writer read.
struct ChangeFrequency {
    const char* keyword;
    const std::string* name;
};
inline constexpr std::array<ChangeFrequency, 8> kChangeFrequencies = { {
    { "always", &txttoujours },
    { "hourly", &txttouteslesheures },
    { "daily", &txttouslesjours },
    { "weekly", &txttouteslessemaines },
    { "monthly", &txttouslesmois },
    { "yearly", &txttouslesans },
    { "never", &txtjamais },
    { nullptr, &txtnepaspreciser },
} };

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
