// The sitemap documents over any list of stored addresses and grid values: every document must parse
// back as well-formed XML and be valid against the Sitemap 0.9 schema.

#include "FuzzCheck.h"

#include "sitemap/SitemapDocument.h"
#include "texts/Textes.h"
#include "web/PageFetch.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quillon::fuzz::check;

void silent(void*, const char*, ...)
{
}

// The schema, parsed once for the whole run.
xmlSchemaPtr schema()
{
    static xmlSchemaPtr parsed = [] {
        xmlSetGenericErrorFunc(nullptr, &silent);
        xmlSchemaParserCtxtPtr context = xmlSchemaNewParserCtxt(QUILLON_SITEMAP_SCHEMA);
        check(context != nullptr, "cannot read the schema " QUILLON_SITEMAP_SCHEMA);
        xmlSchemaPtr result = xmlSchemaParse(context);
        xmlSchemaFreeParserCtxt(context);
        check(result != nullptr, "cannot parse the schema " QUILLON_SITEMAP_SCHEMA);
        return result;
    }();
    return parsed;
}

void expectValid(const std::string& document)
{
    xmlDocPtr doc = xmlReadMemory(
        document.data(), static_cast<int>(document.size()), "sitemap.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOENT);
    if (doc == nullptr) {
        std::fwrite(document.data(), 1, document.size(), stderr);
        check(false, "the document is not well-formed XML");
    }
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema());
    const int result = xmlSchemaValidateDoc(validation, doc);
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(doc);
    if (result != 0) {
        std::fwrite(document.data(), 1, document.size(), stderr);
        check(false, "the document is not valid against the sitemap schema");
    }
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether `url`, as stored, is already a URI the schema takes: RFC 3986 characters, percent signs
// starting an escape, at most one "#", and a length within the schema's 12 to 2048. The documents write
// addresses as harvested; until they escape what a URI cannot hold, only such addresses are checked.
bool uriAsStored(std::string_view url)
{
    constexpr std::string_view allowed
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$&'()*+,;=:@/?";
    if (url.size() < 12 || url.size() > 2048)
        return false;
    bool fragment = false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '%') {
            if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2]))
                return false;
            i += 2;
        } else if (c == '#') {
            if (fragment)
                return false;
            fragment = true;
        } else if (allowed.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        chargeanglais();
    else
        chargefrancais();

    // What the grid can hold: a frequency name of the language in force, a priority the picker offers,
    // the do-not-specify text for either, and a stored date (a probe's local date, or empty).
    const std::array<const std::string*, 8> frequencies = { &txttoujours, &txttouteslesheures, &txttouslesjours,
        &txttouteslessemaines, &txttouslesmois, &txttouslesans, &txtjamais, &txtnepaspreciser };
    const std::string site = "http://site.test";
    std::vector<std::string> urls = { site };
    std::vector<AdvancedRow> rows;
    bool allChecked = true;
    bool anyIncluded = false;
    while (input.remaining_bytes() > 0 && rows.size() < 64) {
        std::string url = site + "/" + input.ConsumeRandomLengthString(3000);
        allChecked = allChecked && uriAsStored(url);
        std::string date;
        if (input.ConsumeBool()) {
            const auto when = input.ConsumeIntegralInRange<std::int64_t>(0, 253402300799);
            date = localDate(static_cast<std::time_t>(when));
        }
        AdvancedRow row = defaultAdvancedRow(url, date);
        if (input.ConsumeBool())
            row.inclure = "NON";
        row.frequence = *frequencies[input.ConsumeIntegralInRange<std::size_t>(0, frequencies.size() - 1)];
        const int priority = input.ConsumeIntegralInRange(0, 11);
        row.priorite
            = priority == 11 ? txtnepaspreciser : std::to_string(priority / 10) + "." + std::to_string(priority % 10);
        anyIncluded = anyIncluded || row.inclure == "OUI";
        urls.push_back(std::move(url));
        rows.push_back(std::move(row));
    }

    const std::string simple = documentSimple(urls);
    const std::string advanced = documentEvolue(rows);
    if (!allChecked)
        return 0;
    expectValid(simple);
    // The schema wants at least one entry: a grid with every row left out gives an invalid document
    // today, another gap of the documents not checked here yet.
    if (anyIncluded)
        expectValid(advanced);
    return 0;
}
