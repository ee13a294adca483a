#include "web/RobotsRules.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

    struct MatchCase {
        const char* robots;
        const char* agent;
        const char* target;
        bool allowed;
    };

    void expectAll(const MatchCase* begin, const MatchCase* end)
    {
        for (const MatchCase* c = begin; c != end; ++c) {
            const RobotsRules rules = RobotsRules::parse(c->robots, c->agent);
            EXPECT_EQ(rules.allowed(c->target), c->allowed)
                << "agent " << c->agent << ", target " << c->target << ", robots:\n"
                << c->robots;
        }
    }

    // The file of RFC 9309's example section, read by each of its crawlers.
    constexpr const char* kRfcExample = "User-Agent: *\n"
                                        "Disallow: *.gif$\n"
                                        "Disallow: /example/\n"
                                        "Allow: /publications/\n"
                                        "\n"
                                        "User-Agent: foobot\n"
                                        "Disallow:/\n"
                                        "Allow:/example/page.html\n"
                                        "Allow:/example/allowed.gif\n"
                                        "\n"
                                        "User-Agent: barbot\n"
                                        "User-Agent: bazbot\n"
                                        "Disallow: /example/page.html\n"
                                        "\n"
                                        "User-Agent: quxbot\n";

    TEST(RobotsRules, theRfcExampleGivesEachCrawlerItsGroup)
    {
        const MatchCase cases[] = {
            // foobot: everything but the two allowed pages.
            { kRfcExample, "foobot", "/", false },
            { kRfcExample, "foobot", "/example/page.html", true },
            { kRfcExample, "foobot", "/example/allowed.gif", true },
            { kRfcExample, "foobot", "/example/other.html", false },
            // barbot and bazbot share one group.
            { kRfcExample, "barbot", "/example/page.html", false },
            { kRfcExample, "bazbot", "/example/page.html", false },
            { kRfcExample, "bazbot", "/example/page2.html", true },
            { kRfcExample, "barbot", "/pic.gif", true },
            // quxbot's group has no rule: everything is allowed, the "*" group notwithstanding.
            { kRfcExample, "quxbot", "/example/", true },
            { kRfcExample, "quxbot", "/a.gif", true },
            // Any other crawler takes "*".
            { kRfcExample, "quillon", "/a/b.gif", false },
            { kRfcExample, "quillon", "/a/b.gif?size=2", true },
            { kRfcExample, "quillon", "/example/", false },
            { kRfcExample, "quillon", "/example/x.html", false },
            { kRfcExample, "quillon", "/examples", true },
            { kRfcExample, "quillon", "/publications/a.html", true },
            // The product token is matched without regard to case; a longer token is another crawler.
            { kRfcExample, "FooBot", "/example/page.html", true },
            { kRfcExample, "foobo", "/example/page.html", false },
            { kRfcExample, "foobo", "/other.html", true },
        };
        expectAll(std::begin(cases), std::end(cases));
    }

    TEST(RobotsRules, theLongestMatchDecidesAndAllowWinsATie)
    {
        const MatchCase cases[] = {
            // The RFC's longest-match example.
            { "User-Agent: foobot\nAllow: /example/page/\nDisallow: /example/page/disallowed.gif\n", "foobot",
                "/example/page/disallowed.gif", false },
            { "User-Agent: foobot\nAllow: /example/page/\nDisallow: /example/page/disallowed.gif\n", "foobot",
                "/example/page/other.gif", true },
            // Order in the file does not matter.
            { "User-agent: *\nDisallow: /a/b\nAllow: /a\n", "quillon", "/a/b/c", false },
            { "User-agent: *\nAllow: /a/b\nDisallow: /a\n", "quillon", "/a/b/c", true },
            // Equal lengths: the allow rule wins.
            { "User-agent: *\nDisallow: /page\nAllow: /page\n", "quillon", "/page.html", true },
            { "User-agent: *\nDisallow: /*age\nAllow: /page\n", "quillon", "/page", true },
            // A wildcard rule counts its octets as written.
            { "User-agent: *\nAllow: /page\nDisallow: /*.html\n", "quillon", "/page.html", false },
            { "User-agent: *\nAllow: /page.html\nDisallow: /*.html\n", "quillon", "/page.html", true },
            // No matching rule, no rule at all, an empty path: allowed.
            { "User-agent: *\nDisallow: /private\n", "quillon", "/public", true },
            { "User-agent: *\n", "quillon", "/x", true },
            { "User-agent: *\nDisallow:\n", "quillon", "/x", true },
            { "", "quillon", "/x", true },
            // Rules match the start of the path and query.
            { "User-agent: *\nDisallow: /a\n", "quillon", "/about.html", false },
            { "User-agent: *\nDisallow: /a\n", "quillon", "/b/a", true },
            { "User-agent: *\nDisallow: /search?q=\n", "quillon", "/search?q=x", false },
            { "User-agent: *\nDisallow: /search?q=\n", "quillon", "/search", true },
            // /robots.txt itself is always allowed.
            { "User-agent: *\nDisallow: /\n", "quillon", "/robots.txt", true },
        };
        expectAll(std::begin(cases), std::end(cases));
    }

    TEST(RobotsRules, wildcardAndEndOfPattern)
    {
        const MatchCase cases[] = {
            { "User-agent: *\nDisallow: /*.php$\n", "quillon", "/index.php", false },
            { "User-agent: *\nDisallow: /*.php$\n", "quillon", "/index.php?x=1", true },
            { "User-agent: *\nDisallow: /*.php$\n", "quillon", "/index.phpx", true },
            { "User-agent: *\nDisallow: /*.php\n", "quillon", "/index.php?x=1", false },
            { "User-agent: *\nDisallow: /private*/secret\n", "quillon", "/private-x/y/secret/z", false },
            { "User-agent: *\nDisallow: /private*/secret\n", "quillon", "/private-x/y/secre", true },
            { "User-agent: *\nDisallow: /*/*/deep\n", "quillon", "/a/b/deep", false },
            { "User-agent: *\nDisallow: /*/*/deep\n", "quillon", "/a/deep", true },
            { "User-agent: *\nDisallow: /exact$\n", "quillon", "/exact", false },
            { "User-agent: *\nDisallow: /exact$\n", "quillon", "/exact/", true },
            { "User-agent: *\nDisallow: /**x\n", "quillon", "/ax", false },
            { "User-agent: *\nDisallow: *\n", "quillon", "/anything", false },
            { "User-agent: *\nDisallow: /$\n", "quillon", "/", false },
            { "User-agent: *\nDisallow: /$\n", "quillon", "/a", true },
            // A "$" that does not end the pattern stands for itself.
            { "User-agent: *\nDisallow: /a$b\n", "quillon", "/a$b", false },
            { "User-agent: *\nDisallow: /a$b\n", "quillon", "/ab", true },
        };
        expectAll(std::begin(cases), std::end(cases));
    }

    TEST(RobotsRules, percentEncodingIsComparedInOneForm)
    {
        const MatchCase cases[] = {
            // An encoded unreserved character equals the character.
            { "User-agent: *\nDisallow: /foo/bar/%62%61%7A\n", "quillon", "/foo/bar/baz", false },
            { "User-agent: *\nDisallow: /foo/bar/baz\n", "quillon", "/foo/bar/%62%61%7A", false },
            // Octets outside ASCII equal their escapes, in either letter case of the hex digits.
            { "User-agent: *\nDisallow: /foo/bar/\xE3\x83\x84\n", "quillon", "/foo/bar/%E3%83%84", false },
            { "User-agent: *\nDisallow: /foo/bar/%E3%83%84\n", "quillon", "/foo/bar/\xE3\x83\x84", false },
            { "User-agent: *\nDisallow: /foo/bar/%e3%83%84\n", "quillon", "/foo/bar/%E3%83%84", false },
            // An encoded reserved character is not the character.
            { "User-agent: *\nDisallow: /a%2Fb\n", "quillon", "/a/b", true },
            { "User-agent: *\nDisallow: /a%2fb\n", "quillon", "/a%2Fb", false },
            { "User-agent: *\nDisallow: /foo/bar?baz=https%3A%2F%2Ffoo.bar\n", "quillon",
                "/foo/bar?baz=https%3A%2F%2Ffoo.bar", false },
            // The special characters named literally.
            { "User-agent: *\nDisallow: /path/file-with-a-%2A.html\n", "quillon", "/path/file-with-a-*.html", false },
            { "User-agent: *\nDisallow: /path/file-with-a-%2A.html\n", "quillon", "/path/file-with-a-x.html", true },
            { "User-agent: *\nDisallow: /path/foo-%24\n", "quillon", "/path/foo-$", false },
            // A space in a link is the %20 that goes on the wire.
            { "User-agent: *\nDisallow: /my%20page\n", "quillon", "/my page.html", false },
        };
        expectAll(std::begin(cases), std::end(cases));
    }

    TEST(RobotsRules, groupsAreFoundAndMerged)
    {
        const MatchCase cases[] = {
            // Two groups for the same crawler are merged.
            { "user-agent: ExampleBot\ndisallow: /foo\ndisallow: /bar\n\nuser-agent: ExampleBot\ndisallow: /baz\n",
                "examplebot", "/baz", false },
            { "user-agent: ExampleBot\ndisallow: /foo\ndisallow: /bar\n\nuser-agent: ExampleBot\ndisallow: /baz\n",
                "examplebot", "/bar", false },
            // And so are the "*" groups.
            { "User-agent: *\nDisallow: /a\n\nUser-agent: other\nDisallow: /\n\nUser-agent: *\nDisallow: /b\n",
                "quillon", "/b", false },
            { "User-agent: *\nDisallow: /a\n\nUser-agent: other\nDisallow: /\n\nUser-agent: *\nDisallow: /b\n",
                "quillon", "/c", true },
            // Our own group wins over "*", whatever its place.
            { "User-agent: *\nDisallow: /\n\nUser-agent: quillon\nDisallow: /private\n", "quillon", "/public", true },
            { "User-agent: quillon\nDisallow: /private\n\nUser-agent: *\nDisallow: /\n", "quillon", "/private/x",
                false },
            // A group naming several crawlers, ours among them; a blank line between them changes nothing.
            { "User-agent: a\nUser-agent: QUILLON\n\nUser-agent: b\nDisallow: /x\n", "quillon", "/x", false },
            // A version or comment after the token still names it; a longer token does not.
            { "User-agent: Quillon/2.0\nDisallow: /x\n", "quillon", "/x", false },
            { "User-agent: quillon-bot\nDisallow: /x\n", "quillon", "/x", true },
            { "User-agent: quillonbot\nDisallow: /x\n", "quillon", "/x", true },
            // A user-agent line after rules opens a new group.
            { "User-agent: quillon\nDisallow: /x\nUser-agent: other\nDisallow: /y\n", "quillon", "/y", true },
            // Rules before any user-agent line belong to no group.
            { "Disallow: /x\nUser-agent: *\nDisallow: /y\n", "quillon", "/x", true },
            // Other records do not end a group.
            { "User-agent: quillon\nSitemap: http://s.test/sitemap.xml\nCrawl-delay: 5\nUser-agent: other\n"
              "Disallow: /x\n",
                "quillon", "/x", false },
            // Keys in any case, spaces around the colon, comments, CR LF or CR lines, a byte-order mark.
            { "USER-AGENT : *\r\nDISALLOW : /x # not /y\r\n", "quillon", "/x", false },
            { "USER-AGENT : *\r\nDISALLOW : /x # not /y\r\n", "quillon", "/y", true },
            { "User-agent: *\rDisallow: /x\r", "quillon", "/x", false },
            { "\xEF\xBB\xBFUser-agent: *\nDisallow: /x\n", "quillon", "/x", false },
            { "# User-agent: *\n# Disallow: /x\n", "quillon", "/x", true },
            { "User-agent: *\nDisallow /x\n", "quillon", "/x", true },
        };
        expectAll(std::begin(cases), std::end(cases));
    }

    TEST(RobotsRules, theAnswerToTheFetchDecidesWhenThereIsNoFile)
    {
        struct Case {
            bool ok;
            long status;
            bool allowed;
        };
        const Case cases[] = {
            { true, 200, false }, // the body below disallows /x
            { false, 404, true }, { false, 401, true }, { false, 403, true }, { false, 410, true },
            { false, 301, true }, // redirections that never settle
            { false, 500, false }, { false, 503, false }, { false, -1, false }, // unreachable
        };
        for (const Case& c : cases) {
            const RobotsRules rules = RobotsRules::fromResponse(c.ok, c.status, "User-agent: *\nDisallow: /x\n");
            EXPECT_EQ(rules.allowed("/x"), c.allowed) << c.status;
            EXPECT_EQ(rules.disallowsAll(), !c.ok && !c.allowed) << c.status;
        }
        EXPECT_FALSE(RobotsRules::disallowAll().allowed("/robots.txt"));
        EXPECT_TRUE(RobotsRules().allowed("/anything"));
    }

    TEST(RobotsRules, requestTargetIsThePathAndQuery)
    {
        const std::pair<const char*, const char*> cases[] = {
            { "http://site.test", "/" },
            { "http://site.test/", "/" },
            { "http://site.test/a/b.html?x=1#top", "/a/b.html?x=1" },
            { "https://site.test:8443/p", "/p" },
            { "http://site.test?q", "/?q" },
            { "http://site.test#f", "/" },
            { "HTTP://Site.Test/A", "/A" },
            { "/already/a/path", "/already/a/path" },
            // An address in the query is no authority of the path's.
            { "/go?to=http://other.test/x", "/go?to=http://other.test/x" },
            { "http://site.test/go?to=http://other.test/x", "/go?to=http://other.test/x" },
        };
        for (const auto& [url, target] : cases)
            EXPECT_EQ(requestTarget(url), target) << url;
    }

    // As many wildcard rules as 500 KiB hold, each with a literal start of its own, beside a few that
    // share the start "/" with everything: each target gets the answer the longest matching rule
    // gives, whichever rules share its start.
    TEST(RobotsRules, aHugeRuleSetGivesTheLongestMatchForEveryTarget)
    {
        std::string robots = "User-agent: *\nDisallow: /*.gif$\nAllow: /*/open/\n";
        for (int i = 0; i < 18000; ++i) {
            const std::string n = std::to_string(i);
            robots += (i % 2 == 0 ? "Disallow:/p" : "Allow:/p") + n + "/*/x" + n + "\n";
        }
        robots += "Disallow: /p1/\n";
        ASSERT_LT(robots.size(), kRobotsMaxBytes);
        const RobotsRules rules = RobotsRules::parse(robots);
        const std::pair<std::string, bool> cases[] = {
            { "/p0/a/x0", false },
            { "/p0/a/x0.html", false },
            { "/p0/a/x1", true }, // the rule of /p0 names x0
            { "/p1/a/x1", true }, // Allow /p1/*/x1 is longer than Disallow /p1/
            { "/p1/a/y", false }, // Disallow /p1/ alone
            { "/p10/a/x10", false },
            { "/p10/a/x1", true },
            { "/p17999/b/c/x17999?q", true },
            { "/p17998/x17998", true }, // the "*" wants a "/" before x
            { "/p17998//x17998", false },
            { "/p2/open/x2.gif", true }, // Allow /*/open/ ties Disallow /p2/*/x2 (8 bytes each)
            { "/q/a.gif", false },
            { "/q/open/a.gif", true }, // Allow /*/open/ (8) beats Disallow /*.gif$ (7)
            { "/", true },
            { "/robots.txt", true },
        };
        for (const auto& [target, allowed] : cases)
            EXPECT_EQ(rules.allowed(target), allowed) << target;
    }

    // Only the first 500 KiB of a file are read, as RFC 9309 allows; a line the limit cuts is left out
    // rather than read shorter (and so wider) than written.
    TEST(RobotsRules, readingStopsAtFiveHundredKibibytes)
    {
        const std::string head = "User-agent: *\nDisallow: /early\n";
        std::string robots = head;
        while (robots.size() < kRobotsMaxBytes - 20)
            robots += "# filler filler filler filler filler filler\n";
        robots.resize(kRobotsMaxBytes - 20, '#');
        robots += "\n";
        const std::size_t cutLine = robots.size();
        robots += "Disallow: /cut-here-and-longer\n"; // starts before the limit, ends after it
        ASSERT_LT(cutLine, kRobotsMaxBytes);
        ASSERT_GT(robots.size(), kRobotsMaxBytes);
        robots += "Disallow: /late\n";

        const RobotsRules rules = RobotsRules::parse(robots);
        EXPECT_FALSE(rules.allowed("/early"));
        EXPECT_TRUE(rules.allowed("/cut-here")); // neither the line cut short nor the whole of it
        EXPECT_TRUE(rules.allowed("/cut-here-and-longer"));
        EXPECT_TRUE(rules.allowed("/late"));

        // A line that ends exactly at the limit is read.
        std::string exact = head;
        exact.resize(kRobotsMaxBytes - 15, '\n');
        exact += "Disallow: /end\n";
        ASSERT_EQ(exact.size(), kRobotsMaxBytes);
        EXPECT_FALSE(RobotsRules::parse(exact + "Disallow: /past\n").allowed("/end"));
        EXPECT_TRUE(RobotsRules::parse(exact + "Disallow: /past\n").allowed("/past"));
    }

} // namespace
} // namespace quillon

namespace quillon {
namespace {

    TEST(RobotsRules, crawlDelayOfTheGroupThatApplies)
    {
        struct Case {
            const char* robots;
            double seconds;
        };
        const Case cases[] = {
            { "User-agent: *\nDisallow: /x\n", 0 },
            { "User-agent: *\nCrawl-delay: 2\n", 2 },
            { "User-agent: *\nCrawl-delay: 0.5\nDisallow: /x\n", 0.5 },
            { "User-agent: quillon\nCrawl-delay: 3\nDisallow: /x\nUser-agent: *\nCrawl-delay: 10\n", 3 },
            { "User-agent: other\nCrawl-delay: 3\nDisallow: /x\nUser-agent: *\nCrawl-delay: 10\n", 10 },
            // Consecutive agents share one group, and so its delay.
            { "User-agent: quillon\nCrawl-delay: 3\nUser-agent: *\nCrawl-delay: 10\n", 10 },
            { "User-agent: quillon\nDisallow: /x\nUser-agent: *\nCrawl-delay: 10\n", 0 },
            { "User-agent: *\nCrawl-delay: soon\n", 0 },
            { "User-agent: *\nCrawl-delay: -4\n", 0 },
            { "User-agent: *\nCrawl-delay: 86400\n", 60 },
            { "Crawl-delay: 5\nUser-agent: *\nDisallow: /x\n", 0 },
        };
        for (const Case& c : cases)
            EXPECT_DOUBLE_EQ(RobotsRules::parse(c.robots, "quillon").crawlDelay(), c.seconds) << c.robots;
    }

} // namespace
} // namespace quillon
