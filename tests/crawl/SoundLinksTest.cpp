// Whole scans of sites whose links try every way to leave the site or to break a sitemap: what is
// stored and what the documents hold, redirections, a start that fails, and credentials that must
// show nowhere.

#include "crawl/Crawler.h"

#include "base/AsciiCase.h"
#include "sitemap/AdvancedRows.h"
#include "sitemap/SitemapFiles.h"
#include "texts/Textes.h"

#include "CrawlTestSupport.h"
#include "SchemaCheck.h"
#include "TempDir.h"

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
    using test::readFile;

    class SoundLinks : public ::testing::Test, protected test::CrawlerOnTempStore {
    protected:
        void SetUp() override { chargefrancais(); }

        // In byte order here: the tests compare sets of addresses.
        Texts storedUrls()
        {
            Texts urls = CrawlerOnTempStore::storedUrls();
            std::sort(urls.begin(), urls.end());
            return urls;
        }

        std::vector<AdvancedRow> advancedRows() { return quillon::advancedRows(m_store, m_state.leftOut); }
    };

    // A root in a folder, served after the usual redirection to its slash. Each link value, as the
    // page holds it, with the address stored for it (empty: refused) and its <loc> text.
    TEST_F(SoundLinks, LinkValuesGiveTheirStoredAndWrittenForms)
    {
        FixtureSite site({ { "/blog", FixturePage::redirectTo("/blog/") } });
        const std::string h = site.url();
        const std::string hostPort = h.substr(7);
        const std::string b = h + "/blog/";
        const std::string longName = std::string(3000, 'L') + ".html";
        struct Case {
            std::string value;
            std::string stored;
            std::string written;
        };
        const std::vector<Case> cases = {
            { "a.html", b + "a.html", b + "a.html" },
            { "./sub/../b.html", b + "b.html", b + "b.html" },
            { "/blog/c.html", b + "c.html", b + "c.html" },
            { "//" + hostPort + "/blog/f.html", b + "f.html", b + "f.html" },
            { "g.html#part", b + "g.html", b + "g.html" },
            { "HTTP://" + hostPort + "/blog/G.html", "HTTP://" + hostPort + "/blog/G.html",
                "HTTP://" + hostPort + "/blog/G.html" },
            { "it's.html", b + "it's.html", b + "it&apos;s.html" },
            { "a&amp;b.html", b + "a&b.html", b + "a&amp;b.html" },
            { "index.php?id=1&amp;x=2", b + "index.php?id=1&x=2", b + "index.php?id=1&amp;x=2" },
            { "caf\xE9.html", b + "caf\xE9.html", b + "caf%E9.html" },
            { "caf\xC3\xA9.html", b + "caf\xC3\xA9.html", b + "caf%C3%A9.html" },
            { "sp ace.html", b + "sp ace.html", b + "sp%20ace.html" },
            { "x\x01y.html", b + "x\x01y.html", b + "x%01y.html" },
            { "[v]{w}.html", b + "[v]{w}.html", b + "%5Bv%5D%7Bw%7D.html" },
            { "100%.html", b + "100%.html", b + "100%25.html" },
            // Stored, but too long for a sitemap.
            { longName, b + longName, "" },
            // Refused: outside the folder, another site, another scheme, nothing to follow.
            { "/d.html", "", "" },
            { "../e.html", "", "" },
            { h + "/blog2/x.html", "", "" },
            { "http://other.test/x.html", "", "" },
            { "HTTP://other.test/y.html", "", "" },
            { h + ".other/z.html", "", "" },
            { "https://" + hostPort + "/blog/s.html", "", "" },
            { "mailto:me@site.test", "", "" },
            { "MAILTO:me@site.test", "", "" },
            { "javascript:go('a.html')", "", "" },
            { "ftp://" + hostPort + "/blog/t.html", "", "" },
            { "#top", "", "" },
            { "", "", "" },
        };
        Texts values;
        for (const Case& c : cases)
            values.push_back(c.value);
        site.setPage("/blog/", { linksPage(values) });

        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/blog/", kDefaultFileTypes), Crawler::Outcome::Completed);
        Texts stored;
        for (const Case& c : cases) {
            if (!c.stored.empty())
                stored.push_back(c.stored);
        }
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(storedUrls(), stored);

        const std::string simpleFile = m_dir.file("simple.xml");
        const SitemapWriteResult simple = writeSitemapSimple(simpleFile, m_state.listeurls, m_state.racinesite);
        EXPECT_EQ(simple.tooLong, 1u);
        EXPECT_EQ(simple.files, 1u);
        const std::string document = readFile(simpleFile);
        EXPECT_EQ(test::schemaErrors(document, test::sitemapSchema()), "");
        std::size_t locs = 0;
        for (std::size_t at = document.find("<loc>"); at != std::string::npos; at = document.find("<loc>", at + 1))
            ++locs;
        // The root and every stored address but the long one.
        EXPECT_EQ(locs, stored.size());
        EXPECT_NE(document.find("<loc>" + h + "/blog</loc>"), std::string::npos);
        for (const Case& c : cases) {
            if (!c.written.empty()) {
                EXPECT_NE(document.find("<loc>" + c.written + "</loc>"), std::string::npos) << c.written;
            }
        }

        const std::string advancedFile = m_dir.file("advanced.xml");
        const SitemapWriteResult advanced = writeSitemapEvolue(advancedFile, advancedRows(), m_state.racinesite);
        EXPECT_EQ(advanced.tooLong, 1u);
        EXPECT_EQ(test::schemaErrors(readFile(advancedFile), test::sitemapSchema()), "");
    }

    // Relative links hang from the page's final URL: the root's and a loop page's redirections both
    // move the folder their links join.
    TEST_F(SoundLinks, RedirectedPagesResolveAgainstTheirTarget)
    {
        FixtureSite site({
            { "/", FixturePage::redirectTo("/new/index.html") },
            { "/new/index.html", { linksPage({ "a.html", "../b.html", "old.html" }) } },
            { "/new/old.html", FixturePage::redirectTo("/moved/p.html") },
            { "/moved/p.html", { linksPage({ "q.html", "/r.html" }) } },
        });
        const std::string h = site.url();
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(storedUrls(),
            (Texts { h + "/b.html", h + "/moved/q.html", h + "/new/a.html", h + "/new/old.html", h + "/r.html" }));
        EXPECT_EQ(
            m_frontEnd.count("showMessage=" + txtdepartredirige + h + "/new/index.html" + txtdepartredirigefin), 0);
    }

    // A start page that lands on another site gives nothing of its own site: the scan ends as usual,
    // then says where the page went, in the language in force.
    TEST_F(SoundLinks, ARootRedirectedOffTheSiteIsAFailedStart)
    {
        FixtureSite other({ { "/", { linksPage({ "a.html" }) } }, { "/a.html", { "" } } });
        FixtureSite site({ { "/", FixturePage::redirectTo(other.url("/")) } });
        for (const bool english : { false, true }) {
            english ? chargeanglais() : chargefrancais();
            m_frontEnd.calls.clear();
            ASSERT_EQ(m_crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::StartFailed);
            EXPECT_EQ(m_store.countAll(), 0);
            EXPECT_TRUE(m_frontEnd.buttonsVisible);
            EXPECT_EQ(
                m_frontEnd.calls.back(), "showMessage=" + txtdepartredirige + other.url("/") + txtdepartredirigefin);
        }
        EXPECT_EQ(m_frontEnd.calls.back(),
            "showMessage=The start page redirects to " + other.url("/") + ": type that address instead.");
    }

    // "user:s3cret@" opens a site that answers 401 without it, and the password reaches no label,
    // log line, error line, store row, list or sitemap.
    TEST_F(SoundLinks, TypedCredentialsOpenTheSiteAndShowNowhere)
    {
        FixtureSite site(
            {
                { "/", { linksPage({ "a.html", "missing.html", "sub/" }) } },
                { "/a.html", { linksPage({ "b.html" }) } },
                { "/b.html", { "" } },
            },
            "Basic dXNlcjpzM2NyZXQ=");
        const std::string h = site.url();
        m_frontEnd.errorsTicked = true;
        const std::string typed = "http://user:s3cret@" + h.substr(7) + "/";
        ASSERT_EQ(m_crawler.ButtonScan1Click(typed, kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(storedUrls(), (Texts { h + "/a.html", h + "/b.html", h + "/missing.html" }));
        EXPECT_EQ(m_state.racinesite, h);
        EXPECT_EQ(m_frontEnd.valuesOf("LabelFichierencours=").front(), h + "/");
        EXPECT_EQ(
            m_state.listeerreurs, (Texts { h + "/missing.html - erreur [404]", h + "/missing.html - erreur [404]" }));

        const std::string simpleFile = m_dir.file("simple.xml");
        const std::string advancedFile = m_dir.file("advanced.xml");
        writeSitemapSimple(simpleFile, m_state.listeurls, m_state.racinesite);
        writeSitemapEvolue(advancedFile, advancedRows(), m_state.racinesite);
        Texts outputs = m_frontEnd.calls;
        outputs.insert(outputs.end(), m_state.listeurls.begin(), m_state.listeurls.end());
        outputs.insert(outputs.end(), m_state.listeerreurs.begin(), m_state.listeerreurs.end());
        for (const StoredUrl& row : m_store.allRows())
            outputs.push_back(row.url + " " + row.linklastmodified);
        outputs.push_back(readFile(simpleFile));
        outputs.push_back(readFile(advancedFile));
        outputs.push_back(readFile(m_store.fileName()));
        for (const std::string& output : outputs) {
            EXPECT_EQ(output.find("s3cret"), std::string::npos) << output;
            EXPECT_EQ(output.find("user:"), std::string::npos) << output;
        }

        // Without them the start page cannot be read, and its message shows no credentials either.
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes), Crawler::Outcome::StartFailed);
        EXPECT_EQ(m_frontEnd.calls.back(),
            "showMessage=" + txtdepartillisible + h + " - erreur [401]\r" + txtcause + txtcausestatut + "401");
    }

} // namespace
} // namespace quillon
