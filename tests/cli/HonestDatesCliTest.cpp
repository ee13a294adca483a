// quillon-cli's --dates against a site on loopback: the dates each rule writes, the dates file beside
// the store, and the notice when most dates are the scan's own day.

#include "CliRunner.h"
#include "CrawlTestSupport.h"
#include "SchemaCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::CliRun;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;
    using test::readFile;
    using test::runCli;
    using test::TempDir;
    using test::withHeaders;

    // A Last-Modified for pages with a believable old server date. Under honest dates b.html gets
    // 2020-05-04T10:00:00+00:00, and under the server rule it gets 2020-05-04.
    constexpr const char* kMay2020 = "Mon, 04 May 2020 10:00:00 GMT";

    // Builds one <url> entry in the exact form the CLI writes, with CRLF line ends and a fixed
    // changefreq and priority, so whole documents can be compared byte for byte. An empty date
    // leaves out <lastmod>.
    std::string entry(const std::string& loc, const std::string& date)
    {
        std::string e = "  <url>\r\n     <loc>" + loc + "</loc>\r\n";
        if (!date.empty())
            e += "     <lastmod>" + date + "</lastmod>\r\n";
        return e + "     <changefreq>monthly</changefreq>\r\n     <priority>0.5</priority>\r\n  </url>\r\n";
    }

    // Wraps the entries in the XML declaration and a urlset with the sitemaps namespace, each line
    // ending in CRLF.
    std::string urlset(const std::string& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n"
            + entries + "</urlset>\r\n";
    }

    TEST(HonestDatesCli, writesOnlyTheDatesTheSiteStates)
    {
        // The JSON-LD date is in +01:00, so it is expected as 2026-01-02T02:04:05+00:00, one hour
        // earlier in UTC.
        const std::string jsonLd = "<script type=\"application/ld+json\">{\"@graph\":[{\"@type\":\"WebPage\","
                                   "\"dateModified\":\"2026-01-02T03:04:05+01:00\"}]}</script>";
        // c has no date. d's Last-Modified is one second before its Date header. e's date lies in
        // 2100. f's date comes only from a time element. For honest dates, only a, b and f get a
        // lastmod.
        FixtureSite site({
            { "/", { linksPage({ "a.html", "b.html", "c.html", "d.html", "e.html", "f.html" }) } },
            // The page's own date beats its Last-Modified.
            { "/a.html", { "<html><head>" + jsonLd + "</head><body>A</body></html>", kMay2020 } },
            { "/b.html", { "<p>B</p>", kMay2020 } },
            { "/c.html", { "<p>C</p>" } },
            // Built on request: its Last-Modified is its Date.
            { "/d.html",
                withHeaders(
                    { "<p>D</p>", "Thu, 17 Dec 2026 10:04:00 GMT" }, { { "Date", "Thu, 17 Dec 2026 10:04:01 GMT" } }) },
            { "/e.html", { "<p>E</p>", "Fri, 01 Jan 2100 00:00:00 GMT" } },
            { "/f.html", { "<time itemprop=\"dateModified\" datetime=\"2025-11-30\">x</time>" } },
        });
        const std::string h = site.url();
        TempDir dir;
        const CliRun run
            = runCli({ "--dates", "honest", "--advanced", "a.xml", "--store", "s.s3db", "--quiet", h }, dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // With --quiet, a successful honest run writes nothing to stderr.
        EXPECT_EQ(run.err, "");
        const std::string document = readFile(dir.file("a.xml"));
        EXPECT_EQ(document,
            urlset(entry(h + "/a.html", "2026-01-02T02:04:05+00:00") + entry(h + "/b.html", "2020-05-04T10:00:00+00:00")
                + entry(h + "/c.html", "") + entry(h + "/d.html", "") + entry(h + "/e.html", "")
                + entry(h + "/f.html", "2025-11-30")));
        EXPECT_EQ(test::schemaErrors(document, test::sitemapSchema()), "");
        // The store keeps the date of old; the honest ones and their source are beside it.
        EXPECT_EQ(readFile(dir.file("s.s3db.dates")),
            "url,date,source\r\n" + h + "/a.html,2026-01-02T02:04:05+00:00,page\r\n" + h
                + "/b.html,2020-05-04T10:00:00+00:00,server\r\n" + h + "/c.html,,none\r\n" + h + "/d.html,,none\r\n" + h
                + "/e.html,,none\r\n" + h + "/f.html,2025-11-30,page\r\n");

        // The default rule writes the server's dates as before, and keeps no dates file.
        const CliRun server = runCli({ "--dates=server", "--advanced", "b.xml", "--quiet", h }, dir.path());
        // The server rule writes day-only dates and keeps the 2100 date that the honest rule left
        // out.
        ASSERT_EQ(server.exitCode, 0) << server.err;
        const std::string plain = readFile(dir.file("b.xml"));
        EXPECT_NE(plain.find("<lastmod>2020-05-04</lastmod>"), std::string::npos);
        EXPECT_NE(plain.find("<lastmod>2100-01-01</lastmod>"), std::string::npos);
        // Without --store, the default store name gets no dates file beside it.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "quillon.s3db.dates"));

        // "page" is one of the dates file's source labels, not a rule, so it is refused as a usage
        // error with exit 2.
        const CliRun wrong = runCli({ "--dates", "page", h }, dir.path());
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_NE(wrong.err.find("--dates needs server or honest, not \"page\""), std::string::npos) << wrong.err;
    }

    // The date written for `loc` in `document`, empty when it has none.
    std::string lastmodOf(const std::string& document, const std::string& loc)
    {
        // end bounds the search to this entry's <url> block, so a lastmod belonging to a later
        // entry is never taken.
        const std::size_t at = document.find("<loc>" + loc + "</loc>");
        const std::size_t end = document.find("</url>", at);
        const std::size_t date = document.find("<lastmod>", at);
        if (at == std::string::npos || date == std::string::npos || date > end)
            return {};
        // 9 is the length of "<lastmod>"; the text up to "</lastmod>" is returned.
        return document.substr(date + 9, document.find("</lastmod>", date) - date - 9);
    }

    TEST(HonestDatesCli, withAProjectDatesAPageByItsLastContentChange)
    {
        FixtureSite site({});
        // The footer holds a visit counter that changes while the main text stays the same, and
        // the ETag stays "p1" until the text changes.
        FixturePage plain("<main>first text</main><footer>visits: 1</footer>");
        plain.etag = "\"p1\"";
        site.setPage("/", { linksPage({ "a.html", "b.html" }) });
        site.setPage("/a.html", plain);
        site.setPage("/b.html", { "<p>B</p>", kMay2020 });
        const std::string h = site.url();
        TempDir dir;
        // Every run uses the same project file, so each scan is compared with what the earlier
        // ones saved. Each document is checked against the schema and returned.
        const auto run = [&](const std::string& document) {
            const CliRun cli
                = runCli({ "--dates", "honest", "--project", "p.quillon", "--advanced", document, "--quiet", h + "/" },
                    dir.path());
            EXPECT_EQ(cli.exitCode, 0) << cli.err;
            const std::string written = readFile(dir.file(document));
            EXPECT_EQ(test::schemaErrors(written, test::sitemapSchema()), "");
            return written;
        };
        const std::string first = run("one.xml");
        const std::string changed = lastmodOf(first, h + "/a.html");
        // A time with its zone, the root's too; the server's believable date as it is.
        EXPECT_EQ(changed.size(), 25u) << first;
        EXPECT_TRUE(changed.ends_with("+00:00")) << changed;
        // The root has no date of its own and gets the same stamp as a.html, both first seen in
        // this scan.
        EXPECT_EQ(lastmodOf(first, h), changed);
        EXPECT_EQ(lastmodOf(first, h + "/b.html"), "2020-05-04T10:00:00+00:00");
        // Later, unchanged but for its footer: the same document.
        ::usleep(1100 * 1000);
        // Only the footer changes and the ETag stays the same, so the whole document must come out
        // unchanged.
        plain.body = "<main>first text</main><footer>visits: 2</footer>";
        site.setPage("/a.html", plain);
        EXPECT_EQ(run("two.xml"), first);
        // Its text changed: dated by this scan.
        plain.body = "<main>second text</main><footer>visits: 3</footer>";
        plain.etag = "\"p2\"";
        site.setPage("/a.html", plain);
        const std::string third = run("three.xml");
        // Stamps of equal length in the same zone sort as text in time order, so a later scan
        // compares greater.
        EXPECT_GT(lastmodOf(third, h + "/a.html"), changed) << third;
        EXPECT_EQ(lastmodOf(third, h), changed);
        EXPECT_EQ(lastmodOf(third, h + "/b.html"), "2020-05-04T10:00:00+00:00");
    }

    TEST(HonestDatesCli, saysOnceWhenMostDatesAreToday)
    {
        // The English notice follows its count after a space, while the French text begins with
        // its own space, so "17" + french reads "17 dates sur 20…".
        const std::string notice = "of 20 dates are today's date: search engines may ignore them (try trustworthy "
                                   "dates).\n";
        const std::string french = " dates sur 20 sont celle d'aujourd'hui : les moteurs de recherche risquent de "
                                   "les ignorer (essayez les dates fiables).\n";
        struct Case {
            int undated; // pages without Last-Modified, dated today
            int dated; // pages with an old Last-Modified
            Texts args;
            const char* lang;
            std::string said; // "" when nothing is
        };
        // 17 of 20 is 85 %, which is above 80 %, so it is said. 16 of 20 is exactly 80 % and stays
        // silent. 19 pages stay silent where 20 are enough.
        const std::vector<Case> cases = {
            { 20, 0, {}, "LANG=en_US.UTF-8", "20 " + notice },
            { 17, 3, {}, "LANG=en_US.UTF-8", "17 " + notice },
            { 17, 3, {}, "LANG=fr_FR.UTF-8", "17" + french },
            // 80 % is not more than 80 %.
            { 16, 4, {}, "LANG=en_US.UTF-8", "" },
            // Too few pages to tell.
            { 19, 0, {}, "LANG=en_US.UTF-8", "" },
            { 20, 0, { "--quiet" }, "LANG=en_US.UTF-8", "" },
            // Honest dates write none of today's.
            { 20, 0, { "--dates", "honest" }, "LANG=en_US.UTF-8", "" },
        };
        for (const Case& c : cases) {
            std::map<std::string, FixturePage> pages;
            std::vector<std::string> links;
            // The first `undated` pages have no Last-Modified; the rest carry kMay2020.
            for (int i = 0; i < c.undated + c.dated; ++i) {
                const std::string name = "p" + std::to_string(i) + ".html";
                links.push_back(name);
                pages["/" + name] = i < c.undated ? FixturePage { "<p>x</p>" } : FixturePage { "<p>x</p>", kMay2020 };
            }
            pages["/"] = { linksPage(links) };
            FixtureSite site(std::move(pages));
            TempDir dir;
            Texts args = c.args;
            // The case's options come first, then the document and the root URL.
            args.insert(args.end(), { "--advanced", "a.xml", site.url() });
            const CliRun run = runCli(args, dir.path(), { c.lang });
            SCOPED_TRACE(testing::Message() << c.undated << " + " << c.dated << " " << c.lang);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            // When nothing should be said, the English tail is searched for anyway so that a
            // notice with any count is caught, and the French text is checked separately.
            const std::size_t at = run.err.find(c.said.empty() ? notice : c.said);
            if (c.said.empty()) {
                EXPECT_EQ(at, std::string::npos) << run.err;
                EXPECT_EQ(run.err.find(french), std::string::npos) << run.err;
            } else {
                EXPECT_NE(at, std::string::npos) << run.err;
                // A second search past the first match shows the notice appears once.
                EXPECT_EQ(run.err.find(c.said, at + 1), std::string::npos) << "said twice";
            }
        }
    }

} // namespace
} // namespace quillon
