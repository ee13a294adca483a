// IndexNow's protocol: the key, its file's address and content, read from a loopback site; the JSON
// body field by field; the POST's retries of 429 and 5xx answers, Retry-After honoured, and its refusals.

#include "web/IndexNow.h"

#include "IndexNowEndpoint.h"
#include "TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::IndexNowEndpoint;
    using Answer = IndexNowEndpoint::Answer;

    // validIndexNowKey accepts 8 to 128 characters inclusive, made only of ASCII letters, digits
    // and hyphens. Keys of 7 and 129 characters fail, as do an empty key and keys with an
    // underscore, a dot, a space, a slash or a non-ASCII letter.
    TEST(IndexNowKey, IsEightToOneHundredTwentyEightLettersDigitsOrHyphens)
    {
        struct Case {
            std::string key;
            bool valid;
        };
        const Case cases[] = {
            { "abcdefgh", true },
            { "A1-b2-C3", true },
            { std::string(128, 'k'), true },
            { "abcdefg", false },
            { std::string(129, 'k'), false },
            { "", false },
            { "abcd_efgh", false },
            { "abcd.efgh", false },
            { "abcd efgh", false },
            { "abcdéfgh", false },
            { "abcdefgh/", false },
        };
        // The key is streamed on failure, so the message names the case that broke.
        for (const Case& c : cases)
            EXPECT_EQ(validIndexNowKey(c.key), c.valid) << c.key;
    }

    // The location keeps the root's scheme, port and letter case. The host is lowercased, loses
    // its port and keeps the brackets of an IPv6 address.
    TEST(IndexNowKey, FileAddressAndHostFollowTheRoot)
    {
        struct Case {
            const char* root;
            const char* location;
            const char* host;
        };
        // A root ending in a page name such as index.html has that name replaced by the key file.
        // A bare path such as /docs is kept as a folder, so the file goes under it.
        const Case cases[] = {
            { "http://Site.Test", "http://Site.Test/k1234567.txt", "site.test" },
            { "http://site.test/", "http://site.test/k1234567.txt", "site.test" },
            { "https://site.test:8443/docs", "https://site.test:8443/docs/k1234567.txt", "site.test" },
            { "http://site.test/docs/index.html", "http://site.test/docs/k1234567.txt", "site.test" },
            { "http://[::1]:8080/", "http://[::1]:8080/k1234567.txt", "[::1]" },
        };
        for (const Case& c : cases) {
            EXPECT_EQ(indexNowKeyLocation(c.root, "k1234567"), c.location) << c.root;
            EXPECT_EQ(indexNowHost(c.root), c.host) << c.root;
        }
    }

    // The key may only be followed by spaces, tabs, CR or LF. Anything before it, one extra
    // character, a second line, a change of letter case or an empty body all fail.
    TEST(IndexNowKey, FileHoldsExactlyTheKeyWithTrailingLineBreaksOrSpaces)
    {
        struct Case {
            std::string body;
            bool holds;
        };
        const Case cases[] = {
            { "k1234567", true },
            { "k1234567\n", true },
            { "k1234567\r\n", true },
            { "k1234567 \t\r\n\n", true },
            { " k1234567", false },
            { "\nk1234567", false },
            { "\xEF\xBB\xBFk1234567", false },
            { "k12345678", false },
            { "k1234567\nother", false },
            { "K1234567", false },
            { "", false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(keyFileHolds(c.body, "k1234567"), c.holds) << c.body;
    }

    TEST(IndexNowBody, HoldsHostKeyLocationAndTheUrlsInOrder)
    {
        // These urls hold a space and a double quote. After parsing they come back unchanged,
        // which shows indexNowBody escapes them for JSON rather than dropping or mangling them.
        const std::string body = indexNowBody("site.test", "k1234567", "http://site.test/k1234567.txt",
            { "http://site.test/", "http://site.test/a b\"c.html", "http://site.test/\xC3\xA9t\xE9" });
        const nlohmann::json json = nlohmann::json::parse(body);
        ASSERT_TRUE(json.is_object());
        // Exactly four fields: host, key, keyLocation and urlList, with nothing else in the
        // object.
        EXPECT_EQ(json.size(), 4u);
        EXPECT_EQ(json.at("host"), "site.test");
        EXPECT_EQ(json.at("key"), "k1234567");
        EXPECT_EQ(json.at("keyLocation"), "http://site.test/k1234567.txt");
        // Bytes that are not UTF-8 are escaped as a URL carries them; the JSON stays valid.
        EXPECT_EQ(json.at("urlList"),
            nlohmann::json::array(
                { "http://site.test/", "http://site.test/a b\"c.html", "http://site.test/%C3%A9t%E9" }));
    }

    // The key file as a site serves it: right, wrong, missing, redirected.
    TEST(IndexNowKeyFile, IsReadFromTheSiteAndChecked)
    {
        // Only three paths have routes. /missing.txt has none, so the server answers it with an
        // error status, which the check must report as Unread.
        test::TestServer site;
        site.server().Get("/right.txt",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("k1234567\r\n", "text/plain"); });
        site.server().Get("/wrong.txt",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("another-key", "text/plain"); });
        // The redirect is not followed: the check gives Unread with a reason instead of reading
        // the good /right.txt behind it.
        site.server().Get("/moved.txt",
            [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/right.txt", 301); });
        site.start();
        using Verdict = KeyFileCheck::Verdict;
        struct Case {
            const char* path;
            Verdict verdict;
            bool reason;
        };
        const Case cases[] = {
            { "/right.txt", Verdict::Holds, false },
            { "/wrong.txt", Verdict::Wrong, false },
            { "/missing.txt", Verdict::Unread, true },
            { "/moved.txt", Verdict::Unread, true },
        };
        for (const Case& c : cases) {
            // The last argument false forbids https. These loopback URLs are plain http, so it
            // only matters for the check after the loop.
            const KeyFileCheck check = checkKeyFile(site.url(c.path), "k1234567", false);
            EXPECT_EQ(check.verdict, c.verdict) << c.path;
            // Holds and Wrong come without a reason; Unread always carries one.
            EXPECT_EQ(!check.reason.empty(), c.reason) << c.path << ": " << check.reason;
        }
        // An https key file is read only when https is allowed.
        EXPECT_EQ(checkKeyFile("https://127.0.0.1:1/k1234567.txt", "k1234567", false).verdict, Verdict::Unread);
    }

    // The clock runs 1000 times faster than real time, so a 2 s back-off lasts about 2 ms. Jitter
    // is fixed at zero so every wait is exactly the computed one.
    IndexNowPacing fastPacing()
    {
        IndexNowPacing pacing;
        pacing.clock = std::make_shared<FastPaceClock>(1000.0);
        pacing.jitter = [] { return 0.0; };
        return pacing;
    }

    TEST(IndexNowPost, SendsJsonAndTakes200Or202AsAccepted)
    {
        IndexNowEndpoint endpoint;
        // The script holds a single 202. The second post, past the end of the script, gets 200
        // from the endpoint, so both accepted codes are exercised.
        endpoint.script({ { 202, {} } });
        const std::string body = indexNowBody("site.test", "k1234567", "http://site.test/k1234567.txt", { "u" });
        IndexNowAnswer answer = postIndexNow(endpoint.url(), body, fastPacing());
        EXPECT_TRUE(answer.accepted);
        EXPECT_EQ(answer.status, 202);
        answer = postIndexNow(endpoint.url(), body, fastPacing());
        EXPECT_TRUE(answer.accepted);
        EXPECT_EQ(answer.status, 200);
        const std::vector<IndexNowEndpoint::Post> posts = endpoint.posts();
        ASSERT_EQ(posts.size(), 2u);
        // The charset parameter is part of the expected header, not just the media type.
        EXPECT_EQ(posts[0].contentType, "application/json; charset=utf-8");
        EXPECT_EQ(posts[0].body, body);
    }

    TEST(IndexNowPost, RetriesOverloadedAnswersAtMostThreeTimes)
    {
        struct Case {
            const char* name;
            std::vector<Answer> script;
            bool accepted;
            long status;
            int tries;
        };
        // "three 5xx then accepted" takes 4 posts: the first plus three retries. "four 503" also
        // takes 4, then gives up and reports the last 503. 403, 422 and 301 are each posted once,
        // with no retry and no redirect.
        const Case cases[] = {
            { "429 then 503 then accepted", { { 429, "1" }, { 503, {} } }, true, 200, 3 },
            { "three 5xx then accepted", { { 500, {} }, { 502, {} }, { 503, {} } }, true, 200, 4 },
            { "four 503: given up", { { 503, {} }, { 503, {} }, { 503, {} }, { 503, {} } }, false, 503, 4 },
            { "403 is not retried", { { 403, {} } }, false, 403, 1 },
            { "422 is not retried", { { 422, {} } }, false, 422, 1 },
            { "a redirection is not followed", { { 301, {} } }, false, 301, 1 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            IndexNowEndpoint endpoint;
            endpoint.script(c.script);
            const IndexNowAnswer answer = postIndexNow(endpoint.url(), "{}", fastPacing());
            EXPECT_EQ(answer.accepted, c.accepted);
            EXPECT_EQ(answer.status, c.status);
            EXPECT_EQ(answer.tries, c.tries);
            // The answer's own count of tries must match the posts the endpoint actually received.
            EXPECT_EQ(static_cast<int>(endpoint.posts().size()), c.tries);
            // A reason is present exactly when the post was not accepted.
            EXPECT_EQ(answer.reason.empty(), c.accepted) << answer.reason;
        }
    }

    // The waits are the pace clock's: Retry-After's seconds, else 1 s then 2 s doubling.
    TEST(IndexNowPost, WaitsRetryAfterOrTheBackOffOnThePaceClock)
    {
        IndexNowEndpoint endpoint;
        // The first wait comes from Retry-After (30 s). The 503 has no Retry-After, so the
        // back-off applies before the third, accepted, post.
        endpoint.script({ { 429, "30" }, { 503, {} } });
        IndexNowPacing pacing;
        // 100 times faster: the 30 s asked take 0.3 s, the 2 s back-off 20 ms.
        pacing.clock = std::make_shared<FastPaceClock>(100.0);
        pacing.jitter = [] { return 0.0; };
        const auto start = std::chrono::steady_clock::now();
        const IndexNowAnswer answer = postIndexNow(endpoint.url(), "{}", pacing);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(answer.accepted);
        // At 100 times speed the waits sum to about 0.32 s. The 300 ms floor proves the 30 s
        // Retry-After was honoured, not replaced by the shorter back-off. The 10 s ceiling catches
        // waiting in real time.
        EXPECT_GE(took, std::chrono::milliseconds(300));
        EXPECT_LT(took, std::chrono::seconds(10));
    }

    TEST(IndexNowPost, StopsWaitingWhenAskedTo)
    {
        IndexNowEndpoint endpoint;
        // A single 429 asking for 120 s. The script leaves the clock unset, so only the stop
        // predicate can cut this wait short.
        endpoint.script({ { 429, "120" } });
        IndexNowPacing pacing;
        const auto start = std::chrono::steady_clock::now();
        // The predicate turns true 100 ms after the start. postIndexNow must then give up, keeping
        // the 429 as its status, without posting again.
        pacing.stop = [start] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(100); };
        const IndexNowAnswer answer = postIndexNow(endpoint.url(), "{}", pacing);
        EXPECT_FALSE(answer.accepted);
        EXPECT_EQ(answer.status, 429);
        EXPECT_EQ(endpoint.posts().size(), 1u);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }

    TEST(IndexNowPost, AnEndpointThatDoesNotAnswerIsAFailureWithItsReason)
    {
        // Nothing listens on closedPort. The connection fails, giving status -1, and it is not
        // retried as 5xx answers are: one try, with a non-empty reason.
        const IndexNowAnswer answer
            = postIndexNow("http://127.0.0.1:" + std::to_string(test::closedPort()) + "/indexnow", "{}", fastPacing());
        EXPECT_FALSE(answer.accepted);
        EXPECT_EQ(answer.status, -1);
        EXPECT_EQ(answer.tries, 1);
        EXPECT_FALSE(answer.reason.empty());
    }

} // namespace
} // namespace quillon
