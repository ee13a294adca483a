/*
 * Checks single HTTP requests, made through test::poolRequest and the page helpers, against
 * hand-written raw servers and an httplib test server. The raw servers get a handler that receives
 * the socket and the request text and writes exactly the bytes under test, while the httplib
 * server is used where real redirects are needed. The tests cover the body size cap and its
 * exemption for HEAD, the content type after a redirect, the headers sent, how path bytes are
 * escaped, NUL bytes in the host, schemes other than http and https, and the wording of failure
 * causes in both languages. Connection counts on the raw servers prove that a request never
 * reached the network.
 */
#include "web/HttpClient.h"
#include "RawServer.h"
#include "TestServer.h"
#include "WebTestSupport.h"
#include "texts/Textes.h"
#include "web/PageFetch.h"
#include "web/WebLimits.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace quillon {
namespace {

    using test::FixedClock;
    using test::RawServer;
    using test::RecordingLog;
    using test::TestServer;

    // Every size test is measured against the client's real body limit, so changing that limit
    // moves these tests with it.
    constexpr std::size_t kCap = weblimits::kMaxBodyBytes;

    // Each extra header must end in CRLF; the final CRLF closes the head, so the body starts right
    // after what this returns.
    std::string statusHead(const std::string& extraHeaders)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + extraHeaders + "\r\n";
    }

    // A close-delimited body of `size` bytes whose last bytes hold a link.
    void sendBodyOfSize(int socket, std::size_t size)
    {
        const std::string link = "<a href='end.html'>";
        const std::string chunk(1 << 20, ' ');
        // `size` must be at least the link's length; the rest of the body is spaces, sent in
        // slices of 1 MiB at most.
        std::size_t left = size - link.size();
        while (left > 0) {
            const std::size_t n = std::min(left, chunk.size());
            // A failed send means the client has stopped reading, for example after passing the
            // cap, so the handler stops quietly instead of writing into a closed socket.
            if (!RawServer::sendAll(socket, std::string_view(chunk).substr(0, n)))
                return;
            left -= n;
        }
        // Sent last, so finding it at the end of the kept body proves that no byte was cut.
        RawServer::sendAll(socket, link);
    }

    TEST(HttpClient, aBodyAtTheCapIsKeptAndOneByteMoreFails)
    {
        struct Case {
            std::size_t size;
            bool announced; // with a Content-Length, or delimited by the close only
            bool ok;
        };
        // The cap is tested both with a Content-Length and delimited only by the close, while one
        // byte over is tested close-delimited, where only counting the bytes can catch it.
        for (const Case c :
            { Case { kCap, true, true }, Case { kCap, false, true }, Case { kCap + 1, false, false } }) {
            // `c` is captured by reference; this is safe because the server is destroyed at the
            // end of each iteration, before `c` goes out of scope.
            RawServer server([&c](int socket, const std::string&) {
                const std::string length = c.announced ? "Content-Length: " + std::to_string(c.size) + "\r\n" : "";
                // Connection: close lets the closing socket mark the end of a body that has no
                // Content-Length.
                if (RawServer::sendAll(socket, statusHead(length + "Connection: close\r\n")))
                    sendBodyOfSize(socket, c.size);
            });
            const HttpResponse response = test::poolRequest(server.url("/big.html"));
            EXPECT_EQ(response.ok, c.ok) << c.size << ": " << response.error;
            // The status line was read before the body overflowed, so a failed response still
            // reports 200.
            EXPECT_EQ(response.status, 200);
            // On failure the partial body is thrown away, not kept up to the cap.
            ASSERT_EQ(response.body.size(), c.ok ? c.size : 0u);
            if (c.ok) {
                EXPECT_TRUE(response.body.ends_with("<a href='end.html'>"));
                // The buffer grew up to the cap, not past it (doubling would have taken it to twice the cap).
                EXPECT_LE(response.body.capacity(), kCap);
            }
        }
    }

    TEST(HttpClient, anAnnouncedLengthOverTheCapFailsWithoutReadingTheBody)
    {
        RawServer server([](int socket, const std::string&) {
            // Only a short body follows the oversized announced length, so the failure has to come
            // from the header alone, before any body is read.
            RawServer::sendAll(socket, statusHead("Content-Length: " + std::to_string(kCap + 1) + "\r\n"));
            RawServer::sendAll(socket, "<a href='start.html'>");
        });
        RecordingLog log;
        EXPECT_TRUE(recupereliens(server.url("/huge.html"), log).links.empty());
        // The log shows the status received, not -1, because a response did arrive.
        EXPECT_EQ(log.lines, std::vector<std::string> { server.url("/huge.html") + " - erreur [200]" });
    }

    TEST(HttpClient, theBodyCapDoesNotApplyToAHeadRequest)
    {
        FixedClock clock(0);
        RawServer server([](int socket, const std::string&) {
            // This announces four times the cap with no body at all; a HEAD answer has no body, so
            // the length must not be held against the cap.
            RawServer::sendAll(socket,
                statusHead("Content-Length: " + std::to_string(kCap * 4)
                    + "\r\nLast-Modified: Mon, 04 May 2020 10:00:00 GMT\r\n"));
        });
        RecordingLog log;
        // The date comes from Last-Modified; an empty log shows that HEAD reported no error.
        EXPECT_EQ(datedernieremodif(server.url("/huge.iso"), log), "2020-05-04");
        EXPECT_TRUE(log.lines.empty());
    }

    TEST(HttpClient, theContentTypeIsTheFinalResponses)
    {
        TestServer server;
        server.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/doc", 302);
            // The redirect carries an HTML body, yet both GET and HEAD must report the type of
            // /doc, the page they end on.
            res.set_content("<a href='x.html'>", "text/html");
        });
        server.server().Get("/doc",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("%PDF-1.4", "application/pdf"); });
        server.start();
        EXPECT_EQ(test::poolRequest(server.url("/moved")).contentType, "application/pdf");
        EXPECT_EQ(test::poolRequest(server.url("/moved"), HttpPool::Method::Head).contentType, "application/pdf");
    }

    // GETs `path` from a server that answers an empty page, and returns the request it received.
    std::string requestSentFor(const std::string& path)
    {
        // The handler runs on the server's thread, so the mutex guards `request` between that
        // thread and this one.
        std::mutex mutex;
        std::string request;
        RawServer server([&](int socket, const std::string& received) {
            {
                const std::lock_guard lock(mutex);
                request = received;
            }
            RawServer::sendAll(socket, statusHead("Content-Length: 0\r\n"));
        });
        const HttpResponse response = test::poolRequest(server.url(path));
        EXPECT_TRUE(response.ok) << response.error;
        // This is taken again before reading, so the copy made on the server thread is fully
        // visible here.
        const std::lock_guard lock(mutex);
        return request;
    }

    TEST(HttpClient, sendsOneAcceptHeaderAndTheUserAgent)
    {
        const std::string request = requestSentFor("/");
        EXPECT_NE(request.find("\r\nAccept: text/html, */*\r\n"), std::string::npos) << request;
        // If find and rfind land on the same place, only one Accept header was sent.
        EXPECT_EQ(request.find("\r\nAccept:"), request.rfind("\r\nAccept:")) << request;
        EXPECT_NE(request.find("\r\nUser-Agent: " + userAgent() + "\r\n"), std::string::npos) << request;
    }

    // Bytes a request line cannot carry go as %HH, never cut the address nor fail the request; every
    // other byte, a percent sequence included, goes as harvested.
    TEST(HttpClient, bytesAnAddressCannotCarryAreSentEscaped)
    {
        struct Case {
            std::string path;
            const char* sent;
        };
        // Strings holding a NUL are built with an explicit length, so the part after the NUL is
        // kept: 9 bytes for "/a\0b.html" and 11 for "/a.html?q=\0".
        const Case cases[] = {
            { "/my page.html", "/my%20page.html" },
            { std::string("/a\0b.html", 9), "/a%00b.html" },
            { std::string("/a.html?q=\0", 11), "/a.html?q=%00" },
            { "/tab\there?q=a b", "/tab%09here?q=a%20b" },
            { "/line\r\nX-Injected: 1", "/line%0D%0AX-Injected:%201" },
            { "/esc\x1b[31m.html", "/esc%1B[31m.html" },
            { "/del\x7f.html", "/del%7F.html" },
            { "/caf\xC3\xA9.html?p=\xE9", "/caf%C3%A9.html?p=%E9" },
            { "/kept%41%zz'~!$&()*+,;=:@\"<>\\^`{|}.html", "/kept%41%zz'~!$&()*+,;=:@\"<>\\^`{|}.html" },
        };
        for (const Case& c : cases) {
            const std::string request = requestSentFor(c.path);
            EXPECT_TRUE(request.starts_with("GET " + std::string(c.sent) + " HTTP/1.1\r\n")) << request;
        }
    }

    // A NUL in the host part must not cut the address down to another one: the request fails instead.
    TEST(HttpClient, aNulInTheHostFailsRatherThanReachAnotherAddress)
    {
        RawServer server(
            [](int socket, const std::string&) { RawServer::sendAll(socket, statusHead("Content-Length: 0\r\n")); });
        const std::string hostPort = "http://127.0.0.1:" + std::to_string(server.port());
        // The host part "\0.other.test/" is 13 bytes long. If the NUL were cut off, the first URL
        // would read as the server's own address, and the second one as well.
        for (const std::string& url :
            { hostPort + std::string("\0.other.test/", 13), hostPort + std::string("\0", 1) }) {
            const HttpResponse response = test::poolRequest(url);
            EXPECT_FALSE(response.ok);
            // A status of -1 means no response was received at all.
            EXPECT_EQ(response.status, -1);
        }
        EXPECT_TRUE(test::poolRequest(server.url("/")).ok);
        // Only the last request connected, so neither NUL host opened a socket.
        EXPECT_EQ(server.connections(), 1);
    }

    // Only http and https are spoken: another scheme, given directly or through a redirection,
    // never opens a connection (no ftp, dict or gopher request reaches a local service).
    TEST(HttpClient, otherSchemesNeverConnect)
    {
        RawServer target(
            [](int socket, const std::string&) { RawServer::sendAll(socket, statusHead("Content-Length: 0\r\n")); });
        const std::string hostPort = "127.0.0.1:" + std::to_string(target.port());

        TestServer redirector;
        redirector.server().Get("/to-ftp",
            [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://" + hostPort + "/", 302); });
        redirector.server().Get("/to-dict", [&](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("dict://" + hostPort + "/d:word", 302);
        });
        redirector.start();

        struct Case {
            std::string url;
            long status;
        };
        // A direct request with another scheme gets no response (-1). A redirect to one reports
        // the 302 itself, because it is not followed.
        const Case cases[] = {
            { "ftp://" + hostPort + "/", -1 },
            { "dict://" + hostPort + "/d:word", -1 },
            { "gopher://" + hostPort + "/", -1 },
            { "telnet://" + hostPort, -1 },
            { redirector.url("/to-ftp"), 302 },
            { redirector.url("/to-dict"), 302 },
        };
        for (const auto& c : cases) {
            // HEAD and GET are both checked, so neither method can follow a redirect to another
            // scheme.
            for (const bool head : { false, true }) {
                const HttpResponse response
                    = test::poolRequest(c.url, head ? HttpPool::Method::Head : HttpPool::Method::Get);
                EXPECT_FALSE(response.ok) << c.url;
                EXPECT_EQ(response.status, c.status) << c.url;
            }
        }
        // Answered in order of arrival: after this request, any earlier connection has been counted.
        EXPECT_TRUE(test::poolRequest(target.url("/")).ok);
        // A count of one shows that none of the twelve requests above reached the target.
        EXPECT_EQ(target.connections(), 1);
    }

    // Why a request failed, in words, for the messages that cannot show only "-1": a table of servers.
    TEST(HttpClient, theCauseOfAFailureInWordsInBothLanguages)
    {
        // /missing gives a 404, /loop redirects to itself until the redirect limit is hit, and
        // /cut promises 100 bytes but sends 3. Any other path, such as /nothing, gets no bytes at
        // all, which is reported as a reset just like /cut.
        RawServer answers([](int socket, const std::string& request) {
            if (request.starts_with("GET /missing"))
                RawServer::sendAll(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            else if (request.starts_with("GET /loop"))
                RawServer::sendAll(
                    socket, "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            else if (request.starts_with("GET /cut"))
                RawServer::sendAll(socket, statusHead("Content-Length: 100\r\n") + "<p>");
            else if (request.starts_with("GET /ok"))
                RawServer::sendAll(socket, statusHead("Content-Length: 0\r\n"));
        });
        const std::string refused = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/";
        struct Case {
            std::string url;
            FailureCause cause;
            // This points at the text variable, not at a copy, so after each language is loaded
            // the expected words follow the current language.
            const std::string* words;
            std::string after;
        };
        const Case cases[] = {
            { answers.url("/ok"), FailureCause::None, nullptr, "" },
            { answers.url("/missing"), FailureCause::Status, &txtcausestatut, "404" },
            { refused, FailureCause::ConnectionRefused, &txtcauserefus, "" },
            { answers.url("/cut"), FailureCause::ConnectionReset, &txtcausecoupure, "" },
            { answers.url("/loop"), FailureCause::TooManyRedirects, &txtcauseredirections, "" },
            { answers.url("/nothing"), FailureCause::ConnectionReset, &txtcausecoupure, "" },
        };
        // Each language loader runs before the whole table, so the same requests are checked
        // against French and then English wording.
        for (void (*load)() : { &chargefrancais, &chargeanglais }) {
            load();
            for (const Case& c : cases) {
                SCOPED_TRACE(c.url + " " + langue);
                const HttpResponse response = test::poolRequest(c.url);
                EXPECT_EQ(response.cause, c.cause) << response.error;
                // The expected message is the cause's words followed by `after` (the 404 for a
                // status failure), and an empty string when nothing failed.
                EXPECT_EQ(failureReason(response), c.words ? *c.words + c.after : std::string());
            }
        }
    }

} // namespace
} // namespace quillon
