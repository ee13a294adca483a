/*
 * Validates an XML document against an XML schema file with libxml2 and collects every message
 * libxml2 prints into one string, empty when the document passes. The capture of messages is set
 * up before anything else, so that reading the schema, parsing the document and validating it all
 * report into the same text.
 */
#include "SchemaCheck.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace quillon::test {

namespace {

    // One overload per libxml2 type, so that Owned<T> frees each object with its matching free
    // call on every return path.
    struct Deleter {
        void operator()(xmlSchemaParserCtxt* p) const { xmlSchemaFreeParserCtxt(p); }
        void operator()(xmlSchema* p) const { xmlSchemaFree(p); }
        void operator()(xmlSchemaValidCtxt* p) const { xmlSchemaFreeValidCtxt(p); }
        void operator()(xmlDoc* p) const { xmlFreeDoc(p); }
    };
    template <typename T> using Owned = std::unique_ptr<T, Deleter>;

    void collect(void* sink, const char* format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        // A message longer than the 1023 characters the buffer holds is cut short rather than
        // rejected.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        *static_cast<std::string*>(sink) += buffer;
    }

    // libxml2 reports through a global handler; it points at `sink` for the life of a check.
    class ErrorCapture {
    public:
        explicit ErrorCapture(std::string& sink) { xmlSetGenericErrorFunc(&sink, &collect); }
        ~ErrorCapture() { xmlSetGenericErrorFunc(nullptr, nullptr); }
        ErrorCapture(const ErrorCapture&) = delete;
        ErrorCapture& operator=(const ErrorCapture&) = delete;
    };

} // namespace

std::string sitemapSchema()
{
    // Returns whatever text the build defines QUILLON_SITEMAP_XSD as; schemaErrors takes it as the
    // schema's file name.
    return QUILLON_SITEMAP_XSD;
}

std::string sitemapIndexSchema()
{
    return QUILLON_SITEMAP_INDEX_XSD;
}

std::string schemaErrors(const std::string& document, const std::string& schema)
{
    std::string errors;
    ErrorCapture capture(errors);
    Owned<xmlSchemaParserCtxt> parser(xmlSchemaNewParserCtxt(schema.c_str()));
    Owned<xmlSchema> parsed(parser ? xmlSchemaParse(parser.get()) : nullptr);
    if (!parsed)
        return "cannot read the schema " + schema + ": " + errors;
    Owned<xmlDoc> doc(xmlReadMemory(
        document.data(), static_cast<int>(document.size()), "sitemap.xml", nullptr, XML_PARSE_NONET | XML_PARSE_HUGE));
    if (!doc)
        return "not well-formed: " + errors;
    Owned<xmlSchemaValidCtxt> validator(xmlSchemaNewValidCtxt(parsed.get()));
    xmlSchemaSetValidErrors(validator.get(), &collect, &collect, &errors);
    // A validation that fails without printing anything still gives a non-empty result, so a
    // failure is never mistaken for a pass.
    if (xmlSchemaValidateDoc(validator.get(), doc.get()) != 0 && errors.empty())
        errors = "not valid";
    return errors;
}

} // namespace quillon::test
