/*
 * Builds simple sitemaps from URL lists and advanced ones from grid rows, then compares them byte
 * for byte: a fixed two-line head, one block per kept URL and a closing line, all ending in CRLF.
 * Each location is percent-encoded first and then XML-escaped, and addresses longer than
 * kMaxLocLength once encoded are left out and counted. Frequency names map to the protocol's
 * keywords by the language in force, so the advanced tests switch language and the fixture
 * restores French. The rule by which completeXmlName adds ".xml" comes last.
 */
#include "sitemap/SitemapDocument.h"

#include "texts/Textes.h"

#include "SchemaCheck.h"
#include "SitemapDocuments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::documentEvolue;
    using test::documentSimple;

    // The head is two CRLF lines and the tail one, so a document with no entry has three lines.
    const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
    const std::string kTail = "</urlset>\r\n";

    // The expected three-line block for a URL written with its location alone.
    std::string entry(const std::string& loc)
    {
        return "  <url>\r\n     <loc>" + loc + "</loc>\r\n  </url>\r\n";
    }

    // Counts only CRLF pairs, so a lone "\n" would not count as a line end.
    int lineCount(const std::string& doc)
    {
        int n = 0;
        for (std::size_t i = 0; i + 1 < doc.size(); ++i) {
            if (doc[i] == '\r' && doc[i + 1] == '\n')
                ++n;
        }
        return n;
    }

    // Two head lines, three lines for each of the three URLs and one tail line make 12. The URLs
    // keep the list's order, with no sorting.
    TEST(DocumentSimple, ThreeUrlsGiveTwelveLinesInListOrder)
    {
        const std::vector<std::string> urls
            = { "http://site.test/b.html", "http://site.test", "http://site.test/a.html" };
        const std::string doc = documentSimple(urls);
        EXPECT_EQ(doc,
            kHead + entry("http://site.test/b.html") + entry("http://site.test") + entry("http://site.test/a.html")
                + kTail);
        EXPECT_EQ(lineCount(doc), 12);
        // The document must not start with a UTF-8 byte order mark.
        EXPECT_NE(doc.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(doc.back(), '\n');
    }

    TEST(DocumentSimple, EmptyListGivesTheEnvelopeOnly)
    {
        EXPECT_EQ(documentSimple({}), kHead + kTail);
        EXPECT_EQ(lineCount(documentSimple({})), 3);
    }

    TEST(DocumentSimple, LocationsArePercentEncodedThenEscaped)
    {
        struct Case {
            std::string url;
            std::string written;
        };
        // Bytes a URI cannot hold used to be written as held, which made the whole document
        // not well-formed (a Latin-1 byte, a control byte) or invalid; they are now %HH, and only
        // "&" and "'" are left for the entity references.
        const std::vector<Case> cases = {
            { "http://s.test/a.php?x=1&y=2", "http://s.test/a.php?x=1&amp;y=2" },
            { "http://s.test/it's.html", "http://s.test/it&apos;s.html" },
            { "http://s.test/\"q\".html", "http://s.test/%22q%22.html" },
            { "http://s.test/<b>.html", "http://s.test/%3Cb%3E.html" },
            { "http://s.test/&amp;.html", "http://s.test/&amp;amp;.html" },
            { "http://s.test/caf\xE9.html", "http://s.test/caf%E9.html" },
            { "http://s.test/caf\xC3\xA9.html", "http://s.test/caf%C3%A9.html" },
            { "http://s.test/a b%20c.html", "http://s.test/a%20b%20c.html" },
            { "http://s.test/\x01\x1F\x7F.html", "http://s.test/%01%1F%7F.html" },
            { "http://s.test/100%.html", "http://s.test/100%25.html" },
        };
        // By the cases, `"`, `<` and `>` are percent-encoded before escaping, so only "&" and "'"
        // become entity references; an "&amp;" already in the URL is escaped again into
        // "&amp;amp;".
        for (const Case& c : cases)
            EXPECT_EQ(documentSimple({ c.url }), kHead + entry(c.written) + kTail) << c.url;
    }

    TEST(EscapeXml, TheFiveReservedCharacters)
    {
        // escapeXml touches only the five reserved characters; a non-ASCII byte and a "%" pass
        // through as they are.
        EXPECT_EQ(escapeXml("a&b'c\"d<e>f"), "a&amp;b&apos;c&quot;d&lt;e&gt;f");
        EXPECT_EQ(escapeXml("caf\xE9 %zz"), "caf\xE9 %zz");
    }

    TEST(PercentEncodeLoc, BytesAURICannotHold)
    {
        struct Case {
            std::string url;
            std::string encoded;
        };
        // URI delimiters and unreserved characters pass; control bytes, space, non-ASCII bytes and
        // `"<>\^`{|}` become %HH with upper-case hex. A "%" followed by two hex digits is kept,
        // and any other "%" becomes %25.
        const std::vector<Case> cases = {
            { "http://s.test/a.html?x=1&y=2#f", "http://s.test/a.html?x=1&y=2#f" },
            { "http://s.test/~user/!$'()*+,;=:@", "http://s.test/~user/!$'()*+,;=:@" },
            // Brackets stay in an IP-literal host only, and a second "#" is data: the schema's anyURI
            // check refuses them elsewhere (brackets in a path used to be written as they were).
            { "http://[::1]:8080/[a]?x=[1]#[f]", "http://[::1]:8080/%5Ba%5D?x=%5B1%5D#%5Bf%5D" },
            { "http://s.test/a#b#c#", "http://s.test/a#b%23c%23" },
            { "[a]#b#c", "%5Ba%5D#b%23c" },
            { std::string("a\0b", 3), "a%00b" },
            { "\t\n\r ", "%09%0A%0D%20" },
            { "\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D" },
            { "\x7F\x80\xFF", "%7F%80%FF" },
            { "\xC3\xA9", "%C3%A9" },
            // Percent sequences stay as written, in either case; a lone "%" does not.
            { "%20%2f%C3%a9", "%20%2f%C3%a9" },
            { "%", "%25" },
            { "%2", "%252" },
            { "%zz", "%25zz" },
            { "a%2g", "a%252g" },
            { "%%41", "%25%41" },
            { "", "" },
        };
        // An empty input gives an empty output.
        for (const Case& c : cases)
            EXPECT_EQ(percentEncodeLoc(c.url), c.encoded) << c.url;
    }

    TEST(DocumentSimple, AddressesOverTheProtocolsLengthAreLeftOutAndCounted)
    {
        const std::string prefix = "http://s.test/";
        // `longest` is exactly kMaxLocLength bytes and kept, `tooLong` is one byte more and
        // dropped, and `grows` reaches the limit only once its two non-ASCII bytes are encoded, so
        // it is dropped too.
        const std::string longest = prefix + std::string(kMaxLocLength - prefix.size(), 'a');
        const std::string tooLong = longest + "b";
        // 2,048 bytes as held, 2,052 once "é" is encoded.
        const std::string grows = prefix + std::string(kMaxLocLength - prefix.size() - 2, 'a') + "\xC3\xA9";
        // simpleEntries gives the kept blocks in input order and the count of dropped addresses;
        // documentSimple writes the same kept blocks between head and tail.
        const SitemapEntries entries = simpleEntries({ longest, tooLong, "http://s.test/a.html", grows });
        EXPECT_EQ(entries.tooLong, 2u);
        ASSERT_EQ(entries.blocks.size(), 2u);
        EXPECT_EQ(entries.blocks[0], entry(longest));
        EXPECT_EQ(entries.blocks[1], entry("http://s.test/a.html"));
        EXPECT_EQ(documentSimple({ longest, tooLong }), kHead + entry(longest) + kTail);
    }

    // Some tests switch to English, so French is loaded before and after each one and the txt
    // texts never carry over from a test.
    class DocumentEvolue : public ::testing::Test {
    protected:
        void SetUp() override { chargefrancais(); }
        void TearDown() override { chargefrancais(); }
    };

    TEST_F(DocumentEvolue, RowCases)
    {
        chargefrancais();
        struct Case {
            const char* what;
            AdvancedRow row;
            std::string lines;
        };
        // Copied after French is loaded, so the cases are built with the French text.
        const std::string dns = txtnepaspreciser;
        // Row fields are the include marker, location, date, frequency name and priority. Only the
        // exact "OUI" writes a block; an empty date leaves out lastmod, txtnepaspreciser leaves
        // out changefreq or priority, and a priority is written as given.
        const std::vector<Case> cases = {
            { "as loaded", { "OUI", "http://s.test/a.html", "2020-05-04", txttouslesmois, "0.5" },
                "  <url>\r\n     <loc>http://s.test/a.html</loc>\r\n     <lastmod>2020-05-04</lastmod>\r\n"
                "     <changefreq>monthly</changefreq>\r\n     <priority>0.5</priority>\r\n  </url>\r\n" },
            { "empty date", { "OUI", "http://s.test/a.html", "", txttouslesmois, "0.5" },
                "  <url>\r\n     <loc>http://s.test/a.html</loc>\r\n"
                "     <changefreq>monthly</changefreq>\r\n     <priority>0.5</priority>\r\n  </url>\r\n" },
            { "do not specify in both", { "OUI", "http://s.test/a.html", "2020-05-04", dns, dns },
                "  <url>\r\n     <loc>http://s.test/a.html</loc>\r\n     <lastmod>2020-05-04</lastmod>\r\n  "
                "</url>\r\n" },
            { "bare entry", { "OUI", "http://s.test/a&b.html", "", dns, dns },
                "  <url>\r\n     <loc>http://s.test/a&amp;b.html</loc>\r\n  </url>\r\n" },
            { "unticked", { "NON", "http://s.test/a.html", "2020-05-04", txttouslesmois, "0.5" }, "" },
            { "marker other than OUI", { "oui", "http://s.test/a.html", "", dns, dns }, "" },
            { "priority 1.0", { "OUI", "http://s.test/a.html", "", dns, "1.0" },
                "  <url>\r\n     <loc>http://s.test/a.html</loc>\r\n     <priority>1.0</priority>\r\n  </url>\r\n" },
            { "priority 0.0", { "OUI", "http://s.test/a.html", "", dns, "0.0" },
                "  <url>\r\n     <loc>http://s.test/a.html</loc>\r\n     <priority>0.0</priority>\r\n  </url>\r\n" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(documentEvolue({ c.row }), kHead + c.lines + kTail) << c.what;
    }

    TEST_F(DocumentEvolue, OnlyIncludedRowsCountAsTooLong)
    {
        // The prefix pushes this address past kMaxLocLength even before any encoding.
        const std::string tooLong = "http://s.test/" + std::string(kMaxLocLength, 'a');
        const std::vector<AdvancedRow> rows
            = { { "OUI", tooLong, "2020-05-04", txttouslesmois, "0.5" }, { "NON", tooLong, "", txttouslesmois, "0.5" },
                  { "OUI", "http://s.test/caf\xE9.html", "", txtnepaspreciser, txtnepaspreciser } };
        // Only the ticked overlong row is counted; the unticked one is skipped before its length
        // is checked. The last row shows locations are percent-encoded in the advanced form too.
        const SitemapEntries entries = evolueEntries(rows);
        EXPECT_EQ(entries.tooLong, 1u);
        EXPECT_EQ(documentEvolue(rows), kHead + entry("http://s.test/caf%E9.html") + kTail);
    }

    TEST_F(DocumentEvolue, AllUntickedOrEmptyGivesThreeLines)
    {
        // An empty grid and a grid where every row is unticked both give only the envelope.
        EXPECT_EQ(documentEvolue({}), kHead + kTail);
        const std::vector<AdvancedRow> rows = { { "NON", "http://s.test/a.html", "", txttouslesmois, "0.5" },
            { "NON", "http://s.test/b.html", "2020-01-01", txtjamais, "0.1" } };
        EXPECT_EQ(documentEvolue(rows), kHead + kTail);
        EXPECT_EQ(lineCount(documentEvolue(rows)), 3);
    }

    TEST_F(DocumentEvolue, RowsKeepGridOrder)
    {
        const std::vector<AdvancedRow> rows
            = { { "OUI", "http://s.test/z.html", "", txtnepaspreciser, txtnepaspreciser },
                  { "NON", "http://s.test/m.html", "", txtnepaspreciser, txtnepaspreciser },
                  { "OUI", "http://s.test/a.html", "", txtnepaspreciser, txtnepaspreciser } };
        // Unticked rows are skipped without changing the order of the rest.
        EXPECT_EQ(documentEvolue(rows), kHead + entry("http://s.test/z.html") + entry("http://s.test/a.html") + kTail);
    }

    TEST_F(DocumentEvolue, FrequencyKeywordsInBothLanguages)
    {
        const std::vector<std::string> keywords
            = { "always", "hourly", "daily", "weekly", "monthly", "yearly", "never" };
        for (const bool english : { false, true }) {
            if (english)
                chargeanglais();
            else
                chargefrancais();
            // Built inside the loop, after the language is loaded, so it holds that language's
            // names; frequencyKeyword must map each to its keyword and txtnepaspreciser to "".
            const std::vector<std::string> names = { txttoujours, txttouteslesheures, txttouslesjours,
                txttouteslessemaines, txttouslesmois, txttouslesans, txtjamais };
            for (std::size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(frequencyKeyword(names[i]), keywords[i]) << names[i];
            EXPECT_EQ(frequencyKeyword(txtnepaspreciser), "");
        }
    }

    TEST_F(DocumentEvolue, NeverInFrenchAndEnglishWriteTheSameFile)
    {
        chargefrancais();
        ASSERT_EQ(txtjamais, "Jamais");
        // Each file is written with the name for "never" in the language then in force, so both
        // give the same changefreq.
        const std::string french = documentEvolue({ { "OUI", "http://s.test/a.html", "2020-05-04", "Jamais", "0.5" } });
        chargeanglais();
        ASSERT_EQ(txtjamais, "Never");
        const std::string english = documentEvolue({ { "OUI", "http://s.test/a.html", "2020-05-04", "Never", "0.5" } });
        EXPECT_EQ(french, english);
        EXPECT_NE(french.find("     <changefreq>never</changefreq>\r\n"), std::string::npos);
        // Names are compared exactly with the language in force: the French name means nothing in
        // English, and a row that holds it writes no frequency rather than an empty one.
        EXPECT_EQ(frequencyKeyword("Jamais"), "");
        EXPECT_EQ(frequencyKeyword("never"), "");
        // A stale French name writes no changefreq element, and the document still passes the
        // sitemap schema, since schemaErrors returns "" when it finds none.
        const std::string stale = documentEvolue({ { "OUI", "http://s.test/a.html", "2020-05-04", "Jamais", "0.5" } });
        EXPECT_EQ(stale.find("changefreq"), std::string::npos);
        EXPECT_EQ(test::schemaErrors(stale, test::sitemapSchema()), "");
    }

    TEST_F(DocumentEvolue, DoNotSpecifyFollowsTheLanguage)
    {
        chargeanglais();
        // "Do not specify" in English leaves out both frequency and priority, as txtnepaspreciser
        // does in French.
        const std::string doc
            = documentEvolue({ { "OUI", "http://s.test/a.html", "", "Do not specify", "Do not specify" } });
        EXPECT_EQ(doc, kHead + entry("http://s.test/a.html") + kTail);
    }

    TEST(CompleteXmlName, OnlyAnExactLowerCaseEndingCounts)
    {
        struct Case {
            std::string name;
            std::string completed;
        };
        // ".xml" is appended unless the name already ends in a lower-case ".xml". A trailing
        // lower-case ".gz" is set aside first and put back last: "sitemap.gz" becomes "sitemap"
        // plus ".xml" plus ".gz". Only the end of the whole string counts, so directory names and
        // trailing spaces are treated like any other character.
        const std::vector<Case> cases = {
            { "ab.xml", "ab.xml" },
            { "sitemap.xml", "sitemap.xml" },
            { ".xml", ".xml" },
            { "map.XML", "map.XML.xml" },
            { "map.Xml", "map.Xml.xml" },
            { "a.xm", "a.xm.xml" },
            { "x", "x.xml" },
            { "xml", "xml.xml" },
            { "", ".xml" },
            { "sitemap", "sitemap.xml" },
            { "map.xml ", "map.xml .xml" },
            { "/tmp/dir.xml/map", "/tmp/dir.xml/map.xml" },
            // Compressed names: ".gz" stays last and the rule applies to what precedes it.
            { "sitemap.xml.gz", "sitemap.xml.gz" },
            { "sitemap.gz", "sitemap.xml.gz" },
            { "map.XML.gz", "map.XML.xml.gz" },
            { ".gz", ".xml.gz" },
            { "map.GZ", "map.GZ.xml" },
            { "map.gz.xml", "map.gz.xml" },
            { "map.xml.gz.", "map.xml.gz..xml" },
        };
        // The name is quoted in the message so that empty names and trailing spaces show.
        for (const Case& c : cases)
            EXPECT_EQ(completeXmlName(c.name), c.completed) << '"' << c.name << '"';
    }

} // namespace
} // namespace quillon
