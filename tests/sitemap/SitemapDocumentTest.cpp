#include "sitemap/SitemapDocument.h"

#include "texts/Textes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
    const std::string kTail = "</urlset>\r\n";

    std::string entry(const std::string& loc)
    {
        return "  <url>\r\n     <loc>" + loc + "</loc>\r\n  </url>\r\n";
    }

    int lineCount(const std::string& doc)
    {
        int n = 0;
        for (std::size_t i = 0; i + 1 < doc.size(); ++i) {
            if (doc[i] == '\r' && doc[i + 1] == '\n')
                ++n;
        }
        return n;
    }

    TEST(DocumentSimple, ThreeUrlsGiveTwelveLinesInListOrder)
    {
        const std::vector<std::string> urls
            = { "http://site.test/b.html", "http://site.test", "http://site.test/a.html" };
        const std::string doc = documentSimple(urls);
        EXPECT_EQ(doc,
            kHead + entry("http://site.test/b.html") + entry("http://site.test") + entry("http://site.test/a.html")
                + kTail);
        EXPECT_EQ(lineCount(doc), 12);
        EXPECT_NE(doc.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(doc.back(), '\n');
    }

    TEST(DocumentSimple, EmptyListGivesTheEnvelopeOnly)
    {
        EXPECT_EQ(documentSimple({}), kHead + kTail);
        EXPECT_EQ(lineCount(documentSimple({})), 3);
    }

    TEST(DocumentSimple, ValuesAreEscapedAndOtherBytesKept)
    {
        struct Case {
            std::string url;
            std::string written;
        };
        const std::vector<Case> cases = {
            { "http://s.test/a.php?x=1&y=2", "http://s.test/a.php?x=1&amp;y=2" },
            { "http://s.test/it's.html", "http://s.test/it&apos;s.html" },
            { "http://s.test/\"q\".html", "http://s.test/&quot;q&quot;.html" },
            { "http://s.test/<b>.html", "http://s.test/&lt;b&gt;.html" },
            { "http://s.test/&amp;.html", "http://s.test/&amp;amp;.html" },
            // A Latin-1 byte that is not valid UTF-8 and a UTF-8 letter both pass through unchanged.
            { "http://s.test/caf\xE9.html", "http://s.test/caf\xE9.html" },
            { "http://s.test/caf\xC3\xA9.html", "http://s.test/caf\xC3\xA9.html" },
            { "http://s.test/a b%20c.html", "http://s.test/a b%20c.html" },
        };
        for (const Case& c : cases) {
            EXPECT_EQ(escapeXml(c.url), c.written) << c.url;
            EXPECT_EQ(documentSimple({ c.url }), kHead + entry(c.written) + kTail) << c.url;
        }
    }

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
        const std::string dns = txtnepaspreciser;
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

    TEST_F(DocumentEvolue, AllUntickedOrEmptyGivesThreeLines)
    {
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
        const std::string french = documentEvolue({ { "OUI", "http://s.test/a.html", "2020-05-04", "Jamais", "0.5" } });
        chargeanglais();
        ASSERT_EQ(txtjamais, "Never");
        const std::string english = documentEvolue({ { "OUI", "http://s.test/a.html", "2020-05-04", "Never", "0.5" } });
        EXPECT_EQ(french, english);
        EXPECT_NE(french.find("     <changefreq>never</changefreq>\r\n"), std::string::npos);
        // Names are compared exactly with the language in force: the French name means nothing in English.
        EXPECT_EQ(frequencyKeyword("Jamais"), "");
        EXPECT_EQ(frequencyKeyword("never"), "");
    }

    TEST_F(DocumentEvolue, DoNotSpecifyFollowsTheLanguage)
    {
        chargeanglais();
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
        for (const Case& c : cases)
            EXPECT_EQ(completeXmlName(c.name), c.completed) << '"' << c.name << '"';
    }

} // namespace
} // namespace quillon
