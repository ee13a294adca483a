/*
 * Checks globMatches against URL paths. '*' matches any run of bytes, empty included, and '?'
 * matches exactly one byte. Every other byte, '/' included, must match itself with its case, and
 * the pattern must cover the whole text.
 */
#include "web/Glob.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

    TEST(Glob, starIsAnyRunAndQuestionMarkOneByte)
    {
        struct Case {
            const char* pattern;
            const char* text;
            bool matches;
        };
        // '?' is a wildcard and not a literal question mark, so "*.php?print=*" matches "&print="
        // but not a query where print does not follow .php directly; '*' crosses '/' freely, and
        // "*?" fails on the empty text for want of one byte.
        const Case cases[] = {
            { "/private/*", "/private/a.html", true },
            { "/private/*", "/private/", true },
            { "/private/*", "/private/deep/down.html", true },
            { "/private/*", "/private", false },
            { "/private/*", "/privatex/a.html", false },
            { "/private/*", "/public/private/a.html", false },
            { "*.php?print=*", "/shop/item.php?print=1", true },
            { "*.php?print=*", "/item.php&print=", true },
            { "*.php?print=*", "/item.php", false },
            { "*.php?print=*", "/item.php?id=2&print=1", false },
            { "/a?c.html", "/abc.html", true },
            { "/a?c.html", "/ac.html", false },
            { "/a?c.html", "/abbc.html", false },
            { "*", "", true },
            { "*", "/anything?at=all", true },
            { "", "", true },
            { "", "/", false },
            { "/exact.html", "/exact.html", true },
            { "/exact.html", "/exact.html?x", false },
            { "/Exact.html", "/exact.html", false },
            { "**/*.pdf", "/docs/a/b.pdf", true },
            { "*/*.pdf", "/b.pdf", true },
            { "*a*b*c", "/xaybzc", true },
            { "*a*b*c", "/xaybzcz", false },
            { "*?", "", false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(globMatches(c.pattern, c.text), c.matches) << c.pattern << " on " << c.text;
    }

} // namespace
} // namespace quillon
