// Concurrent requests: results of every kind, the connection budget, kept-alive connections that
// carry nothing from one request to the next, credentials for their site only, aborted requests, and
// servers that serve fewer connections than the budget or drop kept-alive ones.

#include "web/HttpPool.h"

#include "SmallServer.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

    using test::TestServer;
    using Method = HttpPool::Method;

    // A generous bound on a wait that should end at once: a hang fails the test instead of blocking it.
    HttpPool::Clock::time_point guard()
    {
        return HttpPool::Clock::now() + std::chrono::seconds(30);
    }

    // A site that writes down every request (method, path, the client's port, Cookie header) and how
    // many it answered at once; /slow.html takes a little while, /never.html answers only once released.
    class LoggingSite {
    public:
        LoggingSite()
        {
            auto& s = m_server.server();
            s.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
            m_server.start();
        }
        ~LoggingSite() { release(); }

        std::string url(const std::string& path) const { return m_server.url(path); }

        struct Seen {
            std::string request; // "GET /a.html"
            int port;
            std::string cookie;
            std::string agent;
            std::string authorization;
        };
        std::vector<Seen> seen()
        {
            const std::lock_guard lock(m_mutex);
            return m_seen;
        }
        int mostAtOnce()
        {
            const std::lock_guard lock(m_mutex);
            return m_mostAtOnce;
        }
        // Waits until /never.html has been asked for.
        bool neverAsked()
        {
            std::unique_lock lock(m_mutex);
            return m_changed.wait_until(lock, guard(), [&] { return m_neverAsked; });
        }
        void release()
        {
            const std::lock_guard lock(m_mutex);
            m_released = true;
            m_changed.notify_all();
        }

    private:
        void answer(const httplib::Request& req, httplib::Response& res)
        {
            {
                std::unique_lock lock(m_mutex);
                m_seen.push_back({ req.method + " " + req.target, req.remote_port, req.get_header_value("Cookie"),
                    req.get_header_value("User-Agent"), req.get_header_value("Authorization") });
                m_mostAtOnce = std::max(m_mostAtOnce, ++m_atOnce);
                if (req.target == "/never.html") {
                    m_neverAsked = true;
                    m_changed.notify_all();
                    m_changed.wait_until(lock, guard(), [&] { return m_released; });
                }
            }
            if (req.target == "/slow.html")
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (req.target == "/moved.html") {
                res.set_redirect("/dir/target.html");
            } else if (req.target == "/missing.html") {
                res.status = 404;
            } else {
                res.set_header("Last-Modified", "Mon, 04 May 2020 10:00:00 GMT");
                res.set_header("Set-Cookie", "session=1");
                res.set_content("<a href='x.html'>x</a> <A HREF=\"y.html\">y</a> <a href='X.html'>", "text/html");
            }
            const std::lock_guard lock(m_mutex);
            --m_atOnce;
        }

        std::mutex m_mutex;
        std::condition_variable m_changed;
        std::vector<Seen> m_seen;
        int m_atOnce = 0;
        int m_mostAtOnce = 0;
        bool m_neverAsked = false;
        bool m_released = false;
        TestServer m_server;
    };

    TEST(HttpPool, ResultsAsTheBlockingRequestsGiveThem)
    {
        LoggingSite site;
        HttpPool pool(4);
        const std::string closed = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/a.html";
        struct Case {
            std::string url;
            Method method;
            bool ok;
            long status;
            std::vector<std::string> links;
            std::string finalUrl;
        };
        const std::vector<Case> cases = {
            { site.url("/a.html"), Method::Get, true, 200, { "x.html", "y.html" }, site.url("/a.html") },
            { site.url("/a.html"), Method::Head, true, 200, {}, site.url("/a.html") },
            { site.url("/missing.html"), Method::Get, false, 404, {}, site.url("/missing.html") },
            { site.url("/moved.html"), Method::Get, true, 200, { "x.html", "y.html" }, site.url("/dir/target.html") },
            // Without a response the final URL is the one asked, as for a page that was not redirected.
            { closed, Method::Get, false, -1, {}, closed },
            { "ftp://127.0.0.1/a.html", Method::Get, false, -1, {}, "ftp://127.0.0.1/a.html" },
        };
        std::vector<HttpPool::Ticket> tickets;
        for (const Case& c : cases)
            tickets.push_back(pool.submit({ c.url, c.method }));
        // Taken in reverse: each waits in the pool until it is asked for.
        for (std::size_t i = cases.size(); i-- > 0;) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.url);
            const std::optional<HttpPool::Result> result = pool.take(tickets[i], guard());
            ASSERT_TRUE(result.has_value());
            const HttpResponse& response = result->response;
            EXPECT_EQ(response.ok, c.ok) << response.error;
            EXPECT_EQ(response.status, c.status);
            EXPECT_EQ(result->links, c.links);
            EXPECT_EQ(response.finalUrl, c.finalUrl);
            // A page waiting to be taken keeps its links, not its body.
            EXPECT_TRUE(response.body.empty());
            if (c.ok) {
                EXPECT_EQ(response.lastModified, 1588586400);
                EXPECT_EQ(response.contentType, "text/html");
            }
        }
        // A refused connection beside others is what a small server does: that request may have gone again
        // at the lowered counts, 2 then 1, before its failure was given (whether others still ran then
        // depends on their pace).
        EXPECT_GE(pool.stats().requests, static_cast<long long>(cases.size()));
        EXPECT_LE(pool.stats().requests, static_cast<long long>(cases.size()) + 2);
    }

    TEST(HttpPool, OneConnectionSendsOneRequestAtATimeInTheirOrder)
    {
        LoggingSite site;
        HttpPool pool(1);
        const std::vector<std::pair<std::string, Method>> requests
            = { { "/slow.html", Method::Get }, { "/slow.html", Method::Head }, { "/a.html", Method::Get },
                  { "/a.html", Method::Head }, { "/b.html", Method::Get }, { "/b.html", Method::Head } };
        std::vector<HttpPool::Ticket> tickets;
        for (const auto& [path, method] : requests)
            tickets.push_back(pool.submit({ site.url(path), method }));
        for (const HttpPool::Ticket ticket : tickets)
            ASSERT_TRUE(pool.take(ticket, guard()).has_value());

        std::vector<std::string> order;
        std::set<int> ports;
        for (const LoggingSite::Seen& seen : site.seen()) {
            order.push_back(seen.request);
            ports.insert(seen.port);
        }
        EXPECT_EQ(order,
            (std::vector<std::string> {
                "GET /slow.html", "HEAD /slow.html", "GET /a.html", "HEAD /a.html", "GET /b.html", "HEAD /b.html" }));
        EXPECT_EQ(site.mostAtOnce(), 1);
        // One connection, kept alive for all of them.
        EXPECT_EQ(ports.size(), 1u);
        EXPECT_EQ(pool.stats().connections, 1);
        EXPECT_EQ(pool.stats().requests, 6);
    }

    TEST(HttpPool, NoMoreRequestsAtOnceThanConnectionsAndNothingCarriedOver)
    {
        for (const int connections : { 2, 5 }) {
            SCOPED_TRACE(connections);
            LoggingSite site;
            HttpPool pool(connections);
            std::vector<HttpPool::Ticket> tickets;
            for (int i = 0; i < 30; ++i)
                tickets.push_back(pool.submit({ site.url("/slow.html"), i % 2 == 0 ? Method::Get : Method::Head }));
            for (const HttpPool::Ticket ticket : tickets)
                ASSERT_TRUE(pool.take(ticket, guard()).has_value());

            EXPECT_LE(site.mostAtOnce(), connections);
            std::set<int> ports;
            for (const LoggingSite::Seen& seen : site.seen()) {
                ports.insert(seen.port);
                // Every answer set a cookie; no request sends one back.
                EXPECT_EQ(seen.cookie, "");
                EXPECT_EQ(seen.agent, userAgent());
            }
            EXPECT_LE(ports.size(), static_cast<std::size_t>(connections));
            EXPECT_LE(pool.stats().connections, connections);
            EXPECT_EQ(pool.stats().requests, 30);
        }
    }

    TEST(HttpPool, DroppedAndClosedRequestsAreAbortedAndFreeTheirConnection)
    {
        for (const bool closeAll : { false, true }) {
            SCOPED_TRACE(closeAll ? "close" : "drop");
            LoggingSite site;
            HttpPool pool(1);
            const HttpPool::Ticket never = pool.submit({ site.url("/never.html"), Method::Get });
            const HttpPool::Ticket queued = pool.submit({ site.url("/queued.html"), Method::Get });
            ASSERT_TRUE(site.neverAsked());
            if (closeAll) {
                pool.close();
            } else {
                // The queued one first: once the running one is dropped, the thread may start the next.
                pool.drop(queued);
                pool.drop(never);
            }
            // The only connection is free again while /never.html still has no answer.
            const std::optional<HttpPool::Result> next
                = pool.take(pool.submit({ site.url("/a.html"), Method::Get }), guard());
            ASSERT_TRUE(next.has_value());
            EXPECT_TRUE(next->response.ok);
            std::vector<std::string> order;
            for (const LoggingSite::Seen& seen : site.seen())
                order.push_back(seen.request);
            // The dropped request in the queue never went out.
            EXPECT_EQ(order, (std::vector<std::string> { "GET /never.html", "GET /a.html" }));
            site.release();
        }
    }

    TEST(HttpPool, CredentialsGoToTheirSiteOnly)
    {
        LoggingSite site;
        LoggingSite other;
        HttpPool pool(3);
        const auto credentials = std::make_shared<const SiteCredentials>(
            takeUserInfo("http://user:secret@" + site.url("/").substr(7)).credentials.value());
        const std::vector<HttpPool::Request> requests = {
            { site.url("/a.html"), Method::Get, credentials },
            { site.url("/a.html"), Method::Head, credentials },
            { other.url("/a.html"), Method::Get, credentials },
            { site.url("/b.html"), Method::Get },
        };
        for (const HttpPool::Ticket ticket : pool.submit(requests))
            ASSERT_TRUE(pool.take(ticket, guard()).has_value());
        std::vector<std::string> sent;
        for (const LoggingSite::Seen& seen : site.seen())
            sent.push_back(seen.request + " " + seen.authorization);
        std::sort(sent.begin(), sent.end());
        // "user:secret" in base 64.
        EXPECT_EQ(sent,
            (std::vector<std::string> {
                "GET /a.html Basic dXNlcjpzZWNyZXQ=", "GET /b.html ", "HEAD /a.html Basic dXNlcjpzZWNyZXQ=" }));
        ASSERT_EQ(other.seen().size(), 1u);
        EXPECT_EQ(other.seen().front().authorization, "");
    }

    // How a stop signal reaches the requests in flight: they fail, and later ones too until allowed again.
    TEST(HttpPool, AbortedTransfersFailUntilAllowedAgain)
    {
        LoggingSite site;
        HttpPool pool(2);
        const HttpPool::Ticket never = pool.submit({ site.url("/never.html"), Method::Get });
        ASSERT_TRUE(site.neverAsked());
        abortTransfers();
        const std::optional<HttpPool::Result> aborted = pool.take(never, guard());
        const std::optional<HttpPool::Result> later
            = pool.take(pool.submit({ site.url("/a.html"), Method::Get }), guard());
        allowTransfers();
        ASSERT_TRUE(aborted.has_value());
        EXPECT_FALSE(aborted->response.ok);
        EXPECT_EQ(aborted->response.status, -1);
        ASSERT_TRUE(later.has_value());
        EXPECT_FALSE(later->response.ok);
        const std::optional<HttpPool::Result> allowed
            = pool.take(pool.submit({ site.url("/a.html"), Method::Get }), guard());
        ASSERT_TRUE(allowed.has_value());
        EXPECT_TRUE(allowed->response.ok);
        site.release();
    }

    // Every page of a small server's site, all asked at once; each result once taken.
    std::vector<HttpPool::Result> takeEveryPage(HttpPool& pool, const test::SmallServer& server)
    {
        std::vector<HttpPool::Request> requests;
        for (const std::string& page : server.pages())
            requests.push_back({ page, Method::Get });
        std::vector<HttpPool::Result> results;
        for (const HttpPool::Ticket ticket : pool.submit(requests)) {
            std::optional<HttpPool::Result> result = pool.take(ticket, guard());
            if (!result)
                throw std::runtime_error("a request did not end");
            results.push_back(std::move(*result));
        }
        return results;
    }

    TEST(HttpPool, AServerThatServesFewerConnectionsLowersTheCountAndLosesNoRequest)
    {
        using TurnAway = test::SmallServer::TurnAway;
        struct Case {
            int served;
            TurnAway how;
            int budget;
        };
        const Case cases[] = {
            { 2, TurnAway::Status503, 8 },
            { 4, TurnAway::Status429, 8 },
            { 2, TurnAway::Reset, 8 },
            { 4, TurnAway::Status503, 32 },
            { 2, TurnAway::Status503, 3 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE("served " + std::to_string(c.served) + ", budget " + std::to_string(c.budget) + ", way "
                + std::to_string(static_cast<int>(c.how)));
            test::SmallServer server(c.served, c.how);
            HttpPool pool(c.budget);
            for (const HttpPool::Result& result : takeEveryPage(pool, server)) {
                EXPECT_TRUE(result.response.ok) << result.response.finalUrl << ": " << result.response.error;
                EXPECT_EQ(result.response.status, 200);
            }
            EXPECT_GT(server.turnedAway(), 0);
            // Lowered as far as the requests left showed it had to be.
            const int lowered = pool.connections();
            EXPECT_LT(lowered, c.budget);
            EXPECT_GE(lowered, 1);
            EXPECT_EQ(pool.budget(), c.budget);
            // The count stays lowered for the scan's report, and the next scan starts at the budget again.
            pool.close();
            EXPECT_EQ(pool.connections(), lowered);
            test::SmallServer roomy(0, c.how);
            for (const HttpPool::Result& result : takeEveryPage(pool, roomy))
                EXPECT_TRUE(result.response.ok) << result.response.error;
            EXPECT_EQ(pool.connections(), c.budget);
        }
    }

    TEST(HttpPool, ARequestOnADroppedKeptAliveConnectionGoesAgainOnANewOne)
    {
        for (const int budget : { 1, 8, 32 }) {
            SCOPED_TRACE(budget);
            // Every connection is dropped halfway through its answer to its third request.
            test::SmallServer server(0, test::SmallServer::TurnAway::Status503, 2);
            HttpPool pool(budget);
            for (const HttpPool::Result& result : takeEveryPage(pool, server))
                EXPECT_TRUE(result.response.ok) << result.response.finalUrl << ": " << result.response.error;
            EXPECT_GT(server.dropped(), 0);
            // Not a sign of a small server: the count stays.
            EXPECT_EQ(pool.connections(), budget);
        }
    }

} // namespace
} // namespace quillon
