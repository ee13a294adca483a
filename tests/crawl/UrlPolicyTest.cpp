// The URL policy on its own: parameters stripped and sorted (names, prefixes, repeated names, empty
// values, encoded names, fragments), session ids in the path, traps by repeated segments, pages not
// listed; and every option off leaves every link as it is.

#include "crawl/UrlPolicy.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

    // Builds options that strip the listed names, where a trailing * makes a prefix, and
    // optionally sorts what remains; every other option keeps its default. The other three helpers
    // each turn on a single option, so each case tests that option alone.
    UrlPolicyOptions strip(std::vector<std::string> names, bool sort = false)
    {
        UrlPolicyOptions options;
        options.stripParams = std::move(names);
        options.sortParams = sort;
        return options;
    }

    UrlPolicyOptions tracking()
    {
        UrlPolicyOptions options;
        options.stripTracking = true;
        return options;
    }

    UrlPolicyOptions sessions()
    {
        UrlPolicyOptions options;
        options.stripSessions = true;
        return options;
    }

    UrlPolicyOptions sorted()
    {
        UrlPolicyOptions options;
        options.sortParams = true;
        return options;
    }

    TEST(UrlPolicyTest, RewritesParametersAndSessionIds)
    {
        const std::string h = "http://s.test";
        struct Case {
            const char* name;
            UrlPolicyOptions options;
            std::string url;
            std::string rewritten;
        };
        // In these cases, "a prefix" removes utm_source and utm_medium but keeps utm, because the
        // prefix includes its underscore. Removing the last parameter drops the ? too, and an
        // empty query goes as well, while "off" keeps a bare ?. Only the part before # counts as
        // the query. "sorted, stable" keeps a=2 before a=1, so sorting compares names and keeps
        // equal names in their order. Empty pieces such as && vanish.
        const Case cases[] = {
            { "off", {}, h + "/a.html?utm_source=x&b=1#top", h + "/a.html?utm_source=x&b=1#top" },
            { "off keeps an empty query", {}, h + "/a.html?", h + "/a.html?" },
            { "a name", strip({ "ref" }), h + "/a.html?ref=1&b=2", h + "/a.html?b=2" },
            { "the only one: no ?", strip({ "ref" }), h + "/a.html?ref=1", h + "/a.html" },
            { "an empty query", strip({ "ref" }), h + "/a.html?", h + "/a.html" },
            { "a prefix", strip({ "utm_*" }), h + "/a.html?utm_source=x&utm_medium=y&utm=z", h + "/a.html?utm=z" },
            { "a repeated name", strip({ "c" }), h + "/a.html?c=1&b=2&c=3", h + "/a.html?b=2" },
            { "an empty value and no value", strip({ "c", "d" }), h + "/a.html?c=&d&e=", h + "/a.html?e=" },
            { "an encoded name", strip({ "utm_source" }), h + "/a.html?utm%5Fsource=x&b=1", h + "/a.html?b=1" },
            { "names without case", strip({ "gclid" }), h + "/a.html?GCLID=1", h + "/a.html" },
            { "a value is no name", strip({ "x" }), h + "/a.html?b=x", h + "/a.html?b=x" },
            { "the fragment stays", strip({ "ref" }), h + "/a.html?ref=1#part", h + "/a.html#part" },
            { "a ? in the fragment", strip({ "ref" }), h + "/a.html#x?ref=1", h + "/a.html#x?ref=1" },
            { "tracking", tracking(), h + "/a.html?utm_campaign=s&fbclid=1&_ga=2&id=7&msclkid=3", h + "/a.html?id=7" },
            { "sessions", sessions(), h + "/a.html?PHPSESSID=ab&id=7&sid=1&ASPSESSIONIDQQ=z", h + "/a.html?id=7" },
            { "a jsessionid path parameter", sessions(), h + "/shop/a.jsp;jsessionid=A1B2?id=7",
                h + "/shop/a.jsp?id=7" },
            { "one in a folder", sessions(), h + "/shop;JSESSIONID=A1/a.jsp", h + "/shop/a.jsp" },
            { "sorted, stable", sorted(), h + "/a.php?size=m&color=red&a=2&a=1",
                h + "/a.php?a=2&a=1&color=red&size=m" },
            { "sorted and stripped", strip({ "sort" }, true), h + "/a.php?size=m&sort=price&color=red",
                h + "/a.php?color=red&size=m" },
            { "sorted keeps the empty pieces out", sorted(), h + "/a.php?b=1&&a=2", h + "/a.php?a=2&b=1" },
        };
        // A fresh policy is built per case, so no option set for one case carries into the next;
        // the case name is printed on failure.
        for (const Case& c : cases) {
            const UrlPolicy policy(c.options);
            EXPECT_EQ(policy.rewrite(c.url), c.rewritten) << c.name;
        }
    }

    TEST(UrlPolicyTest, TrapsAndPagesNotListed)
    {
        UrlPolicyOptions options;
        // With 2 repeats allowed, a/b seen twice passes but a/b three times is a trap, as is page
        // three times; slashes in the query are not counted.
        options.maxRepeats = 2;
        options.noList = { "/tag/*", "*?page=*" };
        const UrlPolicy policy(options);
        struct Case {
            const char* url;
            bool trap;
            bool unlisted;
        };
        const Case cases[] = {
            { "http://s.test/a/b/a/b/c.html", false, false },
            { "http://s.test/a/b/a/b/a/b/c.html", true, false },
            { "http://s.test/page/page/page/", true, false },
            { "http://s.test/x/y.html?a/a/a/a", false, false }, // the query is no path
            { "http://s.test/tag/red.html", false, true },
            { "http://s.test/list.php?page=3", false, true },
            { "http://s.test/tags/red.html", false, false },
        };
        for (const Case& c : cases) {
            EXPECT_EQ(policy.trap(c.url), c.trap) << c.url;
            EXPECT_EQ(policy.unlisted(c.url), c.unlisted) << c.url;
        }
        // A default policy does nothing: no rewriting, no trap even with seven repeated segments,
        // and no page left unlisted.
        const UrlPolicy off;
        EXPECT_FALSE(off.rewrites());
        EXPECT_FALSE(off.trap("http://s.test/a/a/a/a/a/a/a.html"));
        EXPECT_FALSE(off.unlisted("http://s.test/tag/red.html"));
    }

} // namespace
} // namespace quillon
