// quillon-cli's --indexable and --left-out against a site on loopback, and the robots.txt line of
// the sitemaps written.

#include "CliRunner.h"
#include "CrawlTestSupport.h"
#include "SchemaCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::CliRun;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;
    using test::ofType;
    using test::readFile;
    using test::runCli;
    using test::TempDir;
    using test::withHeaders;

    // Builds the exact text expected of a simple sitemap: an XML declaration, a urlset in the
    // sitemaps.org namespace, and one url element per address in the order given. Every line ends
    // in CRLF. An empty list gives only the urlset's opening and closing lines.
    std::string simpleDocument(const std::vector<std::string>& locs)
    {
        std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
        for (const std::string& loc : locs)
            doc += "  <url>\r\n     <loc>" + loc + "</loc>\r\n  </url>\r\n";
        return doc + "</urlset>\r\n";
    }

    // Each linked page shows one way a page is kept or left out under --indexable. gone.html is
    // linked but never defined, so fetching it fails. m_dir is the working folder in which the CLI
    // runs and writes its files.
    class IndexableCli : public ::testing::Test {
    protected:
        // self.html's canonical resolves to itself once the dot segments and the fragment are
        // dropped, so it is kept. The X-Robots-Tag of agent.html names another agent, so it is
        // kept too. hdr.html's canonical arrives only in a Link header.
        IndexableCli()
            : m_site({
                { "/",
                    { linksPage({ "ok.html", "canon.html", "self.html", "hdr.html", "xrobots.html", "agent.html",
                        "refresh.html", "moved.html", "gone.html", "file.html" }) } },
                { "/ok.html", { "<p>ok</p>" } },
                // Its canonical target is met through it only.
                { "/canon.html", { "<link rel=\"canonical\" href=\"/main.html\"><a href=\"linked.html\">l</a>" } },
                { "/main.html", { "<p>main</p>" } },
                { "/linked.html", { "<p>linked</p>" } },
                { "/self.html", { "<link rel=\"canonical\" href=\"/x/../self.html#top\">" } },
                { "/hdr.html", withHeaders({ "<p>h</p>" }, { { "Link", "</ok.html>; rel=\"canonical\"" } }) },
                { "/xrobots.html", withHeaders({ "<p>x</p>" }, { { "X-Robots-Tag", "noindex" } }) },
                { "/agent.html", withHeaders({ "<p>a</p>" }, { { "X-Robots-Tag", "otherbot: noindex" } }) },
                { "/refresh.html", { "<meta http-equiv=\"refresh\" content=\"0; url=/fresh.html\">" } },
                { "/fresh.html", { "<p>fresh</p>" } },
                { "/moved.html", FixturePage::redirectTo("/target.html") },
                { "/target.html", { "<p>target</p>" } },
                { "/file.html", ofType({ "%PDF" }, "application/pdf") },
            })
        {
        }

        FixtureSite m_site;
        TempDir m_dir;
    };

    // The site yields eight listed pages and seven left out, and the test checks both the sitemaps
    // and the reasons given for the seven.
    TEST_F(IndexableCli, listsOnlyIndexablePagesAndSaysWhyTheOthersAreLeftOut)
    {
        // The base carries no trailing slash, so the root appears as h itself and every other page
        // as h followed by its path.
        const std::string h = m_site.url();
        // LANG is set so that the stderr lines compared below are in English.
        const CliRun run
            = runCli({ "--indexable", "--left-out", "out.csv", "--simple", "s.xml", "--advanced", "a.xml", h },
                m_dir.path(), { "LANG=en_US.UTF-8" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string simple = readFile(m_dir.file("s.xml"));
        // The expected addresses are in byte order and include main.html and linked.html, which
        // are reached only through canon.html. fresh.html and target.html are reached only through
        // a refresh and a redirect.
        EXPECT_EQ(simple,
            simpleDocument({ h, h + "/agent.html", h + "/fresh.html", h + "/linked.html", h + "/main.html",
                h + "/ok.html", h + "/self.html", h + "/target.html" }));
        EXPECT_EQ(test::schemaErrors(simple, test::sitemapSchema()), "");
        const std::string advanced = readFile(m_dir.file("a.xml"));
        EXPECT_EQ(test::schemaErrors(advanced, test::sitemapSchema()), "");
        // The trailing "<" requires the address to end at the close of a loc element, so a longer
        // address sharing the prefix does not count.
        for (const char* gone :
            { "/canon.html", "/hdr.html", "/xrobots.html", "/refresh.html", "/moved.html", "/gone.html", "/file.html" })
            EXPECT_EQ(advanced.find(h + gone + "<"), std::string::npos) << gone;
        // The rows are in URL order. The target column is filled only for canonical, redirect and
        // refresh, and is left empty after its comma for the other reasons. canonical appears
        // twice, once for the link element and once for the Link header.
        EXPECT_EQ(readFile(m_dir.file("out.csv")),
            "reason,url,target\r\n"
            "canonical,"
                + h + "/canon.html," + h + "/main.html\r\nnot-html," + h + "/file.html,\r\nstatus," + h
                + "/gone.html,\r\ncanonical," + h + "/hdr.html," + h + "/ok.html\r\nredirect," + h + "/moved.html," + h
                + "/target.html\r\nrefresh," + h + "/refresh.html," + h + "/fresh.html\r\nnoindex," + h
                + "/xrobots.html,\r\n");
        // The counts add up to seven, one for each row of out.csv.
        EXPECT_NE(run.err.find("Addresses left out: canonical 2, noindex 1, refresh 1, not-html 1, status 1, "
                               "redirect 1\n"),
            std::string::npos)
            << run.err;
        // The robots.txt lines join the site URL with each sitemap's file name, with the simple
        // one first.
        EXPECT_NE(run.err.find("Sitemap: " + h + "/s.xml\nSitemap: " + h + "/a.xml\n"), std::string::npos) << run.err;
    }

    // Without --indexable, the failing, redirected, noindex and non-HTML pages stay listed, and
    // the left-out file holds only its header.
    TEST_F(IndexableCli, withoutTheOptionListsEveryPageAndAnnouncesTheSitemapUnlessQuiet)
    {
        const std::string h = m_site.url();
        const CliRun run = runCli({ "--simple", "s.xml", "--left-out", "out.csv", h }, m_dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string simple = readFile(m_dir.file("s.xml"));
        for (const char* page : { "/canon.html<", "/xrobots.html<", "/moved.html<", "/gone.html<", "/file.html<" })
            EXPECT_NE(simple.find(h + page), std::string::npos) << page;
        EXPECT_EQ(readFile(m_dir.file("out.csv")), "reason,url,target\r\n");
        EXPECT_EQ(run.err.find("left out"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Sitemap: " + h + "/s.xml\n"), std::string::npos) << run.err;
        // --quiet silences every stderr line, the Sitemap lines included.
        const CliRun quiet = runCli({ "--quiet", "--simple", "q.xml", h }, m_dir.path());
        EXPECT_EQ(quiet.err, "");
    }

    // Without --indexable, the listed pages that failed or redirected are counted once each and said at the
    // end with the option that leaves them out; never with the option, never quietly, never for a sound site.
    TEST(IndexableNotice, countsListedPagesThatFailedOrRedirectedWithoutTheOption)
    {
        // A root and one plain page, where nothing fails or redirects.
        FixtureSite sound({ { "/", { linksPage({ "ok.html" }) } }, { "/ok.html", { "<p>ok</p>" } } });
        // Both linked twice; the page that is not HTML and the noindex one are listed and indexable as far
        // as this count goes.
        FixtureSite broken({
            { "/", { linksPage({ "a.html", "gone.html", "moved.html", "file.html" }) } },
            { "/a.html", { linksPage({ "gone.html", "moved.html", "noindex.html" }) } },
            { "/moved.html", FixturePage::redirectTo("/target.html") },
            { "/target.html", { "<p>target</p>" } },
            { "/file.html", ofType({ "%PDF" }, "application/pdf") },
            { "/noindex.html", withHeaders({ "<p>x</p>" }, { { "X-Robots-Tag", "noindex" } }) },
        });
        // The count of 2 is gone.html plus moved.html, each counted once although both are linked
        // from both the root and a.html.
        const std::string english = "Listed addresses that failed or redirected: 2. Search engines do not index "
                                    "them; the option \"Indexable pages only\" (--indexable) leaves them out.\n";
        const std::string french = "Adresses listées qui échouent ou redirigent : 2. Les moteurs de recherche ne les "
                                   "indexent pas ; l'option « Seulement les pages indexables » (--indexable) les "
                                   "écarte.\n";
        // site is held as a reference, so the cases must not outlive the sound and broken sites
        // declared above.
        struct Case {
            const char* what;
            const FixtureSite& site;
            Texts options;
            const char* lang;
            std::string notice; // empty: none
        };
        const std::vector<Case> cases = {
            { "sound site", sound, {}, "en_US.UTF-8", {} },
            { "a 404 and a redirect", broken, {}, "en_US.UTF-8", english },
            { "in French", broken, {}, "fr_FR.UTF-8", french },
            { "with --indexable", broken, { "--indexable" }, "en_US.UTF-8", {} },
            { "quiet", broken, { "--quiet" }, "en_US.UTF-8", {} },
        };
        // One folder serves every case, and each run overwrites s.xml before it is checked.
        TempDir dir;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The case's options come first, then the sitemap output, and the start URL last.
            Texts args = c.options;
            args.insert(args.end(), { "--simple", "s.xml", c.site.url() });
            const CliRun run = runCli(args, dir.path(), { std::string("LANG=") + c.lang });
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(test::schemaErrors(readFile(dir.file("s.xml")), test::sitemapSchema()), "");
            // The quiet case is tested first, since stderr must be entirely empty whatever notice
            // the case holds.
            if (c.options == Texts { "--quiet" }) {
                EXPECT_EQ(run.err, "");
            } else if (c.notice.empty()) {
                // Only the English prefix is searched for, which holds because every case without
                // a notice runs in en_US.
                EXPECT_EQ(run.err.find("Listed addresses"), std::string::npos) << run.err;
            } else {
                // A second search starting just past the first match requires the notice to appear
                // exactly once.
                const std::size_t said = run.err.find(c.notice);
                ASSERT_NE(said, std::string::npos) << run.err;
                EXPECT_EQ(run.err.find(c.notice, said + 1), std::string::npos) << run.err;
            }
        }
    }

    // A scan stopped by a limit and resumed with its project counts the pages of both parts.
    TEST(IndexableNotice, aResumedScanCountsThePagesHandledBeforeItsStop)
    {
        // The root links a failing page, a plain page and a redirect, so the notice's count can
        // grow between the stopped run and the resumed one.
        FixtureSite site({
            { "/", { linksPage({ "gone.html", "a.html", "moved.html" }) } },
            { "/a.html", { "<p>a</p>" } },
            { "/moved.html", FixturePage::redirectTo("/target.html") },
            { "/target.html", { "<p>target</p>" } },
        });
        TempDir dir;
        // The project file in the shared folder carries the scan's state from the stopped run to
        // the resumed one.
        const Texts project = { "--simple", "s.xml", "--project", "p.quillon" };
        Texts limited = project;
        limited.insert(limited.end(), { "--max-pages", "3", site.url() });
        const CliRun stopped = runCli(limited, dir.path(), { "LANG=en_US.UTF-8" });
        ASSERT_EQ(stopped.exitCode, 0) << stopped.err;
        // Only one of gone.html and moved.html has been handled when --max-pages 3 stops the scan.
        EXPECT_NE(stopped.err.find("Listed addresses that failed or redirected: 1."), std::string::npos) << stopped.err;
        Texts resumed = project;
        resumed.insert(resumed.end(), { "--resume", site.url() });
        const CliRun rest = runCli(resumed, dir.path(), { "LANG=en_US.UTF-8" });
        ASSERT_EQ(rest.exitCode, 0) << rest.err;
        // A count of 2 means the page handled before the stop is still counted after the resume,
        // alongside the one handled afterwards.
        EXPECT_NE(rest.err.find("Listed addresses that failed or redirected: 2."), std::string::npos) << rest.err;
        EXPECT_EQ(test::schemaErrors(readFile(dir.file("s.xml")), test::sitemapSchema()), "");
    }

} // namespace
} // namespace quillon
