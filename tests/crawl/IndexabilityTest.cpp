/*
 * Checks the indexability helpers through tables of cases. comparableUrl must give equal values
 * for two addresses exactly when they name the same resource. indexVerdict must decide from a
 * FetchedPage whether a page is left out of the listing, why, and which address to follow instead.
 * leftOutCsv and leftOutCounts must report the left-out pages together with those refused by
 * robots rules. Each row runs in a loop, with the case named in the failure output, so one failing
 * case does not hide the others.
 */
#include "crawl/Indexability.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

    TEST(Indexability, comparesAddressesAfterNormalisation)
    {
        // One row: two addresses and whether their comparable forms must be equal.
        struct Case {
            const char* a;
            const char* b;
            bool same;
        };
        // The first group shows what normalisation must ignore: case of scheme and host, the
        // scheme's default port, an empty port, a missing root path, dot segments, hex case in
        // escapes, escaped unreserved characters, and the fragment. The second group must still
        // differ: path case, scheme, a non-default port, 443 on http, a trailing slash, a query,
        // and an escaped slash against a literal one.
        const Case cases[] = {
            { "http://Example.COM/a", "http://example.com/a", true },
            { "HTTP://example.com/a", "http://example.com/a", true },
            { "http://example.com:80/a", "http://example.com/a", true },
            { "https://example.com:443/a", "https://example.com/a", true },
            { "http://example.com:/a", "http://example.com/a", true },
            { "http://example.com", "http://example.com/", true },
            { "http://example.com/b/../a", "http://example.com/./a", true },
            { "http://example.com/%7euser/%c3%a9", "http://example.com/~user/%C3%A9", true },
            { "http://example.com/a#top", "http://example.com/a", true },
            { "http://example.com/a?q=%2f", "http://example.com/a?q=%2F", true },
            // Different resources.
            { "http://example.com/A", "http://example.com/a", false },
            { "https://example.com/a", "http://example.com/a", false },
            { "http://example.com:8080/a", "http://example.com/a", false },
            { "http://example.com:443/a", "http://example.com/a", false },
            { "http://example.com/a/", "http://example.com/a", false },
            { "http://example.com/a?x=1", "http://example.com/a", false },
            { "http://example.com/%2F", "http://example.com//", false },
            { "http://other.example/a", "http://example.com/a", false },
        };
        // The two normalised forms are compared, and both addresses are streamed into the failure
        // message.
        for (const Case& c : cases)
            EXPECT_EQ(comparableUrl(c.a) == comparableUrl(c.b), c.same) << c.a << " / " << c.b;
    }

    TEST(Indexability, leavesOutWhatSearchEnginesWouldNotIndex)
    {
        // Every case starts from a page whose final address is this one, so only what shape
        // changes tells the cases apart.
        const std::string url = "http://site.test/dir/page.html";
        struct Case {
            const char* what;
            // Alters a default FetchedPage into the case's page.
            std::function<void(FetchedPage&)> shape;
            const char* reason; // "" when listed
            // Expected target of the left-out entry; empty when there is none.
            const char* target;
        };
        // Relative canonicals and refreshes resolve against url: "../main.html" from
        // /dir/page.html gives /main.html. A canonical or refresh that normalises back to the
        // page, such as "page.html#x" once the fragment is dropped, keeps it listed. A mailto
        // canonical is ignored.
        const Case cases[] = {
            { "an ordinary page", [](FetchedPage&) {}, "", "" },
            { "a failed answer", [](FetchedPage& p) { p.failure = "x - erreur [404]"; }, "status", "" },
            { "a redirect", [](FetchedPage& p) { p.finalUrl = "http://site.test/new.html"; }, "redirect",
                "http://site.test/new.html" },
            { "not HTML", [](FetchedPage& p) { p.html = false; }, "not-html", "" },
            { "a relative canonical", [](FetchedPage& p) { p.facts.canonical = "../main.html"; }, "canonical",
                "http://site.test/main.html" },
            { "an absolute canonical on another host",
                [](FetchedPage& p) { p.facts.canonical = "https://www.site.test/dir/page.html"; }, "canonical",
                "https://www.site.test/dir/page.html" },
            { "a canonical to itself in other case and port",
                [](FetchedPage& p) { p.facts.canonical = "HTTP://SITE.test:80/dir/./page.html"; }, "", "" },
            { "a canonical to itself, relative", [](FetchedPage& p) { p.facts.canonical = "page.html"; }, "", "" },
            { "a canonical header", [](FetchedPage& p) { p.headerCanonical = "/dir/other.html"; }, "canonical",
                "http://site.test/dir/other.html" },
            { "the element before the header",
                [](FetchedPage& p) {
                    // The element points to the page itself and the header points elsewhere. The
                    // page stays listed, so the element's canonical is taken over the header's.
                    p.facts.canonical = "page.html";
                    p.headerCanonical = "/dir/other.html";
                },
                "", "" },
            { "a canonical that is no web address", [](FetchedPage& p) { p.facts.canonical = "mailto:x@y"; }, "", "" },
            { "meta noindex", [](FetchedPage& p) { p.meta.noindex = true; }, "noindex", "" },
            { "X-Robots-Tag noindex", [](FetchedPage& p) { p.headerNoindex = true; }, "noindex", "" },
            { "a refresh elsewhere", [](FetchedPage& p) { p.facts.refresh = "/moved.html"; }, "refresh",
                "http://site.test/moved.html" },
            { "a refresh to itself", [](FetchedPage& p) { p.facts.refresh = "page.html#x"; }, "", "" },
        };
        for (const Case& c : cases) {
            FetchedPage page;
            page.finalUrl = url;
            // shape runs after finalUrl is set, so the redirect case can overwrite it.
            c.shape(page);
            const IndexVerdict verdict = indexVerdict(url, page);
            SCOPED_TRACE(c.what);
            // An empty reason means the page is listed and nothing extra is followed.
            if (*c.reason == '\0') {
                EXPECT_FALSE(verdict.leftOut);
                EXPECT_TRUE(verdict.follow.empty());
                continue;
            }
            // ASSERT returns from the whole test before leftOut is dereferenced, so later cases
            // are skipped if this fails.
            ASSERT_TRUE(verdict.leftOut);
            EXPECT_STREQ(leftOutWord(verdict.leftOut->reason), c.reason);
            EXPECT_EQ(verdict.leftOut->target, c.target);
            // follow is checked only for cases that have a target; it must hold that single
            // address.
            if (*c.target != '\0') {
                EXPECT_EQ(verdict.follow, std::vector<std::string> { c.target });
            }
        }
    }

    TEST(Indexability, writesTheReasonsAndTheirCounts)
    {
        // Entries need CSV quoting: a comma in an address, double quotes in a target, and CR LF
        // inside a target. std::map yields them in key order.
        const std::map<std::string, LeftOut> leftOut = {
            { "http://s.test/a,b.html", { LeftOutReason::Canonical, "http://s.test/\"x\".html" } },
            { "http://s.test/c.html", { LeftOutReason::Noindex, {} } },
            { "http://s.test/d.html", { LeftOutReason::Canonical, "http://s.test/e\r\nf.html" } },
        };
        const std::set<std::string> robots = { "http://s.test/private/x.html" };
        // Expected output: a header, then the map's rows, then each robots address with reason
        // robots-txt and an empty target. A field containing a comma, quote or line break is
        // quoted, with inner quotes doubled. Every line ends in CR LF, and an empty target leaves
        // a trailing comma.
        EXPECT_EQ(leftOutCsv(leftOut, robots),
            "reason,url,target\r\n"
            "canonical,\"http://s.test/a,b.html\",\"http://s.test/\"\"x\"\".html\"\r\n"
            "noindex,http://s.test/c.html,\r\n"
            "canonical,http://s.test/d.html,\"http://s.test/e\r\nf.html\"\r\n"
            "robots-txt,http://s.test/private/x.html,\r\n");
        // Two canonical entries give "canonical 2". Empty inputs give an empty string rather than
        // zero counts.
        EXPECT_EQ(leftOutCounts(leftOut, robots), "canonical 2, noindex 1, robots-txt 1");
        EXPECT_EQ(leftOutCounts({}, {}), "");
    }

} // namespace
} // namespace quillon
