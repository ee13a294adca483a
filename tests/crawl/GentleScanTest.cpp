// A scan that is gentle with its site: the safeguard's pause with its two answers, and the site's
// Crawl-delay against the user's cap, measured from the server's own log.

#include "crawl/Crawler.h"
#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanSession.h"
#include "texts/GentleTexts.h"
#include "texts/Textes.h"

#include "CrawlTestSupport.h"
#include "TempDir.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quillon::test {
namespace {

    using Steady = std::chrono::steady_clock;

    // A site of a root and `pages` pages it links to, each answered `status`, with a robots.txt of
    // `robots`; every request's time written down.
    class TimedSite {
    public:
        TimedSite(int pages, int status, std::string robots = {})
            : m_robots(std::move(robots))
        {
            std::string links;
            for (int i = 0; i < pages; ++i)
                links += "<a href=\"/p" + std::to_string(i) + ".html\">p</a>";
            m_root = "<html><body>" + links + "</body></html>";
            m_server.server().Get(".*", [this, status](const httplib::Request& req, httplib::Response& res) {
                {
                    const std::lock_guard lock(m_mutex);
                    m_times.push_back(Steady::now());
                }
                if (req.path == "/robots.txt") {
                    res.set_content(m_robots, "text/plain");
                } else if (req.path == "/" || req.path == "/index.html") {
                    res.set_content(m_root, "text/html");
                } else {
                    res.status = status;
                    res.set_content("<html><body>page</body></html>", "text/html");
                }
            });
            m_server.start();
        }
        std::string url(const std::string& path = "") const { return m_server.url(path); }
        std::vector<Steady::time_point> times()
        {
            const std::lock_guard lock(m_mutex);
            return m_times;
        }

    private:
        std::string m_robots;
        std::string m_root;
        std::mutex m_mutex;
        std::vector<Steady::time_point> m_times;
        // Last, so that it stops before what its handler reads and writes goes.
        TestServer m_server;
    };

    // The recording front end that answers the safeguard with the answers it is given, in turn.
    class AnsweringFrontEnd : public RecordingFrontEnd {
    public:
        std::vector<bool> answers;
        std::vector<std::string> asked;
        bool continueAfterFailures(const std::string& message) override
        {
            asked.push_back(message);
            const bool answer = asked.size() <= answers.size() && answers[asked.size() - 1];
            return answer;
        }
    };

    Politeness fastRetries(int retries)
    {
        Politeness politeness;
        politeness.retries = retries;
        // The refusals slow the site down to one request in 5 s: time 1000 times faster.
        politeness.clock = std::make_shared<FastPaceClock>(1000);
        politeness.jitter = [] { return 0.0; };
        return politeness;
    }

    TEST(SafeguardScanTest, AFailingSitePausesTheScanWhichStopsOrGoesOn)
    {
        chargeanglais();
        struct Case {
            const char* name;
            std::vector<bool> answers;
            Crawler::Outcome outcome;
            std::size_t questions;
        };
        const Case cases[] = {
            { "stop at once", {}, Crawler::Outcome::Paused, 1 },
            { "go on, then stop", { true }, Crawler::Outcome::Paused, 2 },
            { "go on to the end", std::vector<bool>(20, true), Crawler::Outcome::Completed, 0 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TimedSite site(30, 503);
            TempDir dir;
            AnsweringFrontEnd frontEnd;
            frontEnd.answers = c.answers;
            ScanSession session(
                dir.file("quillon.s3db"), std::make_unique<PrefetchingFetcher>(1, fastRetries(1)), frontEnd);
            const Crawler::Outcome outcome
                = session.crawler().ButtonScan1Click(site.url("/"), kDefaultFileTypes, ScanOptions {});
            EXPECT_EQ(outcome, c.outcome);
            if (c.outcome == Crawler::Outcome::Paused) {
                EXPECT_EQ(frontEnd.asked.size(), c.questions);
            }
            ASSERT_FALSE(frontEnd.asked.empty());
            // More than half of the last 50 requests, each page's GET and HEAD tried twice.
            const std::string& asked = frontEnd.asked.front();
            EXPECT_TRUE(asked.starts_with("The site is failing (2")) << asked;
            EXPECT_TRUE(asked.ends_with(" of the last 50 requests): scan paused.")) << asked;
        }
        chargefrancais();
        EXPECT_EQ(messageSiteDefaillant(26), "Le site répond mal (26 échecs sur 50) : parcours en pause.");
    }

    TEST(CrawlDelayScanTest, TheSlowerOfCrawlDelayAndCapWins)
    {
        struct Case {
            double cap;
            double rate;
        };
        // A Crawl-delay of 0.05 s: 20 requests a second.
        const Case cases[] = { { 0, 20 }, { 10, 10 }, { 40, 20 } };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.cap);
            TimedSite site(12, 200, "User-agent: *\nCrawl-delay: 0.05\n");
            TempDir dir;
            RecordingFrontEnd frontEnd;
            Politeness politeness;
            politeness.maxRate = c.cap;
            ScanSession session(
                dir.file("quillon.s3db"), std::make_unique<PrefetchingFetcher>(8, politeness), frontEnd);
            ScanOptions options;
            options.robots = true;
            ASSERT_EQ(session.crawler().ButtonScan1Click(site.url("/"), kDefaultFileTypes, options),
                Crawler::Outcome::Completed);
            // robots.txt, the root, and each page's GET and HEAD; robots.txt is read before the delay is known.
            const std::vector<Steady::time_point> times = site.times();
            ASSERT_EQ(times.size(), 2u + 2u * 12u);
            const double span = std::chrono::duration<double>(times.back() - times[1]).count();
            // Never faster than the slower rule; a loaded machine can only slow the scan down.
            const double measured = static_cast<double>(times.size() - 2) / span;
            EXPECT_LE(measured, c.rate * 1.1);
            EXPECT_GE(measured, c.rate * 0.5);
        }
    }

    // A site of endless pages: a calendar whose month links to the next one, a folder that links to a
    // folder of its own name below it, and links with tracking parameters and session ids.
    class EndlessSite {
    public:
        EndlessSite()
        {
            m_server.server().Get(".*", [](const httplib::Request& req, httplib::Response& res) {
                std::string body;
                if (req.path == "/") {
                    body = "<a href=\"/cal.php?month=1\">c</a><a href=\"/p/index.html\">p</a>"
                           "<a href=\"/a.html?utm_source=x&amp;id=1\">a</a><a href=\"/a.html?id=1&amp;fbclid=9\">a</a>"
                           "<a href=\"/b.html;jsessionid=F00\">b</a><a href=\"/b.html?sid=7\">b</a>";
                } else if (req.path == "/cal.php") {
                    const int month = std::stoi(req.get_param_value("month"));
                    body = "<a href=\"/cal.php?month=" + std::to_string(month + 1) + "\">next</a>";
                } else if (req.path.ends_with("/index.html")) {
                    body = "<a href=\"p/index.html\">deeper</a>";
                }
                res.set_content("<html><body>" + body + "</body></html>", "text/html");
            });
            m_server.start();
        }
        std::string url(const std::string& path = "") const { return m_server.url(path); }

    private:
        TestServer m_server;
    };

    struct Scan {
        Crawler::Outcome outcome;
        std::set<std::string> stored;
        std::set<std::string> leftOut;
        PolicyCounts counts;
        std::vector<std::string> messages;
        std::vector<std::string> summaries;
    };

    Scan scan(const EndlessSite& site, const ScanOptions& options)
    {
        TempDir dir;
        RecordingFrontEnd frontEnd;
        ScanSession session(dir.file("quillon.s3db"), std::make_unique<PrefetchingFetcher>(4), frontEnd);
        Scan result;
        result.outcome = session.crawler().ButtonScan1Click(site.url("/"), kDefaultFileTypes, options);
        for (const StoredUrl& row : session.store().allRows())
            result.stored.insert(row.url.substr(site.url().size()));
        for (const std::string& url : session.state().leftOut)
            result.leftOut.insert(url.substr(site.url().size()));
        result.counts = session.state().policyCounts;
        result.messages = frontEnd.valuesOf("showMessage=");
        result.summaries = frontEnd.valuesOf("summary=");
        return result;
    }

    TEST(EndlessSiteTest, TrapsEndWithinTheLimitsAndTheCleanLinksOnly)
    {
        chargeanglais();
        EndlessSite site;
        ScanOptions options;
        options.policy.stripTracking = true;
        options.policy.stripSessions = true;
        options.policy.maxRepeats = 3;
        options.limits.maxDepth = 5;
        const Scan bounded = scan(site, options);
        EXPECT_EQ(bounded.outcome, Crawler::Outcome::Completed);
        // The calendar stops at the depth limit, the folders at their repeats, the links in their clean form.
        const std::set<std::string> expected
            = { "/cal.php?month=1", "/cal.php?month=2", "/cal.php?month=3", "/cal.php?month=4", "/cal.php?month=5",
                  "/p/index.html", "/p/p/index.html", "/p/p/p/index.html", "/a.html?id=1", "/b.html" };
        EXPECT_EQ(bounded.stored, expected);
        EXPECT_EQ(bounded.counts.traps, 1);
        EXPECT_EQ(bounded.counts.tooDeep, 1);
        EXPECT_EQ(bounded.counts.rewritten, 4);
        // The refusals join the other reasons pages are left out for, in one list.
        EXPECT_EQ(bounded.summaries,
            (std::vector<std::string> { "Links rewritten: 4", "Addresses left out: too-deep 1, trap 1" }));
        chargefrancais();
    }

    TEST(EndlessSiteTest, TheLimitsEndTheScanWithThePagesHandled)
    {
        chargeanglais();
        EndlessSite site;
        ScanOptions options;
        options.limits.maxPages = 7;
        options.policy.noList = { "/p/*" };
        const Scan limited = scan(site, options);
        EXPECT_EQ(limited.outcome, Crawler::Outcome::LimitReached);
        ASSERT_FALSE(limited.messages.empty());
        EXPECT_EQ(limited.messages.back(), "Limit reached (pages: 7): the sitemap holds the pages handled.");
        // The root and the six pages it links to handled, one of them not listed; the pages found
        // after them are left out. Without the stripping options, the links stay as they are.
        EXPECT_EQ(limited.stored.size(), 8u);
        EXPECT_EQ(limited.leftOut, (std::set<std::string> { "/cal.php?month=2", "/p/p/index.html", "/p/index.html" }));
        EXPECT_EQ(limited.counts.unlisted, 1);
        EXPECT_TRUE(limited.stored.contains("/a.html?utm_source=x&id=1"));
        EXPECT_EQ(limited.summaries, (std::vector<std::string> { "Addresses left out: not-listed 1, not-handled 2" }));
        chargefrancais();
        EXPECT_EQ(messageLimiteAtteinte(limitePages(4)),
            "Limite atteinte (pages : 4) : le plan du site contient les pages traitées.");
    }

} // namespace
} // namespace quillon::test
