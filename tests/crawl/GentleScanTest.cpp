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
        TestServer m_server;
        std::string m_robots;
        std::string m_root;
        std::mutex m_mutex;
        std::vector<Steady::time_point> m_times;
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
            EXPECT_NEAR((times.size() - 2) / span, c.rate, c.rate * 0.1);
        }
    }

} // namespace
} // namespace quillon::test
