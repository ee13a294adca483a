// The connection budget changes how fast pages arrive, never what a scan finds; and a scan waiting
// on the network still hears a stop.

#include "crawl/Crawler.h"
#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanSession.h"

#include "base/AsciiCase.h"
#include "sitemap/SitemapDocument.h"
#include "texts/Textes.h"
#include "web/PageFetch.h"

#include "CrawlTestSupport.h"
#include "SitemapDocuments.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::documentEvolue;
    using test::documentSimple;

    using Texts = std::vector<std::string>;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;

    constexpr const char* kMay2020 = "Mon, 04 May 2020 10:00:00 GMT";
    constexpr std::time_t kToday = 1615809600; // 2021-03-15 12:00 UTC
    constexpr const char* kTodayText = "2021-03-15";

    // Every kind of page a scan meets: failures of either request, a redirect to another folder (whose
    // relative links hang from where it led), a refused HEAD, links in several letter cases and
    // repeated, a page of 520 links, and one slow page.
    std::map<std::string, FixturePage> everyKindSite()
    {
        std::map<std::string, FixturePage> pages;
        Texts many;
        for (int i = 0; i < 520; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "l%03d.html", i);
            many.push_back(name);
            pages[std::string("/") + name] = { i % 7 == 0 ? linksPage({ "Case.html", "big.html" }) : "", kMay2020 };
        }
        // The harvest keeps one of "Case.html" and "case.html"; "./Twin.html" and "twin.html" differ until
        // they are made absolute, and both are stored.
        pages["/"] = { linksPage({ "a.html", "Case.html", "case.html", "a.html", "./Twin.html", "twin.html",
            "moved.html", "gone.html", "broken.html", "nohead.html", "slow.html", "big.html" }) };
        pages["/a.html"] = { linksPage({ "CASE.html", "b.html", "b.html", "slow.html" }), kMay2020 };
        pages["/b.html"] = { linksPage({ "a.html", "deep/c.html" }) };
        pages["/deep/c.html"] = { linksPage({ "../case.html", "../missing.html" }), kMay2020 };
        pages["/Case.html"] = { linksPage({ "CASE.HTML" }) };
        pages["/case.html"] = { "" };
        pages["/Twin.html"] = { linksPage({ "TWIN.html" }) };
        pages["/twin.html"] = { "" };
        pages["/moved.html"] = FixturePage::redirectTo("/sub/target.html");
        pages["/sub/target.html"] = { linksPage({ "after-redirect.html" }), kMay2020 };
        pages["/sub/after-redirect.html"] = { "" };
        pages["/broken.html"] = { "", std::nullopt, 500, 503 };
        pages["/nohead.html"] = { linksPage({ "b.html" }), std::nullopt, 200, 405 };
        pages["/slow.html"] = test::slow({ linksPage({ "after-slow.html" }), kMay2020 }, 150);
        pages["/after-slow.html"] = { "" };
        pages["/big.html"] = { linksPage(many) };
        return pages;
    }

    // Everything a scan shows or leaves behind.
    struct Outcome {
        Crawler::Outcome result {};
        Texts calls;
        Texts errors;
        Texts rows; // "Id Url date"
        std::string simple;
        std::string advanced;
        Texts requests;
    };

    class ConcurrentScan : public ::testing::Test {
    protected:
        void SetUp() override
        {
            chargefrancais();
            setCurrentTimeForTesting([] { return kToday; });
        }
        void TearDown() override { setCurrentTimeForTesting(nullptr); }

        // Scans `site` from the root typed as `typed` with `connections`, checking after each page of
        // the loop that the figures shown are what the three count queries say.
        Outcome scan(FixtureSite& site, const std::string& typed, int connections)
        {
            site.clearRequests();
            UrlStore store(m_dir.file("quillon-" + std::to_string(connections) + ".s3db"));
            ScanState state;
            test::RecordingFrontEnd frontEnd;
            frontEnd.errorsTicked = true;
            PrefetchingFetcher fetcher(connections);
            Crawler crawler(store, state, frontEnd, fetcher);
            int pages = 0;
            frontEnd.onProcessEvents = [&] {
                if (++pages == 1)
                    return; // the root page counts only what is pending
                UrlStore probe(store.fileName());
                EXPECT_EQ(state.nbretotal, probe.countAll());
                EXPECT_EQ(state.nbrefaits, probe.countDone());
                EXPECT_EQ(state.nbreafaire, probe.countPending());
            };

            Outcome outcome;
            outcome.result = crawler.ButtonScan1Click(typed, kDefaultFileTypes);
            outcome.calls = frontEnd.calls;
            outcome.errors = state.listeerreurs;
            std::vector<AdvancedRow> advanced;
            long long id = 0;
            for (const StoredUrl& row : store.allRows()) {
                outcome.rows.push_back(std::to_string(++id) + " " + row.url + " " + row.linklastmodified);
                advanced.push_back(defaultAdvancedRow(row.url, row.linklastmodified));
            }
            outcome.simple = documentSimple(state.listeurls);
            outcome.advanced = documentEvolue(advanced);
            outcome.requests = site.requests();
            return outcome;
        }

        test::TempDir m_dir;
    };

    // The site asks for credentials, which the root typed with them gives to every request.
    TEST_F(ConcurrentScan, OneOrEightConnectionsFindExactlyTheSame)
    {
        FixtureSite site(everyKindSite(), "Basic dXNlcjpzZWNyZXQ="); // user:secret
        const std::string typed = "http://user:secret@" + site.url().substr(std::string("http://").size());
        const Outcome one = scan(site, typed, 1);
        const Outcome eight = scan(site, typed, 8);

        ASSERT_EQ(one.result, Crawler::Outcome::Completed);
        ASSERT_EQ(eight.result, Crawler::Outcome::Completed);
        EXPECT_EQ(one.rows.size(), 535u);
        EXPECT_EQ(eight.calls, one.calls);
        EXPECT_EQ(eight.errors, one.errors);
        EXPECT_EQ(eight.rows, one.rows);
        EXPECT_EQ(eight.simple, one.simple);
        EXPECT_EQ(eight.advanced, one.advanced);

        const std::string h = site.url();
        EXPECT_EQ(one.errors,
            (Texts { h + "/broken.html - erreur [500]", h + "/broken.html - erreur [503]",
                h + "/gone.html - erreur [404]", h + "/gone.html - erreur [404]", h + "/nohead.html - erreur [405]",
                h + "/missing.html - erreur [404]", h + "/missing.html - erreur [404]" }));
        EXPECT_EQ(one.calls.back(), "Memo1+=" + h + "/twin.html");
        // The redirected page's date is its target's, and its link hangs from where it led.
        EXPECT_NE(std::find(one.rows.begin(), one.rows.end(), "7 " + h + "/moved.html 2020-05-04"), one.rows.end());
        EXPECT_NE(std::find(one.rows.begin(), one.rows.end(), "532 " + h + "/sub/after-redirect.html " + kTodayText),
            one.rows.end());
        // The password went with the requests only.
        for (const Texts* texts : { &one.calls, &one.errors, &one.rows })
            for (const std::string& text : *texts)
                EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_EQ(one.simple.find("secret"), std::string::npos);
        EXPECT_EQ(one.advanced.find("secret"), std::string::npos);

        // The same requests; with one connection also in the order a one-at-a-time crawl sends them:
        // the root's GET, then each row's GET and HEAD in Id order, a redirect followed at once.
        Texts sortedOne = one.requests;
        Texts sortedEight = eight.requests;
        std::sort(sortedOne.begin(), sortedOne.end());
        std::sort(sortedEight.begin(), sortedEight.end());
        // A 503 beside other requests is how a small server turns some away: that HEAD went again at the
        // lowered counts (at most 4, 2 and 1) before its failure was recorded, once.
        const auto again = std::count(sortedEight.begin(), sortedEight.end(), "HEAD /broken.html") - 1;
        EXPECT_LE(again, 3);
        sortedEight.erase(std::unique(sortedEight.begin(), sortedEight.end()), sortedEight.end());
        EXPECT_EQ(sortedEight, sortedOne);
        Texts expected = { "GET /" };
        for (const StoredUrl& row : UrlStore(m_dir.file("quillon-1.s3db")).allRows()) {
            const std::string path = row.url.substr(h.size());
            for (const char* method : { "GET ", "HEAD " }) {
                expected.push_back(method + path);
                if (path == "/moved.html")
                    expected.push_back(method + std::string("/sub/target.html"));
            }
        }
        EXPECT_EQ(one.requests, expected);
    }

    // A page whose server never answers: the stop, asked while the scan waits for it, ends the scan
    // without its answer, and what was handled before stays consistent.
    TEST_F(ConcurrentScan, StopWhileAPageNeverAnswers)
    {
        FixtureSite site({
            { "/", { linksPage({ "a.html", "b.html", "never.html", "z.html" }) } },
            { "/a.html", { "" } },
            { "/b.html", { "" } },
            { "/never.html", test::neverAnswering() },
            { "/z.html", { "" } },
        });
        for (const bool interrupt : { false, true }) {
            for (const int connections : { 1, 8 }) {
                SCOPED_TRACE(
                    std::string(interrupt ? "stop button" : "close") + ", connections " + std::to_string(connections));
                UrlStore store(m_dir.file("stop.s3db"));
                ScanState state;
                test::RecordingFrontEnd frontEnd;
                frontEnd.errorsTicked = true;
                PrefetchingFetcher fetcher(connections);
                Crawler crawler(store, state, frontEnd, fetcher);
                frontEnd.onWait = [&] {
                    // Only the page that never answers keeps the scan waiting for long.
                    if (state.urlencours == site.url("/never.html") && site.neverWaiting()) {
                        if (interrupt)
                            crawler.requestInterrupt();
                        else
                            crawler.requestStop();
                    }
                };

                const Crawler::Outcome outcome = crawler.ButtonScan1Click(site.url(), kDefaultFileTypes);

                EXPECT_EQ(outcome, interrupt ? Crawler::Outcome::Interrupted : Crawler::Outcome::Stopped);
                EXPECT_FALSE(crawler.running());
                // It ended with the request still unanswered.
                EXPECT_TRUE(site.neverWaiting());
                // The pages before stay handled; the awaited one and the next stay pending.
                const std::string h = site.url();
                std::vector<std::string> rows;
                for (const StoredUrl& row : store.allRows())
                    rows.push_back(row.url + " " + row.linklastmodified);
                EXPECT_EQ(rows,
                    (Texts { h + "/a.html " + kTodayText, h + "/b.html " + kTodayText, h + "/never.html ",
                        h + "/z.html " }));
                UrlStore probe(store.fileName());
                EXPECT_EQ(probe.countDone(), 2);
                EXPECT_EQ(probe.countPending(), 2);
                EXPECT_TRUE(state.listeerreurs.empty());

                const Texts admitted = { h, h + "/a.html", h + "/b.html", h + "/never.html", h + "/z.html" };
                if (interrupt) {
                    // The end of a scan, with the stop's text: the sitemaps can be written of the pages
                    // handled so far, the root included; the ones not fetched are left out of them.
                    const Texts handled = { h, h + "/a.html", h + "/b.html" };
                    EXPECT_EQ(state.listeurls, handled);
                    EXPECT_EQ(state.leftOut, (std::set<std::string> { h + "/never.html", h + "/z.html" }));
                    const Texts& calls = frontEnd.calls;
                    ASSERT_GE(calls.size(), 8u);
                    EXPECT_EQ(Texts(calls.end() - 8, calls.end()),
                        (Texts { "LabelTravail=...", "LabelFichierencours=" + txtanalysearretee,
                            "SitemapButtons=visible", "showErrorReport", "clearMemo1", "Memo1+=" + handled[0],
                            "Memo1+=" + handled[1], "Memo1+=" + handled[2] }));
                    EXPECT_EQ(frontEnd.memo, handled);
                    EXPECT_TRUE(frontEnd.buttonsVisible);
                } else {
                    EXPECT_EQ(state.listeurls, admitted);
                    EXPECT_FALSE(frontEnd.buttonsVisible);
                    EXPECT_EQ(frontEnd.count("showErrorReport"), 0);
                }

                // A new scan works as usual afterwards.
                frontEnd.onWait = nullptr;
                FixtureSite other({ { "/", { linksPage({ "a.html" }) } }, { "/a.html", { "" } } });
                EXPECT_EQ(crawler.ButtonScan1Click(other.url(), kDefaultFileTypes), Crawler::Outcome::Completed);
                EXPECT_EQ(store.countDone(), 1);
            }
        }
    }

    // The stop button at the end of a page: that page's totals show, then the scan ends there.
    TEST_F(ConcurrentScan, StopButtonBetweenPagesEndsAfterThePageAndANewScanWorks)
    {
        FixtureSite site({ { "/", { linksPage({ "a.html", "b.html", "c.html" }) } }, { "/a.html", { "" } },
            { "/b.html", { "" } }, { "/c.html", { "" } } });
        test::RecordingFrontEnd frontEnd;
        ScanSession session(m_dir.file("stop.s3db"), std::make_unique<PrefetchingFetcher>(), frontEnd);
        UrlStore& store = session.store();
        const ScanState& state = session.state();
        Crawler& crawler = session.crawler();
        int events = 0;
        frontEnd.onProcessEvents = [&] {
            if (++events == 3)
                crawler.requestInterrupt();
        };
        EXPECT_EQ(crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Interrupted);
        EXPECT_EQ(frontEnd.valuesOf("LabelTraites="), (Texts { "1 / 3", "2 / 3" }));
        EXPECT_EQ(frontEnd.valuesOf("LabelFichierencours=").back(), txtanalysearretee);
        EXPECT_EQ(store.countDone(), 2);
        EXPECT_EQ(store.countPending(), 1);
        EXPECT_EQ(events, 3);
        // The documents hold the root and the two pages handled; the third, found but not fetched, is left out.
        const std::string h = site.url();
        EXPECT_EQ(state.listeurls, (Texts { h, h + "/a.html", h + "/b.html" }));
        EXPECT_EQ(state.leftOut, (std::set<std::string> { h + "/c.html" }));

        frontEnd.onProcessEvents = nullptr;
        EXPECT_EQ(crawler.ButtonScan1Click(site.url(), kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(store.countDone(), 3);
        EXPECT_EQ(frontEnd.valuesOf("LabelFichierencours=").back(), txttermine);
    }

    // The stop button right after a start page that could not be read: the scan ends as stopped, and
    // the failed start is still said, as at the end of a whole scan.
    TEST_F(ConcurrentScan, StopButtonAfterAFailedStartStillSaysSo)
    {
        FixtureSite site({});
        test::RecordingFrontEnd frontEnd;
        ScanSession session(m_dir.file("stop.s3db"), std::make_unique<PrefetchingFetcher>(), frontEnd);
        Crawler& crawler = session.crawler();
        frontEnd.onProcessEvents = [&] { crawler.requestInterrupt(); };
        EXPECT_EQ(crawler.ButtonScan1Click(site.url() + "/", kDefaultFileTypes), Crawler::Outcome::StartFailed);
        EXPECT_EQ(frontEnd.valuesOf("LabelFichierencours=").back(), txtanalysearretee);
        EXPECT_EQ(frontEnd.calls.back(),
            "showMessage=" + txtdepartillisible + site.url() + " - erreur [404]\r" + txtcause + txtcausestatut + "404");
    }

    // The stop button while the page in hand is awaited: the pages fetched ahead are never taken, but the
    // requests of theirs that failed are in the error report, with those of the pages taken.
    TEST_F(ConcurrentScan, StopButtonKeepsTheFailuresOfTheRequestsMadeSoFar)
    {
        FixtureSite site({ { "/", { linksPage({ "a.html", "b-held.html", "c1.html", "c2.html", "c3.html" }) } },
            { "/b-held.html", test::heldUntilReleased() } });
        test::RecordingFrontEnd frontEnd;
        frontEnd.errorsTicked = true;
        ScanSession session(m_dir.file("stop.s3db"), std::make_unique<PrefetchingFetcher>(), frontEnd);
        Crawler& crawler = session.crawler();
        // Once the missing pages ahead have answered, the stop comes while the held page is awaited.
        frontEnd.onWait = [&] {
            if (site.heldAsked() && site.requested().size() >= 11)
                crawler.requestInterrupt();
        };
        EXPECT_EQ(crawler.ButtonScan1Click(site.url() + "/", kDefaultFileTypes), Crawler::Outcome::Interrupted);
        site.release();
        EXPECT_EQ(frontEnd.count("showErrorReport"), 1);
        std::vector<std::string> lines = session.state().listeerreurs;
        std::sort(lines.begin(), lines.end());
        Texts expected;
        for (const char* page : { "/a.html", "/c1.html", "/c2.html", "/c3.html" }) {
            expected.push_back(site.url(page) + " - erreur [404]");
            expected.push_back(site.url(page) + " - erreur [404]");
        }
        EXPECT_EQ(lines, expected);
    }

    // A stop asked while a page of many links has its rows inserted ends the insertion between two chunks:
    // none of its rows is stored and the page stays pending, instead of the stop waiting for all of them.
    TEST_F(ConcurrentScan, AStopDuringAHugePagesRowsStoresNoneOfThem)
    {
        Texts many;
        for (int i = 0; i < 20000; ++i)
            many.push_back("p" + std::to_string(i) + ".html");
        FixtureSite site({ { "/", { linksPage({ "big.html", "a.html" }) } }, { "/a.html", { "" } },
            { "/big.html", { linksPage(many) } } });
        const std::string h = site.url();
        for (const bool interrupt : { false, true }) {
            SCOPED_TRACE(interrupt ? "stop button" : "close");
            UrlStore store(m_dir.file(interrupt ? "huge-1.s3db" : "huge-2.s3db"));
            ScanState state;
            test::RecordingFrontEnd frontEnd;
            PrefetchingFetcher fetcher;
            Crawler crawler(store, state, frontEnd, fetcher);
            bool asked = false;
            frontEnd.onWait = [&] {
                // Only between chunks of rows does the page wait once its links are logged (90%).
                const Texts percents = frontEnd.valuesOf("LabelPourcent=");
                if (state.urlencours == h + "/big.html" && percents.back() == "90%" && !asked) {
                    asked = true;
                    interrupt ? crawler.requestInterrupt() : crawler.requestStop();
                }
            };
            EXPECT_EQ(crawler.ButtonScan1Click(h + "/", kDefaultFileTypes),
                interrupt ? Crawler::Outcome::Interrupted : Crawler::Outcome::Stopped);
            EXPECT_TRUE(asked);
            EXPECT_EQ(frontEnd.valuesOf("LabelPourcent=").back(), "90%");
            UrlStore probe(store.fileName());
            EXPECT_EQ(probe.countAll(), 2);
            EXPECT_EQ(probe.countDone(), 1);
            if (interrupt) {
                EXPECT_EQ(state.listeurls, (Texts { h, h + "/a.html" }));
                EXPECT_EQ(state.leftOut, (std::set<std::string> { h + "/big.html" }));
            }
        }
    }

} // namespace
} // namespace quillon
