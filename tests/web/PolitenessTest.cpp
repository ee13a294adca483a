// Gentleness toward the site: Retry-After and back-off waits, the rate a refusal halves and successes
// bring back, the safeguard's window; then, on a loopback server, the rate cap measured from the
// server's own log at several connection counts, retries and their waits, and the safeguard's count.

#include "web/Politeness.h"
#include "web/HttpPool.h"

#include "TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using namespace std::chrono_literals;
    using test::TestServer;
    using Steady = std::chrono::steady_clock;
    using Method = HttpPool::Method;

    TEST(RetryAfterTest, ReadsSecondsAndDatesWithinTheBound)
    {
        const std::time_t now = 1'700'000'000; // Tue, 14 Nov 2023 22:13:20 GMT
        struct Case {
            const char* value;
            std::optional<long long> seconds;
        };
        const Case cases[] = {
            { "0", 0 },
            { "7", 7 },
            { " 30 ", 30 },
            { "120", 120 },
            { "121", 120 },
            { "99999999999999999999999", 120 },
            { "Tue, 14 Nov 2023 22:13:50 GMT", 30 },
            { "Tue, 14 Nov 2023 23:13:20 GMT", 120 },
            { "Tue, 14 Nov 2023 22:00:00 GMT", 0 }, // already past
            { "", std::nullopt },
            { "soon", std::nullopt },
            { "-5", std::nullopt },
            { "1.5", std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            const std::optional<std::chrono::seconds> delay = retryAfterDelay(c.value, now);
            ASSERT_EQ(delay.has_value(), c.seconds.has_value());
            if (delay) {
                EXPECT_EQ(delay->count(), *c.seconds);
            }
        }
    }

    TEST(BackoffTest, DoublesFromOneSecondWithJitterAndStopsAtAMinute)
    {
        struct Case {
            int retry;
            double jitter;
            long long ms;
        };
        const Case cases[] = {
            { 1, 0, 1000 },
            { 1, 1, 1200 },
            { 1, -1, 800 },
            { 2, 0, 2000 },
            { 3, 0.5, 4400 },
            { 6, 0, 32000 },
            { 6, 1, 38400 },
            { 7, 0, 60000 },
            { 7, -1, 48000 }, // the jitter applies below the bound too
            { 10, 1, 60000 },
            { 40, 0, 60000 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.retry) + " " + std::to_string(c.jitter));
            EXPECT_EQ(backoffDelay(c.retry, c.jitter).count(), c.ms);
        }
    }

    TEST(RatePacerTest, TheSlowerOfCapAndCrawlDelayWins)
    {
        struct Case {
            double cap;
            double crawlDelay;
            double rate;
        };
        const Case cases[] = {
            { 0, 0, 0 },
            { 4, 0, 4 },
            { 0, 2, 0.5 },
            { 4, 2, 0.5 },
            { 0.25, 2, 0.25 },
        };
        for (const Case& c : cases) {
            RatePacer pacer;
            pacer.setCap(c.cap);
            pacer.setCrawlDelay(c.crawlDelay);
            EXPECT_DOUBLE_EQ(pacer.rate(), c.rate) << c.cap << " " << c.crawlDelay;
        }
    }

    TEST(RatePacerTest, OneTokenSpacesTheStartsAndAPauseEarnsNoBurst)
    {
        RatePacer pacer;
        pacer.setCap(2);
        const Steady::time_point t0 = Steady::now();
        EXPECT_EQ(pacer.nextStart(t0), t0);
        pacer.started(t0);
        const Steady::time_point second = pacer.nextStart(t0);
        EXPECT_GE(second, t0 + 450ms);
        EXPECT_LE(second, t0 + 500ms);
        // A start a little late keeps the schedule.
        pacer.started(second + 20ms);
        EXPECT_EQ(pacer.nextStart(second + 20ms), second + 500ms);
        // Ten seconds idle: one request at once, the next a whole interval (less a tenth) later.
        const Steady::time_point later = t0 + 10s;
        EXPECT_EQ(pacer.nextStart(later), later);
        pacer.started(later);
        EXPECT_GE(pacer.nextStart(later), later + 450ms);
    }

    TEST(RatePacerTest, RefusalsHalveDownToOneIn5SecondsAndSuccessesComeBackSlowly)
    {
        RatePacer pacer;
        pacer.setCap(8);
        const Steady::time_point t0 = Steady::now();
        pacer.refused(t0);
        EXPECT_DOUBLE_EQ(pacer.rate(), 4);
        pacer.refused(t0);
        EXPECT_DOUBLE_EQ(pacer.rate(), 2);
        for (int i = 0; i < 10; ++i)
            pacer.refused(t0);
        EXPECT_DOUBLE_EQ(pacer.rate(), kMinRate);
        // Successes within the minute change nothing; then 10 % a minute at most.
        pacer.succeeded(t0 + 59s);
        EXPECT_DOUBLE_EQ(pacer.rate(), kMinRate);
        pacer.succeeded(t0 + 60s);
        EXPECT_NEAR(pacer.rate(), kMinRate * 1.1, 1e-9);
        pacer.succeeded(t0 + 61s);
        EXPECT_NEAR(pacer.rate(), kMinRate * 1.1, 1e-9);
        // Back to the cap at last, never above it.
        Steady::time_point t = t0 + 60s;
        for (int i = 0; i < 100; ++i) {
            t += 60s;
            pacer.succeeded(t);
        }
        EXPECT_DOUBLE_EQ(pacer.rate(), 8);
    }

    TEST(RatePacerTest, WithoutACapTheFirstRefusalHalvesTheRateSeen)
    {
        RatePacer pacer;
        const Steady::time_point t0 = Steady::now();
        for (int i = 0; i < 11; ++i)
            pacer.started(t0 + i * 100ms); // 10 a second
        pacer.refused(t0 + 1s);
        EXPECT_NEAR(pacer.rate(), 5, 1e-6);
        // Recovered to the rate seen, the scan is unlimited again.
        Steady::time_point t = t0 + 1s;
        for (int i = 0; i < 10; ++i) {
            t += 60s;
            pacer.succeeded(t);
        }
        EXPECT_DOUBLE_EQ(pacer.rate(), 0);
    }

    TEST(FailureWindowTest, MoreThanHalfOfTheLast50Trips)
    {
        FailureWindow window;
        for (int i = 0; i < 25; ++i)
            window.add(true);
        EXPECT_FALSE(window.tripped());
        window.add(true);
        EXPECT_TRUE(window.tripped());
        EXPECT_EQ(window.failures(), 26);
        // Failures older than the last 50 requests no longer count.
        for (int i = 0; i < 24; ++i)
            window.add(false);
        EXPECT_TRUE(window.tripped());
        window.add(false);
        EXPECT_EQ(window.failures(), 25);
        EXPECT_FALSE(window.tripped());
        window.clear();
        EXPECT_EQ(window.failures(), 0);
    }

    // A site that logs when each request came, and answers each path by a script: the statuses of its
    // tries in turn (the last one for ever), with a Retry-After on the refusals when asked.
    class PacedSite {
    public:
        explicit PacedSite(std::map<std::string, std::vector<int>> script = {}, std::string retryAfter = {})
            : m_script(std::move(script))
            , m_retryAfter(std::move(retryAfter))
        {
            m_server.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                int status = 200;
                {
                    const std::lock_guard lock(m_mutex);
                    m_log.push_back({ req.path, Steady::now() });
                    if (const auto it = m_script.find(req.path); it != m_script.end()) {
                        const std::size_t n = m_tries[req.path]++;
                        status = it->second[std::min(n, it->second.size() - 1)];
                    }
                }
                res.status = status;
                if (status != 200 && !m_retryAfter.empty())
                    res.set_header("Retry-After", m_retryAfter);
                res.set_content("<html><body>x</body></html>", "text/html");
            });
            m_server.start();
        }
        std::string url(const std::string& path) const { return m_server.url(path); }
        struct Hit {
            std::string path;
            Steady::time_point at;
        };
        std::vector<Hit> log()
        {
            const std::lock_guard lock(m_mutex);
            return m_log;
        }

    private:
        std::mutex m_mutex;
        std::map<std::string, std::vector<int>> m_script;
        std::map<std::string, std::size_t> m_tries;
        std::string m_retryAfter;
        std::vector<Hit> m_log;
        // Last, so that it stops before what its handler writes to goes.
        TestServer m_server;
    };

    std::vector<HttpPool::Result> runAll(HttpPool& pool, const std::vector<std::string>& urls)
    {
        std::vector<HttpPool::Request> requests;
        for (const std::string& url : urls)
            requests.push_back({ url, Method::Get });
        std::vector<HttpPool::Result> results;
        for (const HttpPool::Ticket ticket : pool.submit(requests)) {
            std::optional<HttpPool::Result> result = pool.take(ticket, Steady::now() + 60s);
            if (!result)
                throw std::runtime_error("a request did not end");
            results.push_back(std::move(*result));
        }
        return results;
    }

    TEST(RateCapTest, TheServerSeesTheCapWhateverTheConnections)
    {
        constexpr double kRate = 25;
        constexpr int kRequests = 40;
#if defined(__SANITIZE_THREAD__)
        // The rate the server sees is measured by the other builds: under the thread sanitizer the loopback
        // server's threads fall behind and write the requests down in bursts.
        GTEST_SKIP() << "rates are measured outside the thread sanitizer";
#endif
        for (const int connections : { 1, 8, 32 }) {
            SCOPED_TRACE(connections);
            PacedSite site;
            Politeness politeness;
            politeness.maxRate = kRate;
            HttpPool pool(connections, politeness);
            std::vector<std::string> urls;
            for (int i = 0; i < kRequests; ++i)
                urls.push_back(site.url("/p" + std::to_string(i) + ".html"));
            for (const HttpPool::Result& result : runAll(pool, urls))
                EXPECT_TRUE(result.response.ok);
            const std::vector<PacedSite::Hit> log = site.log();
            ASSERT_EQ(log.size(), static_cast<std::size_t>(kRequests));
            const double span = std::chrono::duration<double>(log.back().at - log.front().at).count();
            const double measured = (kRequests - 1) / span;
            // Never faster than the cap (10 % for the clock's grain); a loaded machine can only slow the
            // requests down, so the floor is loose.
            EXPECT_LE(measured, kRate * 1.1);
            EXPECT_GE(measured, kRate * 0.5);
            // Never more than one request above the rate in any second.
            for (std::size_t i = 0; i < log.size(); ++i) {
                std::size_t within = 0;
                for (std::size_t j = i; j < log.size() && log[j].at - log[i].at < 1s; ++j)
                    ++within;
                // The server writes a request down when its thread gets to it: on a slow machine one
                // logged late can join the next second's.
                EXPECT_LE(within, static_cast<std::size_t>(kRate) + 2);
            }
        }
    }

    // Time 50 times faster than real: a back-off of seconds takes tens of milliseconds.
    constexpr double kFast = 50;

    Politeness retrying(int retries, double fast = kFast)
    {
        Politeness politeness;
        politeness.retries = retries;
        politeness.clock = std::make_shared<FastPaceClock>(fast);
        politeness.jitter = [] { return 0.0; };
        return politeness;
    }

    // The waits between the tries of `path`, in the fast clock's seconds.
    std::vector<double> gaps(const std::vector<PacedSite::Hit>& log, const std::string& path)
    {
        std::vector<double> out;
        std::optional<Steady::time_point> last;
        for (const PacedSite::Hit& hit : log) {
            if (hit.path != path)
                continue;
            if (last)
                out.push_back(std::chrono::duration<double>(hit.at - *last).count() * kFast);
            last = hit.at;
        }
        return out;
    }

    TEST(RetryTest, RefusalsGoAgainAfterTheirWaitAndOnlyTheLastTryIsReported)
    {
        struct Case {
            const char* name;
            std::vector<int> statuses;
            std::string retryAfter;
            int retries;
            bool ok;
            int tries;
            std::vector<double> waits; // seconds between the tries
        };
        const Case cases[] = {
            { "503 then fine", { 503, 503, 200 }, "", 3, true, 3, { 1, 2 } },
            { "429 with Retry-After", { 429, 200 }, "3", 3, true, 2, { 3 } },
            { "Retry-After garbage", { 503, 200 }, "later", 3, true, 2, { 1 } },
            { "always refused", { 503 }, "", 2, false, 3, { 1, 2 } },
            { "retries off", { 503 }, "", 0, false, 1, {} },
            { "404 is no refusal", { 404 }, "", 3, false, 1, {} },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            PacedSite site({ { "/a.html", c.statuses } }, c.retryAfter);
            HttpPool pool(1, retrying(c.retries));
            const std::vector<HttpPool::Result> results = runAll(pool, { site.url("/a.html") });
            EXPECT_EQ(results[0].response.ok, c.ok);
            EXPECT_EQ(results[0].tries, c.tries);
            const std::vector<double> waits = gaps(site.log(), "/a.html");
            ASSERT_EQ(waits.size(), c.waits.size());
            for (std::size_t i = 0; i < waits.size(); ++i) {
                // At least the wait asked; a loaded machine may start the try late, but not a bound's worth.
                EXPECT_GE(waits[i], c.waits[i] * 0.95) << i;
                EXPECT_LE(waits[i], c.waits[i] * 4 + 10) << i;
            }
        }
    }

    TEST(RetryTest, ARefusalSlowsTheOtherRequestsDown)
    {
        // Ten times faster only: the server's log would blur a faster clock's spacing.
        constexpr double kTenfold = 10;
        PacedSite site({ { "/busy.html", { 503, 200 } } });
        Politeness politeness = retrying(1, kTenfold);
        politeness.maxRate = 4; // a second of the fast clock
        HttpPool pool(4, politeness);
        std::vector<std::string> urls { site.url("/busy.html") };
        for (int i = 0; i < 8; ++i)
            urls.push_back(site.url("/p" + std::to_string(i) + ".html"));
        runAll(pool, urls);
        const std::vector<PacedSite::Hit> log = site.log();
        ASSERT_EQ(log.size(), 10u);
        // At the cap the ten take at least 9 / 4 s. The refusal halves the rate before its retry goes at the
        // latest, so at least the last gap is doubled: 8 / 4 + 1 / 2 s. A machine slow to see the refusal
        // only lets more requests go at the cap first; it cannot make any gap shorter.
        const double span = std::chrono::duration<double>(log.back().at - log.front().at).count() * kTenfold;
        EXPECT_GE(span, (8 / 4.0 + 1 / 2.0) * 0.95);
    }

    TEST(SafeguardTest, MoreThanHalfOfTheLast50FailingIsCountedUntilResumed)
    {
        PacedSite site({ { "/down.html", { 503 } } });
        // The refusals slow the site down to one request in 5 s: a much faster clock.
        Politeness politeness = retrying(1, 200);
        HttpPool pool(1, politeness);
        std::vector<HttpPool::Request> requests;
        for (int i = 0; i < 13; ++i)
            requests.push_back({ site.url("/down.html"), Method::Get });
        // 13 requests of 2 failed tries each: 26 of the last 50.
        for (const HttpPool::Ticket ticket : pool.submit(requests))
            ASSERT_TRUE(pool.take(ticket, Steady::now() + 60s));
        EXPECT_EQ(pool.failing(), 26);
        pool.resumeAfterFailures();
        EXPECT_EQ(pool.failing(), 0);

        // Without retries the safeguard is off.
        HttpPool plain(1);
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(plain.take(plain.submit({ site.url("/down.html"), Method::Get }), Steady::now() + 60s));
        EXPECT_EQ(plain.failing(), 0);
    }

} // namespace
} // namespace quillon
