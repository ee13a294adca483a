/*
 * Runs whole scans through Crawler::ButtonScan1Click against local FixtureSite servers and checks
 * what each leaves behind: the stored rows and their dates, the sorted list listeurls, the error
 * list listeerreurs, and the front end's calls in order. Every test gets its own store and
 * recording front end from CrawlerOnTempStore, and the clock is pinned so that pages without a
 * date header get a fixed date. The outcomes under test are Completed, StartFailed, Refused,
 * Stopped and AlreadyRunning, plus a StoreError that escapes the launch. Several tests call the
 * same crawler more than once, so each launch must start from an emptied store and lists.
 */
#include "crawl/Crawler.h"

#include "base/AsciiCase.h"
#include "store/StoreError.h"
#include "texts/Textes.h"
#include "web/PageFetch.h"

#include "CrawlTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;

    // Served as a page's date header; a row fetched with it shows "2020-05-04", as the first test
    // expects.
    constexpr const char* kMay2020 = "Mon, 04 May 2020 10:00:00 GMT";
    constexpr std::time_t kToday = 1615809600; // 2021-03-15 12:00 UTC
    // The date a row gets when its page sends no date header, because SetUp pins the clock to
    // kToday.
    constexpr const char* kTodayText = "2021-03-15";

    // The default fixture: a root with links of every kind, a page in a folder, a missing page.
    std::map<std::string, FixturePage> mixedSite()
    {
        // Only some of these links may become rows. mailto, the other host, the folder, the image
        // and feed.xml (xml is not a default type) are refused. missing.html has no page here, so
        // its fetch fails, but it is still stored.
        const std::string root = linksPage({ "index.html", "a.html", "./b.html", "d/p.html", "mailto:me@site.test",
            "http://other.test/o.html", "folder/", "logo.png", "missing.html", "feed.xml", "page.php?id=3" });
        // "/" and "/index.html" serve the same root, so either can be typed. /d/a.html can only be
        // reached from d/p.html, and d/more.xml only from feed.xml, which only an xml scan
        // follows.
        return {
            { "/", { root } },
            { "/index.html", { root } },
            { "/a.html", { linksPage({ "b.html" }), kMay2020 } },
            { "/b.html", { linksPage({ "a.html", "A.html" }) } },
            { "/d/p.html", { linksPage({ "a.html", "./a.html", "/a.html", "../b.html", "../index.html" }) } },
            { "/d/a.html", { linksPage({ "feed.xml" }) } },
            { "/page.php?id=3", { "<p>no links</p>" } },
            { "/feed.xml", { linksPage({ "d/more.xml" }) } },
            { "/d/more.xml", { "<urlset/>" } },
        };
    }

    // Each test builds a fresh temporary store, state and front end through CrawlerOnTempStore.
    class Scan : public ::testing::Test, protected test::CrawlerOnTempStore {
    protected:
        void SetUp() override
        {
            chargefrancais();
            // The time source stays replaced until TearDown, so every "today" date in the
            // expectations is kTodayText.
            setCurrentTimeForTesting([] { return kToday; });
        }
        // Passing nullptr gives the time source back, so later tests do not see the pinned clock.
        void TearDown() override { setCurrentTimeForTesting(nullptr); }
    };

    TEST_F(Scan, WholeSiteWithItsRowsDatesAndSortedLog)
    {
        FixtureSite site(mixedSite());
        const std::string h = site.url();
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes), Crawler::Outcome::Completed);

        // Root links go in byte order; /d/a.html comes with the page in the folder.
        const Texts expectedRows = { h + "/a.html", h + "/b.html", h + "/d/p.html", h + "/index.html",
            h + "/missing.html", h + "/page.php?id=3", h + "/d/a.html" };
        // /d/a.html comes last because it is only found while d/p.html is processed, after all the
        // root's links are already stored.
        EXPECT_EQ(storedUrls(), expectedRows);
        const auto rows = m_store.allRows();
        // In row order: a.html carries kMay2020, and missing.html gets the empty date because its
        // request fails. Every other row gets the pinned day.
        const Texts dates = { "2020-05-04", kTodayText, kTodayText, kTodayText, "", kTodayText, kTodayText };
        for (std::size_t i = 0; i < rows.size() && i < dates.size(); ++i)
            EXPECT_EQ(rows[i].linklastmodified, dates[i]) << rows[i].url;
        EXPECT_EQ(m_store.countPending(), 0);

        // The list also holds the root, cut to h without its trailing slash, and is sorted without
        // regard to letter case, unlike the rows.
        const Texts sorted = { h, h + "/a.html", h + "/b.html", h + "/d/a.html", h + "/d/p.html", h + "/index.html",
            h + "/missing.html", h + "/page.php?id=3" };
        EXPECT_EQ(m_state.listeurls, sorted);
        EXPECT_EQ(m_frontEnd.memo, sorted);
        EXPECT_TRUE(m_frontEnd.buttonsVisible);
        EXPECT_TRUE(m_state.listeerreurs.empty());
        EXPECT_EQ(m_frontEnd.count("showErrorReport"), 0);
        EXPECT_FALSE(m_crawler.running());

        // The end of the scan, in its order, after the last page.
        const Texts& calls = m_frontEnd.calls;
        // The 14 last calls are 6 closing calls plus the 8 lines of the sorted log.
        ASSERT_GE(calls.size(), 14u);
        const Texts tail(calls.end() - 14, calls.end());
        EXPECT_EQ(tail,
            (Texts { "LabelTraites=7 / 7", "ProgressBarTotal=100", "LabelTravail=...",
                "LabelFichierencours=" + txttermine, "SitemapButtons=visible", "clearMemo1", "Memo1+=" + sorted[0],
                "Memo1+=" + sorted[1], "Memo1+=" + sorted[2], "Memo1+=" + sorted[3], "Memo1+=" + sorted[4],
                "Memo1+=" + sorted[5], "Memo1+=" + sorted[6], "Memo1+=" + sorted[7] }));

        // A second scan of the unchanged site gives the same store and list.
        const Texts firstList(m_state.listeurls.begin(), m_state.listeurls.end());
        // Rows and list come out the same, not doubled, so the second launch must start from an
        // emptied store.
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(storedUrls(), expectedRows);
        EXPECT_EQ(m_state.listeurls, firstList);
    }

    TEST_F(Scan, RootVariants)
    {
        FixtureSite site(mixedSite());
        const std::string h = site.url();
        // typed is the text given to the launch, and racinesite the root the scan should derive
        // from it.
        struct Case {
            std::string typed;
            std::string racinesite;
            Texts rows;
        };
        const Texts all = { h + "/a.html", h + "/b.html", h + "/d/p.html", h + "/index.html", h + "/missing.html",
            h + "/page.php?id=3", h + "/d/a.html" };
        // h and h + "/" both give h, while h + "//" keeps one slash: only one trailing slash is
        // cut.
        const std::vector<Case> cases = {
            { h, h, all },
            { h + "/", h, all },
            { h + "//", h + "/", all },
            // The root's own relative link is the root itself and is kept out.
            { h + "/index.html", h + "/index.html",
                { h + "/a.html", h + "/b.html", h + "/d/p.html", h + "/missing.html", h + "/page.php?id=3",
                    h + "/d/a.html" } },
        };
        // The same crawler runs every case in turn, which works only because each launch clears
        // the previous one's store and list.
        for (const Case& c : cases) {
            ASSERT_EQ(m_crawler.ButtonScan1Click(c.typed, kDefaultFileTypes), Crawler::Outcome::Completed) << c.typed;
            EXPECT_EQ(m_state.racinesite, c.racinesite) << c.typed;
            EXPECT_EQ(storedUrls(), c.rows) << c.typed;
            Texts expectedList = c.rows;
            expectedList.push_back(c.racinesite);
            sortNoCase(expectedList);
            EXPECT_EQ(m_state.listeurls, expectedList) << c.typed;
            // The site label shows the derived root, not the typed text.
            EXPECT_EQ(m_frontEnd.valuesOf("LabelSite=").back(), c.racinesite);
        }
        // The typed text is shown as typed.
        EXPECT_EQ(m_frontEnd.valuesOf("LabelFichierencours=").front(), h);
    }

    TEST_F(Scan, OnlyXmlCrawlsXmlLinksOnly)
    {
        FixtureSite site(mixedSite());
        const std::string h = site.url();
        // Only the seventh tick is set, which gives the extension list { "xml" }. The root is
        // still fetched though it has no such extension, and only feed.xml and the d/more.xml it
        // links are kept.
        ASSERT_EQ(m_crawler.ButtonScan1Click(h, { false, false, false, false, false, false, true }),
            Crawler::Outcome::Completed);
        EXPECT_EQ(m_state.listeextensions, (Texts { "xml" }));
        EXPECT_EQ(storedUrls(), (Texts { h + "/feed.xml", h + "/d/more.xml" }));
        EXPECT_EQ(m_state.listeurls, (Texts { h, h + "/d/more.xml", h + "/feed.xml" }));
    }

    TEST_F(Scan, FailedRequestsAreListedWhenTheBoxIsTicked)
    {
        // As the expected error lines show, the third and fourth values are the statuses of the
        // page and of its date probe. nohead.html is read (200) but its probe fails (404), and
        // gone.html, not being on the site, fails both.
        FixtureSite site({
            { "/", { linksPage({ "gone.html", "broken.html", "nohead.html" }) } },
            { "/broken.html", { "", std::nullopt, 500, 503 } },
            { "/nohead.html", { linksPage({ "after.html" }), std::nullopt, 200, 404 } },
            { "/after.html", { "" } },
        });
        const std::string h = site.url();
        // Calls are cleared each round, so the counts below cover one scan only.
        for (const bool ticked : { true, false }) {
            m_frontEnd.errorsTicked = ticked;
            m_frontEnd.calls.clear();
            ASSERT_EQ(m_crawler.ButtonScan1Click(h, kDefaultFileTypes), Crawler::Outcome::Completed);
            if (ticked) {
                // Pages come in byte order; for each, the fetch's line then the probe's.
                EXPECT_EQ(m_state.listeerreurs,
                    (Texts { h + "/broken.html - erreur [500]", h + "/broken.html - erreur [503]",
                        h + "/gone.html - erreur [404]", h + "/gone.html - erreur [404]",
                        h + "/nohead.html - erreur [404]" }));
                EXPECT_EQ(m_frontEnd.count("showErrorReport"), 1);
            } else {
                EXPECT_TRUE(m_state.listeerreurs.empty());
                EXPECT_EQ(m_frontEnd.count("showErrorReport"), 0);
            }
            // Failed pages still count and are done; a failed probe stores the empty date.
            EXPECT_EQ(m_frontEnd.valuesOf("LabelTraites=").back(), "4 / 4");
            // The four rows are broken, gone and nohead in byte order, then after.html, found on
            // nohead.html. The root itself is never stored.
            EXPECT_EQ(m_store.countDone(), 4);
            const auto rows = m_store.allRows();
            ASSERT_EQ(rows.size(), 4u);
            EXPECT_EQ(rows[2].url, h + "/nohead.html");
            EXPECT_EQ(rows[2].linklastmodified, "");
            EXPECT_EQ(rows[3].url, h + "/after.html");
        }
    }

    TEST_F(Scan, ErrorReportOpensAfterTheEndTextAndBeforeTheSortedLog)
    {
        FixtureSite site({ { "/", { linksPage({ "gone.html" }) } } });
        m_frontEnd.errorsTicked = true;
        ASSERT_EQ(m_crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Completed);
        const Texts& calls = m_frontEnd.calls;
        // The report opens between showing the buttons and rewriting the log.
        const Texts tail(calls.end() - 6, calls.end());
        EXPECT_EQ(tail,
            (Texts { "LabelFichierencours=" + txttermine, "SitemapButtons=visible", "showErrorReport", "clearMemo1",
                "Memo1+=" + site.url(), "Memo1+=" + site.url("/gone.html") }));
    }

    TEST_F(Scan, BoxTickedMidScanListsOnlyLaterFailures)
    {
        // Neither page exists, so both fail with 404.
        FixtureSite site({ { "/", { linksPage({ "m1.html", "m2.html" }) } } });
        int events = 0;
        m_frontEnd.onProcessEvents = [&] {
            // The first event follows the root page and the second follows m1.html. Ticking at the
            // second means m1's failures go unrecorded, while m2's fetch and probe lines both
            // appear.
            if (++events == 2)
                m_frontEnd.errorsTicked = true;
        };
        ASSERT_EQ(m_crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(m_state.listeerreurs,
            (Texts { site.url("/m2.html") + " - erreur [404]", site.url("/m2.html") + " - erreur [404]" }));
        EXPECT_EQ(m_frontEnd.count("showErrorReport"), 1);
    }

    // The scan still ends at once as before, but a start page that cannot be read is now a failed
    // start: after the end of the scan, whatever the error box says, a message gives its error line.
    TEST_F(Scan, FailingRootEndsTheScanAtOnceAndSaysWhy)
    {
        // Nothing answers on this port, so even the start page cannot be read.
        const std::string root = "http://127.0.0.1:" + std::to_string(test::closedPort());
        for (const bool ticked : { true, false }) {
            m_frontEnd.errorsTicked = ticked;
            m_frontEnd.calls.clear();
            // The typed trailing slash is cut, so the list, the log and the error line all hold
            // root without it.
            ASSERT_EQ(m_crawler.ButtonScan1Click(root + "/", kDefaultFileTypes), Crawler::Outcome::StartFailed);
            EXPECT_EQ(m_state.listeerreurs, ticked ? Texts { root + " - erreur [-1]" } : Texts {});
            EXPECT_EQ(m_state.listeurls, (Texts { root }));
            EXPECT_EQ(m_frontEnd.memo, (Texts { root }));
            EXPECT_EQ(m_store.countAll(), 0);
            EXPECT_TRUE(m_frontEnd.buttonsVisible);
            EXPECT_EQ(m_frontEnd.valuesOf("LabelFichierencours=").back(), txttermine);
            EXPECT_EQ(m_frontEnd.valuesOf("LabelPourcent=").back(), "100%");
            // No page of the loop ran, so the totals label is never set.
            EXPECT_TRUE(m_frontEnd.valuesOf("LabelTraites=").empty());
            EXPECT_EQ(m_frontEnd.count("showErrorReport"), ticked ? 1 : 0);
            // The error line, then why in words.
            EXPECT_EQ(m_frontEnd.calls.back(),
                "showMessage=" + txtdepartillisible + root + " - erreur [-1]\r" + txtcause + txtcauserefus);
        }
    }

    TEST_F(Scan, EveryCallOfATwoPageScanInOrder)
    {
        // a.html has an empty body, so it adds no links, and it carries kMay2020 as its date.
        FixtureSite site({ { "/", { linksPage({ "a.html" }) } }, { "/a.html", { "", kMay2020 } } });
        const std::string h = site.url();
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes), Crawler::Outcome::Completed);
        // The root's steps skip 70% and 95%, which only the loop page shows. Each page ends with
        // 100% then processEvents, and the root's links reach the log before its 100%.
        const Texts expected = { // The launch and the root page.
            "ProgressBarTotal=0", "SitemapButtons=hidden", "clearMemo1", "LabelPourcent=0%",
            "LabelFichierencours=" + h + "/", "LabelSite=" + h, "LabelPourcent=10%", "LabelTravail=" + txtreception,
            "LabelTravail=" + txttraitement, "LabelPourcent=20%", "LabelPourcent=30%", "LabelPourcent=40%",
            "LabelPourcent=50%", "LabelPourcent=60%", "LabelPourcent=80%", "LabelPourcent=90%", "Memo1+=" + h,
            "Memo1+=" + h + "/a.html", "LabelPourcent=100%", "processEvents",
            // One page of the loop.
            "LabelPourcent=0%", "LabelFichierencours=" + h + "/a.html", "LabelPourcent=10%",
            "LabelTravail=" + txtreception, "LabelTravail=" + txttraitement, "LabelPourcent=20%", "LabelPourcent=30%",
            "LabelPourcent=40%", "LabelPourcent=50%", "LabelPourcent=60%", "LabelPourcent=70%", "LabelPourcent=80%",
            "LabelPourcent=90%", "LabelPourcent=95%", "LabelPourcent=100%", "processEvents", "LabelTraites=1 / 1",
            "ProgressBarTotal=100",
            // The end of the scan.
            "LabelTravail=...", "LabelFichierencours=" + txttermine, "SitemapButtons=visible", "clearMemo1",
            "Memo1+=" + h, "Memo1+=" + h + "/a.html"
        };
        EXPECT_EQ(m_frontEnd.calls, expected);
    }

    TEST_F(Scan, ProgressBarRoundsHalvesToEven)
    {
        // Eight empty pages give eight steps of 12.5% on the overall bar.
        Texts links;
        std::map<std::string, FixturePage> pages;
        for (int i = 1; i <= 8; ++i) {
            links.push_back("p" + std::to_string(i) + ".html");
            pages["/p" + std::to_string(i) + ".html"] = { "" };
        }
        pages["/"] = { linksPage(links) };
        FixtureSite site(std::move(pages));
        ASSERT_EQ(m_crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Completed);
        // 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38, 5/8 gives 62 and 7/8 gives 88. Each
        // half goes to the even neighbour, and the leading 0 comes from the launch.
        EXPECT_EQ(
            m_frontEnd.valuesOf("ProgressBarTotal="), (Texts { "0", "12", "25", "38", "50", "62", "75", "88", "100" }));
        EXPECT_EQ(m_frontEnd.valuesOf("LabelTraites="),
            (Texts { "1 / 8", "2 / 8", "3 / 8", "4 / 8", "5 / 8", "6 / 8", "7 / 8", "8 / 8" }));
    }

    TEST_F(Scan, PageWithSixHundredLinksIsRecordedWholeAndTheScanGoesOn)
    {
        Texts links;
        std::map<std::string, FixturePage> pages;
        // Three-digit names keep byte order equal to number order, so the first and last rows can
        // be checked by name.
        for (int i = 0; i < 600; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "l%03d.html", i);
            links.push_back(name);
            pages[std::string("/") + name] = { "" };
        }
        pages["/"] = { linksPage(links) };
        FixtureSite site(std::move(pages));
        ASSERT_EQ(m_crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(m_store.countAll(), 600);
        EXPECT_EQ(m_store.countDone(), 600);
        const Texts rows = storedUrls();
        EXPECT_EQ(rows.front(), site.url("/l000.html"));
        EXPECT_EQ(rows.back(), site.url("/l599.html"));
        // The 600 links plus the root itself.
        EXPECT_EQ(m_state.listeurls.size(), 601u);
        EXPECT_EQ(m_frontEnd.valuesOf("LabelTraites=").back(), "600 / 600");
    }

    TEST_F(Scan, RefusedInputClearsThePreviousScanAndShowsTheMessage)
    {
        FixtureSite site(mixedSite());
        const std::string h = site.url();
        struct Case {
            std::string typed;
            FileTypes ticked;
            std::string message;
        };
        // An empty tick set is refused with txtselectionnez. https, an upper-case HTTP, a missing
        // scheme and the empty text are each refused as an invalid address.
        const std::vector<Case> cases = {
            { h, {}, txtselectionnez },
            { "https" + h.substr(4), kDefaultFileTypes, txtadresseinvalide },
            { "HTTP" + h.substr(4), kDefaultFileTypes, txtadresseinvalide },
            { h.substr(7), kDefaultFileTypes, txtadresseinvalide },
            { "", kDefaultFileTypes, txtadresseinvalide },
        };
        for (const Case& c : cases) {
            // A failed start first fills the error list and the log, so each refused launch can be
            // seen clearing them.
            m_frontEnd.errorsTicked = true;
            // A missing start page fills the error list (and is a failed start).
            ASSERT_EQ(
                m_crawler.ButtonScan1Click(h + "/missing-root.html", kDefaultFileTypes), Crawler::Outcome::StartFailed);
            ASSERT_FALSE(m_state.listeerreurs.empty());
            // From here the calls are those of the refused launch alone.
            m_frontEnd.calls.clear();

            EXPECT_EQ(m_crawler.ButtonScan1Click(c.typed, c.ticked), Crawler::Outcome::Refused) << c.typed;
            EXPECT_EQ(m_frontEnd.calls.back(), "showMessage=" + c.message) << c.typed;
            // A refused launch still hides the buttons, empties the log and shows 0% before it
            // gives up.
            EXPECT_EQ(m_frontEnd.count("SitemapButtons=hidden"), 1);
            EXPECT_EQ(m_frontEnd.count("SitemapButtons=visible"), 0);
            EXPECT_TRUE(m_frontEnd.memo.empty());
            EXPECT_TRUE(m_state.listeurls.empty());
            EXPECT_TRUE(m_state.listeerreurs.empty());
            EXPECT_EQ(m_store.countAll(), 0);
            EXPECT_EQ(m_frontEnd.valuesOf("LabelPourcent="), (Texts { "0%" })) << c.typed;
            // Only the address refusals are checked to show the typed text as the current URL.
            if (c.message == txtadresseinvalide) {
                EXPECT_EQ(m_frontEnd.valuesOf("LabelFichierencours="), (Texts { c.typed }));
            }
        }
    }

    TEST_F(Scan, AddressWithHttpAnywherePassesTheCheck)
    {
        m_frontEnd.errorsTicked = true;
        // The check passes any text that contains http, so the whole typed text becomes the root
        // in the list.
        const std::string typed = "see http://127.0.0.1:" + std::to_string(test::closedPort());
        // Past the check, such a start page cannot be read: a failed start.
        EXPECT_EQ(m_crawler.ButtonScan1Click(typed, kDefaultFileTypes), Crawler::Outcome::StartFailed);
        EXPECT_EQ(m_state.listeurls, (Texts { typed }));
        EXPECT_EQ(m_frontEnd.count("showMessage=" + txtadresseinvalide), 0);
    }

    // Drops the table while a given page is fetched, as a store failing mid-scan would.
    class TableDroppingFetcher : public Fetcher {
    public:
        TableDroppingFetcher(std::string storeFile, std::string url)
            : m_storeFile(std::move(storeFile))
            , m_url(std::move(url))
        {
        }
        // Only the first fetch of m_url empties the table, through a second UrlStore opened on the
        // same file. Later fetches, including those of the relaunch, pass straight through to
        // m_http.
        std::optional<FetchedPage> fetch(const std::string& url, bool probeDate, const Waiting& waiting) override
        {
            if (url == m_url && !m_dropped) {
                m_dropped = true;
                UrlStore other(m_storeFile);
                other.videtable();
            }
            return m_http.fetch(url, probeDate, waiting);
        }
        std::optional<RobotsRules> fetchRobots(const std::string& url, const Waiting& waiting) override
        {
            return m_http.fetchRobots(url, waiting);
        }
        void reset() override { m_http.reset(); }

    private:
        PrefetchingFetcher m_http { 1 };
        std::string m_storeFile;
        std::string m_url;
        bool m_dropped = false;
    };

    TEST_F(Scan, StoreErrorStopsTheScanWithButtonsHidden)
    {
        FixtureSite site(mixedSite());
        TableDroppingFetcher fetcher(m_store.fileName(), site.url("/b.html"));
        // A crawler of its own, so the fetcher can be swapped, but it shares the fixture's store,
        // state and front end, so its effects show there.
        Crawler crawler(m_store, m_state, m_frontEnd, fetcher);
        m_frontEnd.errorsTicked = true;
        // The StoreError leaves ButtonScan1Click uncaught, yet the crawler is no longer running,
        // the buttons stay hidden and no error report opens.
        EXPECT_THROW(crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), StoreError);
        EXPECT_FALSE(crawler.running());
        EXPECT_FALSE(m_frontEnd.buttonsVisible);
        EXPECT_EQ(m_frontEnd.count("showErrorReport"), 0);
        EXPECT_EQ(m_state.urlencours, site.url("/b.html"));
        // After the root, six links are known (d/a.html is not found yet) and only a.html is done
        // when b.html is being fetched.
        EXPECT_EQ(m_frontEnd.valuesOf("LabelTraites=").back(), "1 / 6");
        // The failure follows the reception step of b.html, and no later call is made.
        EXPECT_EQ(m_frontEnd.calls.back(), "LabelTravail=" + txtreception);

        // The next launch starts afresh.
        EXPECT_EQ(crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Completed);
    }

    TEST_F(Scan, StopRequestedDuringEventsEndsTheScanThere)
    {
        FixtureSite site(mixedSite());
        // The first event follows the root, and each later event follows one more stored page.
        // Stopping at event 1 leaves 0 pages done, and stopping at event 3 leaves a.html and
        // b.html done, which is stopAt - 1 each time.
        for (const int stopAt : { 1, 3 }) {
            int events = 0;
            bool runningDuringEvents = false;
            m_frontEnd.calls.clear();
            m_frontEnd.onProcessEvents = [&] {
                runningDuringEvents = m_crawler.running();
                if (++events == stopAt)
                    m_crawler.requestStop();
            };
            EXPECT_EQ(m_crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Stopped);
            EXPECT_TRUE(runningDuringEvents);
            EXPECT_FALSE(m_crawler.running());
            EXPECT_EQ(events, stopAt);
            // Nothing is sent to the front end after the stop: no closing texts, no buttons, no
            // sorted log.
            EXPECT_EQ(m_frontEnd.calls.back(), "processEvents");
            EXPECT_EQ(m_store.countDone(), stopAt - 1);
            EXPECT_FALSE(m_frontEnd.buttonsVisible);
        }
    }

    TEST_F(Scan, ASecondLaunchDuringTheScanIsIgnored)
    {
        FixtureSite site(mixedSite());
        std::size_t callsBefore = 0;
        std::size_t callsAfter = 0;
        Crawler::Outcome nested = Crawler::Outcome::Completed;
        m_frontEnd.onProcessEvents = [&] {
            // The guard makes only the first event relaunch: by then the calls are not empty, so
            // callsBefore stays non-zero afterwards.
            if (callsBefore != 0)
                return;
            callsBefore = m_frontEnd.calls.size();
            nested = m_crawler.ButtonScan1Click(site.url(), kDefaultFileTypes);
            callsAfter = m_frontEnd.calls.size();
        };
        EXPECT_EQ(m_crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(nested, Crawler::Outcome::AlreadyRunning);
        // The nested launch returns AlreadyRunning without a single front-end call.
        EXPECT_EQ(callsAfter, callsBefore);
        // The outer scan still stores the seven rows of a whole scan and leaves nothing pending.
        EXPECT_EQ(m_store.countAll(), 7);
        EXPECT_EQ(m_store.countPending(), 0);
    }

} // namespace
} // namespace quillon
