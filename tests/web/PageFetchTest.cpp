/*
 * Exercises the page fetcher against a loopback HTTP server whose routes are set up by the
 * fixture. recupereliens sends a GET and returns the harvested links, the final URL and a failure
 * line. datedernieremodif sends a HEAD and returns the Last-Modified date as yyyy-mm-dd in local
 * time, kToday when that header is missing or unreadable, or an empty string on failure. Each
 * failed call adds one errorLine to a RecordingLog that is switched on. The fixture's pre-routing
 * handler records every request's method, path and headers under a mutex, so tests can check what
 * went over the wire. Standalone tests use two servers to check credential scoping and a raw
 * socket server to send malformed replies.
 */
#include "web/PageFetch.h"
#include "RawServer.h"
#include "TestServer.h"
#include "WebTestSupport.h"
#include "web/HttpClient.h"
#include "web/SiteCredentials.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::FixedClock;
    using test::RawServer;
    using test::RecordingLog;
    using test::TestServer;

    // 2021-03-14 23:30:00 UTC: already the 15th in Paris, so "today" shows the local date.
    constexpr std::time_t kNow = 1615764600;
    // Every date fallback below is compared with this value, so it must stay the local calendar
    // day at kNow in the zone the tests run in.
    constexpr const char* kToday = "2021-03-15";

    // Mixes quote styles and letter case in tags and attributes, and holds a stylesheet link as
    // well as anchors; the last anchor names a.html again in other case.
    const char* const kPage = "<html><body><a href='a.html'>A</a> <A HREF=\"b/c.php?x=1\">B</A>"
                              "<link rel='stylesheet' href='s.css'><a href='A.HTML'>again</a></body></html>";
    // The expected harvest of kPage, in document order: the stylesheet href counts as a link, and
    // A.HTML is not reported after a.html.
    const std::vector<std::string> kPageLinks = { "a.html", "b/c.php?x=1", "s.css" };

    // Gives each test a fresh server, a request record and a fixed clock.
    class PageFetchTest : public ::testing::Test {
    protected:
        // All routes and the pre-routing hook are registered before start(), so no request can
        // arrive before its handler exists.
        void SetUp() override
        {
            auto& s = m_server.server();
            s.Get("/page.html",
                [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html"); });
            // Echoes the lm query parameter as Last-Modified, so each case chooses its own header;
            // without lm no header is sent at all.
            s.Get("/dated", [](const httplib::Request& req, httplib::Response& res) {
                if (req.has_param("lm"))
                    res.set_header("Last-Modified", req.get_param_value("lm"));
                res.set_content("<a href='x.html'>", "text/html");
            });
            // Answers with any status taken from the path, with a body holding a link, so a test
            // can show that an error page is never harvested.
            s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
                res.status = std::stoi(req.matches[1]);
                res.set_content("<a href='error-page.html'>", "text/html");
            });
            // /hop/N redirects N times before the page.
            s.Get("/hop/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
                // Alternates 301 and 302 down to zero; for example /hop/3 gives a 302 to /hop/2, a
                // 301 to /hop/1, a 302 to /hop/0, then kPage, so /hop/16 costs sixteen
                // redirections.
                const int left = std::stoi(req.matches[1]);
                if (left == 0)
                    res.set_content(kPage, "text/html");
                else
                    res.set_redirect("/hop/" + std::to_string(left - 1), left % 2 == 0 ? 301 : 302);
            });
            // The redirect response carries its own date and a linked body, neither of which may
            // reach a result.
            s.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("/moved-again", 301);
                res.set_header("Last-Modified", "Mon, 04 May 2020 10:00:00 GMT");
                res.set_content("<a href='from-redirect.html'>", "text/html");
            });
            // The second hop also has a date, but its target /page.html has none, so the HEAD of
            // /moved must give kToday.
            s.Get("/moved-again", [](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("/page.html", 302);
                res.set_header("Last-Modified", "Tue, 05 May 2020 10:00:00 GMT");
            });
            // Ends on /dated with an lm value, so the date read must be the final response's and
            // not the redirect's.
            s.Get("/moved-dated", [](const httplib::Request&, httplib::Response& res) {
                res.set_redirect("/dated?lm=Wed,%2002%20Jan%202019%2008:00:00%20GMT", 301);
                res.set_header("Last-Modified", "Mon, 04 May 2020 10:00:00 GMT");
            });
            // A 302 with no Location cannot be followed and is reported with its own status.
            s.Get("/no-location", [](const httplib::Request&, httplib::Response& res) { res.status = 302; });
            s.Get("/to-file",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname", 302); });
            // Redirects to itself for ever, so only the redirection limit ends it.
            s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 302); });
            // GET serves the page; a HEAD to this path never gets here, since the pre-routing hook
            // answers it first.
            s.Get("/head-refused",
                [](const httplib::Request&, httplib::Response& res) { res.set_content(kPage, "text/html"); });
            // The hook runs before routing, so requests with no matching route, such as the one
            // holding a NUL, are recorded too.
            s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
                {
                    // Handlers run on the server's threads while tests read on their own, so every
                    // access to m_seen takes this lock.
                    const std::lock_guard lock(m_seenMutex);
                    m_seen.push_back(
                        { req.method, req.path, req.get_header_value("User-Agent"), req.get_header_value("Accept") });
                }
                // Returning Handled stops routing, so the HEAD gets the 405 and never reaches the
                // route above.
                if (req.method == "HEAD" && req.path == "/head-refused") {
                    res.status = 405;
                    return httplib::Server::HandlerResponse::Handled;
                }
                return httplib::Server::HandlerResponse::Unhandled;
            });
            m_server.start();
        }

        struct Seen {
            std::string method;
            std::string path;
            std::string userAgent;
            std::string accept;
        };

        // Returns a copy taken under the lock, so a test works on a snapshot that later requests
        // cannot change.
        std::vector<Seen> seen()
        {
            const std::lock_guard lock(m_seenMutex);
            return m_seen;
        }

        std::string url(const std::string& path) const { return m_server.url(path); }

        std::mutex m_seenMutex;
        std::vector<Seen> m_seen;
        // Last, so that it stops before what its handlers write to goes.
        TestServer m_server;
        // Constructed from kNow; the date fallbacks in these tests are checked against kToday, the
        // local day at that instant.
        FixedClock m_clock { kNow };
    };

    TEST_F(PageFetchTest, fetchesAPageAndHarvestsItsLinks)
    {
        RecordingLog log;
        EXPECT_EQ(recupereliens(url("/page.html"), log).links, kPageLinks);
        // A successful fetch writes nothing to the log.
        EXPECT_TRUE(log.lines.empty());
    }

    TEST_F(PageFetchTest, sendsTheUserAgentAndAcceptHeaders)
    {
        RecordingLog log;
        recupereliens(url("/page.html"), log);
        datedernieremodif(url("/page.html"), log);
        const auto requests = seen();
        // Exactly two requests: one GET for the links and one HEAD for the date, with no extra
        // probe.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[1].method, "HEAD");
        for (const auto& r : requests) {
            // No made-up home page is sent.
            EXPECT_EQ(r.userAgent, "Mozilla/5.0 (compatible; quillon)");
            EXPECT_EQ(r.accept, "text/html, */*");
        }
    }

    TEST_F(PageFetchTest, datesAPageFromItsLastModifiedHeaderInLocalTime)
    {
        struct Case {
            const char* header; // nullptr: no Last-Modified header at all
            const char* expected;
        };
        // The second to fourth cases sit on either side of local midnight, so a date read in UTC
        // would fail them.
        const Case cases[] = {
            { "Mon, 04 May 2020 10:00:00 GMT", "2020-05-04" },
            // 23:30 GMT is half past one the next morning in Paris (summer time).
            { "Sun, 03 May 2020 23:30:00 GMT", "2020-05-04" },
            // Winter: one hour ahead only, so 22:59 GMT stays on the same day.
            { "Tue, 31 Dec 2019 22:59:59 GMT", "2019-12-31" },
            { "Tue, 31 Dec 2019 23:00:00 GMT", "2020-01-01" },
            { nullptr, kToday },
            { "not a date", kToday },
        };
        for (const auto& c : cases) {
            RecordingLog log;
            // The header travels in the query, so it is percent-encoded to keep its commas, colons
            // and spaces.
            const std::string path = c.header ? "/dated?lm=" + httplib::detail::encode_query_param(c.header) : "/dated";
            EXPECT_EQ(datedernieremodif(url(path), log), c.expected) << (c.header ? c.header : "(none)");
            // A missing or unreadable date is no failure: it falls back to kToday without a log
            // line.
            EXPECT_TRUE(log.lines.empty());
        }
    }

    // Every stored date is yyyy-mm-dd: a Last-Modified outside the years 1970 to 9999 counts as unreadable.
    TEST_F(PageFetchTest, aDateOutsideTheYears1970To9999CountsAsUnreadable)
    {
        struct Case {
            const char* header;
            const char* expected;
        };
        // The bounds are checked in local time: the first instant of the epoch passes, and the
        // noon case passes while the late-evening one does not.
        const Case cases[] = {
            { "Thu, 01 Jan 1970 00:00:00 GMT", "1970-01-01" },
            // libcurl reads the very last second of 1969 as the epoch itself: it is still 1969.
            { "Wed, 31 Dec 1969 23:59:59 GMT", kToday },
            { "Wed, 31 Dec 1969 23:59:58 GMT", kToday },
            { "Mon, 01 Jan 1601 00:00:00 GMT", kToday },
            { "Fri, 31 Dec 9999 12:00:00 GMT", "9999-12-31" },
            // Still 9999 in Greenwich, already the year 10000 in Paris.
            { "Fri, 31 Dec 9999 23:30:00 GMT", kToday },
            { "Sat, 01 Jan 10000 00:00:00 GMT", kToday },
            { "Mon, 01 Jan 99999 00:00:00 GMT", kToday },
        };
        for (const auto& c : cases) {
            RecordingLog log;
            const std::string date
                = datedernieremodif(url("/dated?lm=" + httplib::detail::encode_query_param(c.header)), log);
            EXPECT_EQ(date, c.expected) << c.header;
            EXPECT_TRUE(log.lines.empty());
        }
    }

    // A NUL inside a link is sent escaped: the probe and the fetch are of that address, not of the one
    // before the NUL (here a page that exists, whose date and links would be recorded for the link).
    TEST_F(PageFetchTest, aNulInALinkIsNeverCutAway)
    {
        // Built with an explicit length of 6, because a plain literal would end at the NUL and
        // drop the suffix.
        const std::string link = url("/page.html") + std::string("\0.html", 6);
        RecordingLog log;
        EXPECT_TRUE(recupereliens(link, log).links.empty());
        // A failure gives an empty date, not kToday, unlike a missing header.
        EXPECT_EQ(datedernieremodif(link, log), "");
        const std::string line = link + " - erreur [404]";
        // Both calls fail, so the same line is logged twice, once per call.
        EXPECT_EQ(log.lines, (std::vector<std::string> { line, line }));
        const auto requests = seen();
        ASSERT_EQ(requests.size(), 2u);
        // The server sees all sixteen bytes of the path, so the NUL reached the wire instead of
        // ending the address.
        EXPECT_EQ(requests[0].path, std::string("/page.html\0.html", 16));
    }

    TEST_F(PageFetchTest, followsRedirectionsAndUsesOnlyTheFinalResponse)
    {
        RecordingLog log;
        // The redirect responses' own bodies and dates never reach the result.
        EXPECT_EQ(recupereliens(url("/moved"), log).links, kPageLinks);
        EXPECT_EQ(datedernieremodif(url("/moved"), log), kToday);
        // The date comes from the final /dated response, not from the redirect's own
        // Last-Modified.
        EXPECT_EQ(datedernieremodif(url("/moved-dated"), log), "2019-01-02");
        EXPECT_TRUE(log.lines.empty());
    }

    TEST_F(PageFetchTest, followsUpToFifteenRedirectionsInARow)
    {
        RecordingLog log;
        // Fifteen redirections then the page: the limit still allows this for both GET and HEAD.
        EXPECT_EQ(recupereliens(url("/hop/15"), log).links, kPageLinks);
        EXPECT_EQ(datedernieremodif(url("/hop/15"), log), kToday);
        EXPECT_TRUE(log.lines.empty());

        // One hop more fails, with no links and, below, an empty date.
        EXPECT_TRUE(recupereliens(url("/hop/16"), log).links.empty());
        EXPECT_EQ(datedernieremodif(url("/hop/16"), log), "");
        EXPECT_TRUE(recupereliens(url("/loop"), log).links.empty());
        // The status shown is the one of the last response received: /hop/1's, the sixteenth redirection.
        const std::vector<std::string> expected = {
            url("/hop/16") + " - erreur [302]",
            url("/hop/16") + " - erreur [302]",
            url("/loop") + " - erreur [302]",
        };
        EXPECT_EQ(log.lines, expected);
    }

    TEST_F(PageFetchTest, recordsOneErrorLinePerFailedRequest)
    {
        struct Case {
            std::string url;
            long status;
        };
        // A status of -1 stands for no HTTP reply at all, here from a port nothing listens on; 0
        // marks the 204 case, which is no failure.
        const Case cases[] = {
            { url("/status/404"), 404 },
            { url("/status/500"), 500 },
            { url("/status/204"), 0 }, // a success with an empty body: no link, no error
            { url("/no-location"), 302 },
            { "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/page.html", -1 },
        };
        for (const auto& c : cases) {
            RecordingLog log;
            EXPECT_TRUE(recupereliens(c.url, log).links.empty()) << c.url;
            const std::string date = datedernieremodif(c.url, log);
            // The 204 case: no links, yet no error, and the date falls back to kToday.
            if (c.status == 0) {
                EXPECT_EQ(date, kToday);
                EXPECT_TRUE(log.lines.empty()) << c.url;
                continue;
            }
            EXPECT_EQ(date, "") << c.url;
            const std::string line = c.url + " - erreur [" + std::to_string(c.status) + "]";
            // Each failing case logs its line once for the GET and once for the HEAD.
            EXPECT_EQ(log.lines, (std::vector<std::string> { line, line }));
        }
    }

    TEST_F(PageFetchTest, errorLineFormat)
    {
        // The line is the URL, " - erreur [", the status, then "]"; a negative status is written
        // as it is.
        EXPECT_EQ(errorLine("http://example.org/missing.html", 404), "http://example.org/missing.html - erreur [404]");
        EXPECT_EQ(errorLine("http://nowhere.invalid/", -1), "http://nowhere.invalid/ - erreur [-1]");
    }

    TEST_F(PageFetchTest, aRefusedHeadStillLeavesTheLinks)
    {
        RecordingLog log;
        const std::string page = url("/head-refused");
        EXPECT_EQ(recupereliens(page, log).links, kPageLinks);
        // Only the HEAD failed, so the log holds a single 405 line, and the date is empty.
        EXPECT_EQ(datedernieremodif(page, log), "");
        EXPECT_EQ(log.lines, std::vector<std::string> { page + " - erreur [405]" });
    }

    TEST_F(PageFetchTest, recordsOnlyWhileTheLogIsRecording)
    {
        // Built not recording, so the failures below leave no line behind.
        RecordingLog log(false);
        const std::string missing = url("/status/404");
        EXPECT_TRUE(recupereliens(missing, log).links.empty());
        EXPECT_EQ(datedernieremodif(missing, log), "");
        EXPECT_TRUE(log.lines.empty());

        // The box is read at the moment of each failure.
        log.on = true;
        EXPECT_TRUE(recupereliens(missing, log).links.empty());
        // Only the failure after switching on is logged; earlier ones are not replayed.
        EXPECT_EQ(log.lines, std::vector<std::string> { missing + " - erreur [404]" });
    }

    TEST_F(PageFetchTest, aUrlTheClientCannotUseGivesMinusOne)
    {
        // Both letter cases of a file scheme, an empty string, a scheme with no host and text that
        // is no URL at all.
        const std::string cases[] = {
            "file:///etc/hostname",
            "FILE:///etc/hostname",
            "",
            "http://",
            "not a url",
        };
        for (const auto& u : cases) {
            RecordingLog log;
            EXPECT_TRUE(recupereliens(u, log).links.empty()) << u;
            EXPECT_EQ(datedernieremodif(u, log), "") << u;
            // The client rejects each one before any request, so both calls log -1.
            EXPECT_EQ(log.lines, (std::vector<std::string> { u + " - erreur [-1]", u + " - erreur [-1]" }));
        }
        // Nor may a site redirect the client to a local file.
        RecordingLog log;
        EXPECT_TRUE(recupereliens(url("/to-file"), log).links.empty());
        // A redirect to a file URL is refused, but it is logged with the 302 that asked for it
        // rather than -1.
        EXPECT_EQ(log.lines, std::vector<std::string> { url("/to-file") + " - erreur [302]" });
    }

    // Relative links hang from where the page really is: the URL asked, byte for byte, when no
    // redirection was followed, the last redirection's target otherwise. A failed fetch carries its
    // error line even when the log does not record, so that a failed start can be told.
    TEST_F(PageFetchTest, finalUrlAndFailureOfAFetch)
    {
        // A port nothing listens on, so the fetch gets no reply.
        const std::string closed = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/";
        struct Case {
            std::string url;
            std::string finalUrl;
            std::string failure;
        };
        // The space and the raw non-ASCII byte check that finalUrl is the asked URL unchanged when
        // no redirection happens; /moved and /hop/3 show the last target instead.
        const std::vector<Case> cases = {
            { url("/page.html"), url("/page.html"), "" },
            { url("/page.html?q=a b&r=caf\xE9"), url("/page.html?q=a b&r=caf\xE9"), "" },
            { url("/moved"), url("/page.html"), "" },
            { url("/hop/3"), url("/hop/0"), "" },
            { url("/status/404"), url("/status/404"), url("/status/404") + " - erreur [404]" },
            { closed, closed, closed + " - erreur [-1]" },
        };
        for (const Case& c : cases) {
            // Not recording, yet page.failure is still filled in, which the last case relies on.
            RecordingLog log(false);
            const FetchedPage page = recupereliens(c.url, log);
            EXPECT_EQ(page.finalUrl, c.finalUrl) << c.url;
            EXPECT_EQ(page.failure, c.failure) << c.url;
            // Links are present exactly when there is no failure.
            EXPECT_EQ(page.links.empty(), !c.failure.empty()) << c.url;
            EXPECT_TRUE(log.lines.empty());
        }
    }

    // The credentials typed in a root go to the root's scheme, host and port only: not to another
    // server, asked directly or reached by a redirection. A redirection on the site keeps them, and
    // its final URL (the base of the page's links) does not hold them.
    TEST(SiteCredentialsOnTheWire, SentToTheRootsHostOnly)
    {
        struct Seen {
            std::string server;
            std::string path;
            std::string authorization;
        };
        std::mutex mutex;
        std::vector<Seen> seen;
        TestServer site;
        TestServer other;
        // Builds a handler that records which server answered; name is captured by value, since it
        // outlives this call only as a pointer to a literal.
        const auto record = [&](const char* name) {
            return [&, name](const httplib::Request& req, httplib::Response& res) {
                {
                    const std::lock_guard lock(mutex);
                    seen.push_back({ name, req.path, req.get_header_value("Authorization") });
                }
                res.set_content("<a href='x.html'>", "text/html");
            };
        };
        other.server().Get("/.*", record("other"));
        other.start();
        site.server().Get("/to-other", [&](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(mutex);
                seen.push_back({ "site", req.path, req.get_header_value("Authorization") });
            }
            res.set_redirect(other.url("/landing.html"), 302);
        });
        site.server().Get("/to-page", [&](const httplib::Request& req, httplib::Response& res) {
            {
                const std::lock_guard lock(mutex);
                seen.push_back({ "site", req.path, req.get_header_value("Authorization") });
            }
            res.set_redirect("/page.html", 302);
        });
        // The catch-all is registered after the specific routes, so /to-other and /to-page keep
        // their own handlers.
        site.server().Get("/.*", record("site"));
        site.start();

        const RootWithoutUserInfo root = takeUserInfo("http://user:p%40ss@" + site.url().substr(7) + "/");
        ASSERT_TRUE(root.credentials);
        // "user:p@ss" in base 64.
        const std::string sent = "Basic dXNlcjpwQHNz";
        // Points into root, which outlives every fetch below.
        const SiteCredentials* credentials = &*root.credentials;
        RecordingLog log;
        EXPECT_FALSE(recupereliens(site.url("/page.html"), log, credentials).links.empty());
        // Ten characters is the length of a yyyy-mm-dd date, so the HEAD succeeded with the
        // credentials.
        EXPECT_EQ(datedernieremodif(site.url("/page.html"), log, credentials).size(), 10u);
        EXPECT_FALSE(recupereliens(site.url("/to-other"), log, credentials).links.empty());
        const FetchedPage redirected = recupereliens(site.url("/to-page"), log, credentials);
        EXPECT_FALSE(redirected.links.empty());
        EXPECT_EQ(redirected.finalUrl, site.url("/page.html"));
        EXPECT_FALSE(recupereliens(other.url("/direct.html"), log, credentials).links.empty());
        // Called without credentials, so even the site itself gets no Authorization header.
        EXPECT_FALSE(recupereliens(site.url("/none.html"), log).links.empty());
        EXPECT_TRUE(log.lines.empty());

        const std::lock_guard lock(mutex);
        // Eight requests: the GET and HEAD of the page, the two hops of each redirect, the direct
        // request to the other server and the one without credentials.
        ASSERT_EQ(seen.size(), 8u);
        const std::vector<std::string> expected
            = { "site /page.html " + sent, "site /page.html " + sent, "site /to-other " + sent, "other /landing.html ",
                  "site /to-page " + sent, "site /page.html " + sent, "other /direct.html ", "site /none.html " };
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].server + " " + seen[i].path + " " + seen[i].authorization, expected[i]);
    }

    TEST(PageFetchRaw, aBodyCutShortAfterASuccessStatusFailsWithThatStatus)
    {
        // Declares 1000 body bytes but sends only one anchor, so the body ends short after a 200.
        RawServer server([](int socket, const std::string&) {
            RawServer::sendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<a href='half.html'>");
        });
        RecordingLog log;
        EXPECT_TRUE(recupereliens(server.url("/big.html"), log).links.empty());
        // The short body is a failure, logged with the 200 that was received.
        EXPECT_EQ(log.lines, std::vector<std::string> { server.url("/big.html") + " - erreur [200]" });
    }

    TEST(PageFetchRaw, noStatusLineGivesMinusOne)
    {
        struct Case {
            const char* name;
            std::string reply;
        };
        // None of these replies holds a complete status line, so each must give -1.
        const Case cases[] = {
            { "closed at once", "" },
            { "not HTTP", "<a href='x.html'>hello</a>\r\n" },
            { "status line cut", "HTTP/1.1 2" },
        };
        for (const auto& c : cases) {
            // One server per case; c stays alive for the whole iteration, which is all the handler
            // needs.
            RawServer server([&c](int socket, const std::string&) { RawServer::sendAll(socket, c.reply); });
            RecordingLog log;
            EXPECT_TRUE(recupereliens(server.url(), log).links.empty()) << c.name;
            EXPECT_EQ(log.lines, std::vector<std::string> { server.url() + " - erreur [-1]" }) << c.name;
        }
    }

} // namespace
} // namespace quillon
