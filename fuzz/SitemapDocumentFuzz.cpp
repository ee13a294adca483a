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
    while (input.remaining_bytes() > 0 && rows.size() < 64) {
        std::string url = site + "/" + input.ConsumeRandomLengthString(3000);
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
        urls.push_back(std::move(url));
        rows.push_back(std::move(row));
    }

    // Every address gives a valid document, whatever its bytes: it is encoded, or left out when too
    // long. Only two things are invalid by design and so not checked: an address under the schema's
    // 12 characters (none here, all begin with the site) and an advanced sitemap without an entry
    // (every row left out or too long), as the schema wants at least one.
    const SitemapEntries simple = simpleEntries(urls);
    expectValid(urlsetDocument(simple.blocks, 0, simple.blocks.size()));
    const SitemapEntries advanced = evolueEntries(rows);
    if (!advanced.blocks.empty())
        expectValid(urlsetDocument(advanced.blocks, 0, advanced.blocks.size()));
    return 0;
}
