/*
 * Runs whole scans through Crawler::ButtonScan1Click against local fixture sites to check what
 * each scan choice changes: robots rules and meta directives, user exclusions, folder and
 * extensionless addresses, and https. Each test builds a FixtureSite and starts a scan with file
 * types and ScanOptions. It then reads what the site was asked for, what the scan state listed,
 * left out or refused, what was stored, and the calls the front end recorded. m_crawler, m_state,
 * m_frontEnd and storedUrls come from the test::CrawlerOnTempStore base.
 */
#include "crawl/Crawler.h"

#include "texts/Textes.h"
#include "web/HttpClient.h"
#include "web/PageFetch.h"

#include "CrawlTestSupport.h"
#include "TempDir.h"
#include "TestCertificate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;

    // Gives a page an explicit content type, so /files/archive answers as a zip and robots.txt as
    // plain text.
    FixturePage typed(std::string body, std::string contentType)
    {
        FixturePage page(std::move(body));
        page.contentType = std::move(contentType);
        return page;
    }

    // Puts a robots meta tag ahead of the links, so one page carries the directive and also has
    // links whose fate shows whether it was obeyed.
    std::string metaPage(const std::string& content, const std::vector<std::string>& links)
    {
        return "<html><head><meta name=\"robots\" content=\"" + content + "\"></head>" + linksPage(links);
    }

    // A site with something for every choice: robots rules, noindex and nofollow pages, folder
    // addresses, an extensionless archive, a folder to exclude.
    std::map<std::string, FixturePage> choicesSite(const std::string& robots = "User-agent: *\nDisallow: /private/\n")
    {
        // The root links to itself and to addresses with no file extension. /files/archive links
        // to /zzz.html, which the site lacks, so a request for it would show the archive was
        // followed. /private/q.html can only be reached through /private/p.html.
        return {
            { "/",
                { linksPage({ "a.html", "private/p.html", "noindex.html", "nofollow.html", "excluded/x.html", "about/",
                    "blog/first-post", "files/archive", "/" }) } },
            { "/a.html", { linksPage({ "b.html" }) } },
            { "/b.html", { "<p>end</p>" } },
            { "/private/p.html", { linksPage({ "q.html" }) } },
            { "/private/q.html", { "<p>end</p>" } },
            { "/noindex.html", { metaPage("noindex", { "c.html" }) } },
            { "/c.html", { "<p>end</p>" } },
            { "/nofollow.html", { metaPage("nofollow", { "d.html" }) } },
            { "/d.html", { "<p>end</p>" } },
            { "/excluded/x.html", { "<p>end</p>" } },
            { "/about/", { linksPage({ "../a.html" }) } },
            { "/blog/first-post", { linksPage({ "second-post" }) } },
            { "/blog/second-post", { "<p>end</p>" } },
            { "/files/archive", typed("<a href='../zzz.html'>", "application/zip") },
            { "/robots.txt", typed(robots, "text/plain") },
        };
    }

    // A type table under which folder and extensionless addresses get through, as the test that
    // uses it shows.
    constexpr FileTypes kWithFolders = { true, true, true, true, true, true, false, true };

    class ScanOptionsTest : public ::testing::Test, protected test::CrawlerOnTempStore {
    protected:
        // The expected messages below are built from the txt texts, so chargefrancais runs before
        // each test.
        void SetUp() override { chargefrancais(); }

        // requested() lists paths in the order they were asked for, repeats included; a fresh copy
        // is taken on each call.
        static bool requested(const FixtureSite& site, const std::string& path)
        {
            const Texts paths = site.requested();
            return std::find(paths.begin(), paths.end(), path) != paths.end();
        }
        // Used to prove robots.txt is read exactly once.
        static long requestCount(const FixtureSite& site, const std::string& path)
        {
            const Texts paths = site.requested();
            return std::count(paths.begin(), paths.end(), path);
        }
    };

    // With every option off, the root is listed as h without its slash. Its link to "/" does not
    // add a second entry.
    TEST_F(ScanOptionsTest, everyChoiceOffIsTheCrawlOfOld)
    {
        FixtureSite site(choicesSite());
        const std::string h = site.url();
        // ASSERT keeps the checks below from running on a scan that did not complete.
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes, ScanOptions {}), Crawler::Outcome::Completed);

        // robots.txt is never asked for; disallowed, noindex and nofollow pages are crawled like any
        // other; folder addresses and the archive are refused at the type test.
        const Texts sorted = { h, h + "/a.html", h + "/b.html", h + "/c.html", h + "/d.html", h + "/excluded/x.html",
            h + "/nofollow.html", h + "/noindex.html", h + "/private/p.html", h + "/private/q.html" };
        // The state's list and the front end's memo must hold the same sorted addresses.
        EXPECT_EQ(m_state.listeurls, sorted);
        EXPECT_EQ(m_frontEnd.memo, sorted);
        EXPECT_FALSE(requested(site, "/robots.txt"));
        EXPECT_FALSE(requested(site, "/about/"));
        EXPECT_TRUE(m_state.leftOut.empty());
        // No summary is shown when robots rules were not asked for.
        EXPECT_TRUE(m_frontEnd.valuesOf("summary=").empty());
    }

    TEST_F(ScanOptionsTest, robotsRulesAndMetaDirectivesAreObeyed)
    {
        FixtureSite site(choicesSite());
        const std::string h = site.url();
        ScanOptions options;
        options.robots = true;
        // robots.txt is fetched first, and noindex and nofollow become active.
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes, options), Crawler::Outcome::Completed);

        // Read once, before the root page.
        EXPECT_EQ(requestCount(site, "/robots.txt"), 1);
        // requested() keeps request order, so robots.txt must come before the root page.
        EXPECT_EQ(site.requested().front(), "/robots.txt");
        // Disallowed: never fetched, never stored, counted once.
        EXPECT_FALSE(requested(site, "/private/p.html"));
        EXPECT_FALSE(requested(site, "/private/q.html"));
        // noindex: crawled and followed, but out of the list, the log and (through leftOut) the grid.
        EXPECT_TRUE(requested(site, "/c.html"));
        // Only the noindex page is left out; the nofollow page stays listed.
        EXPECT_EQ(m_state.leftOut, (std::set<std::string> { h + "/noindex.html" }));
        // nofollow: listed, its links not harvested.
        EXPECT_FALSE(requested(site, "/d.html"));

        // Missing from the list: the private pages, the noindex page, and d.html, which is
        // reachable only through the nofollow page.
        const Texts sorted
            = { h, h + "/a.html", h + "/b.html", h + "/c.html", h + "/excluded/x.html", h + "/nofollow.html" };
        EXPECT_EQ(m_state.listeurls, sorted);
        EXPECT_EQ(m_frontEnd.memo, sorted);
        // The noindex page is still stored, though it is not listed.
        const Texts stored = storedUrls();
        EXPECT_NE(std::find(stored.begin(), stored.end(), h + "/noindex.html"), stored.end());
        // Only p.html is counted. q.html is never discovered, because its only link sits in
        // p.html, which is never fetched.
        EXPECT_EQ(m_state.refusedByRobots, (std::set<std::string> { h + "/private/p.html" }));
        // The count closes the report, after the final log.
        EXPECT_EQ(m_frontEnd.calls.back(), "summary=" + txtliensrefusesrobots + "1");
    }

    // Only a 5xx answer, an unreachable site or a root disallowed for this crawler stops the scan;
    // 403 and 404 count as no rules at all.
    TEST_F(ScanOptionsTest, robotsTxtThatCannotBeReadOrForbidsTheRootStopsTheScan)
    {
        struct Case {
            std::string name;
            FixturePage robots;
            Crawler::Outcome outcome;
            // Null when the scan is expected to go on.
            const std::string* message;
            std::string cause = {}; // the message's second line
        };
        // The "quillon disallowed" case shows that a group naming this crawler beats the "*"
        // group, even when "*" allows everything.
        const Case cases[] = {
            { "404", FixturePage("gone", std::nullopt, 404), Crawler::Outcome::Completed, nullptr },
            { "403", FixturePage("no", std::nullopt, 403), Crawler::Outcome::Completed, nullptr },
            { "500", FixturePage("oops", std::nullopt, 500), Crawler::Outcome::Disallowed, &txtrobotsillisible,
                "\r" + txtcause + txtcausestatut + "500" },
            { "503", FixturePage("busy", std::nullopt, 503), Crawler::Outcome::Disallowed, &txtrobotsillisible,
                "\r" + txtcause + txtcausestatut + "503" },
            { "root disallowed", typed("User-agent: *\nDisallow: /\n", "text/plain"), Crawler::Outcome::Disallowed,
                &txtracineinterdite },
            { "quillon disallowed",
                typed("User-agent: quillon\nDisallow: /\n\nUser-agent: *\nAllow: /\n", "text/plain"),
                Crawler::Outcome::Disallowed, &txtracineinterdite },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Each case gets fresh pages with only robots.txt replaced.
            auto pages = choicesSite();
            pages["/robots.txt"] = c.robots;
            FixtureSite site(pages);
            // The front end is reset so valuesOf sees only this case's calls.
            m_frontEnd = {};
            ScanOptions options;
            options.robots = true;
            EXPECT_EQ(m_crawler.ButtonScan1Click(site.url() + "/", kDefaultFileTypes, options), c.outcome);
            // The message must be the only showMessage call, with its cause on a second line after
            // a "\r".
            if (c.message) {
                EXPECT_EQ(m_frontEnd.valuesOf("showMessage="), Texts { *c.message + c.cause });
                // Nothing crawled: only robots.txt was asked for, the store and the list stay empty.
                EXPECT_EQ(site.requested(), Texts { "/robots.txt" });
                EXPECT_TRUE(storedUrls().empty());
                EXPECT_TRUE(m_state.listeurls.empty());
                EXPECT_FALSE(m_frontEnd.buttonsVisible);
            } else {
                // "Unavailable": everything is allowed, the disallowed folder included.
                EXPECT_TRUE(requested(site, "/private/p.html"));
                // The summary closes the report even when nothing was refused, showing 0.
                EXPECT_EQ(m_frontEnd.calls.back(), "summary=" + txtliensrefusesrobots + "0");
            }
        }

        // A site that does not answer at all: nothing is allowed.
        m_frontEnd = {};
        ScanOptions options;
        options.robots = true;
        // The closed port refuses connections: the scan is disallowed, and the cause is the
        // refusal rather than a status.
        EXPECT_EQ(m_crawler.ButtonScan1Click(
                      "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/", kDefaultFileTypes, options),
            Crawler::Outcome::Disallowed);
        EXPECT_EQ(m_frontEnd.valuesOf("showMessage="), Texts { txtrobotsillisible + "\r" + txtcause + txtcauserefus });
    }

    TEST_F(ScanOptionsTest, excludedLinksAreNeverFetched)
    {
        FixtureSite site(choicesSite());
        const std::string h = site.url();
        ScanOptions options;
        options.exclusions = { "/excluded/*", "*/p.html" };
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes, options), Crawler::Outcome::Completed);
        EXPECT_FALSE(requested(site, "/excluded/x.html"));
        EXPECT_FALSE(requested(site, "/private/p.html"));
        const Texts sorted = { h, h + "/a.html", h + "/b.html", h + "/c.html", h + "/d.html", h + "/nofollow.html",
            h + "/noindex.html" };
        EXPECT_EQ(m_state.listeurls, sorted);
        // Exclusions are the user's, not robots rules: no count is shown.
        EXPECT_TRUE(m_frontEnd.valuesOf("summary=").empty());
    }

    TEST_F(ScanOptionsTest, foldersAreAcceptedAndANonHtmlAnswerIsLeftOut)
    {
        FixtureSite site(choicesSite());
        const std::string h = site.url();
        // No ScanOptions are passed, so robots rules and meta directives play no part here.
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kWithFolders), Crawler::Outcome::Completed);

        EXPECT_TRUE(requested(site, "/blog/second-post"));
        // The archive is fetched (only its answer tells what it is) but nothing in it is followed.
        EXPECT_TRUE(requested(site, "/files/archive"));
        EXPECT_FALSE(requested(site, "/zzz.html"));
        // The archive is fetched but left out, because its answer is not HTML.
        EXPECT_EQ(m_state.leftOut, (std::set<std::string> { h + "/files/archive" }));
        // The root's own folder form is the root: it is not listed a second time.
        const Texts sorted = { h, h + "/a.html", h + "/about/", h + "/b.html", h + "/blog/first-post",
            h + "/blog/second-post", h + "/c.html", h + "/d.html", h + "/excluded/x.html", h + "/nofollow.html",
            h + "/noindex.html", h + "/private/p.html", h + "/private/q.html" };
        // Folder and extensionless addresses are listed; neither the archive nor a second form of
        // the root is.
        EXPECT_EQ(m_state.listeurls, sorted);

        // Only that item ticked: folder addresses alone.
        FileTypes onlyFolders {};
        // Every other type stays false from the value initialisation.
        onlyFolders[kNoExtensionType] = true;
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", onlyFolders), Crawler::Outcome::Completed);
        // The root is listed as the starting address. a.html is not listed, though /about/ links
        // to it, because its type is unticked.
        EXPECT_EQ(m_state.listeurls, (Texts { h, h + "/about/", h + "/blog/first-post", h + "/blog/second-post" }));
    }

    TEST_F(ScanOptionsTest, anHttpsSiteIsCrawledOnlyWhenChosenAndOnlyWithATrustedCertificate)
    {
        test::TempDir folder;
        // The certificate files are written into the temporary folder, and the site serves https
        // with them.
        const test::TestCertificate tls = test::makeTestCertificate(folder.path().string(), "site");
        FixtureSite site({ { "/index.html", { linksPage({ "a.html", "b.html" }) } }, { "/a.html", { "<p>end</p>" } },
                             { "/b.html", { "<p>end</p>" } } },
            &tls);
        const std::string root = site.url("/index.html");
        ASSERT_TRUE(root.starts_with("https://"));
        // With errors ticked, the failed root is expected in listeerreurs further down.
        m_frontEnd.errorsTicked = true;

        // Off: the address is refused as before.
        EXPECT_EQ(m_crawler.ButtonScan1Click(root, kDefaultFileTypes), Crawler::Outcome::Refused);
        EXPECT_EQ(m_frontEnd.valuesOf("showMessage="), Texts { txtadresseinvalide });
        EXPECT_TRUE(site.requested().empty());

        ScanOptions options;
        options.https = true;
        // On, but the certificate's authority is unknown: the root fails like an unreachable page.
        EXPECT_EQ(m_crawler.ButtonScan1Click(root, kDefaultFileTypes, options), Crawler::Outcome::StartFailed);
        EXPECT_EQ(m_state.listeerreurs, Texts { root + " - erreur [-1]" });

        // The extra authority is cleared straight after the scan, before any check, so it does not
        // carry into other tests.
        setExtraCertificateAuthority(tls.authorityFile);
        const Crawler::Outcome outcome = m_crawler.ButtonScan1Click(root, kDefaultFileTypes, options);
        setExtraCertificateAuthority("");
        EXPECT_EQ(outcome, Crawler::Outcome::Completed);
        EXPECT_TRUE(m_state.listeerreurs.empty());
        const std::string h = site.url();
        // The sorted list puts the root, /index.html, after /a.html and /b.html.
        EXPECT_EQ(m_state.listeurls, (Texts { h + "/a.html", h + "/b.html", root }));
    }

} // namespace
} // namespace quillon
