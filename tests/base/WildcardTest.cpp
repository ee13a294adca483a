/*
 * Table-driven checks of wildcardMatches in each of its three modes. WholeStarQuestion takes "*"
 * as any run of bytes and "?" as exactly one byte, and the pattern must cover the whole text, case
 * included. PrefixStar and WholeStar treat "?" as a plain byte. They differ only in whether
 * matching a start of the text is enough.
 */
#include "base/Wildcard.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

    // One row: the pattern, the text, and whether the text must match.
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };

    TEST(Wildcard, globsTakeStarAsAnyRunAndQuestionMarkAsOneByteOverTheWholeText)
    {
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
        for (const Case& c : cases) {
            EXPECT_EQ(wildcardMatches(c.pattern, c.text, Wildcards::WholeStarQuestion), c.matches)
                << c.pattern << " on " << c.text;
        }
    }

    // The robots flavours: "?" is a byte like any other; a pattern matches a start of the text, or
    // the whole of it when the rule ended in "$".
    TEST(Wildcard, robotsRulesMatchAStartOrTheWholeTextAndKnowNoQuestionMark)
    {
        struct FlavourCase {
            const char* pattern;
            const char* text;
            bool prefix;
            bool whole;
        };
        // In the last row the text holds many a's and no "b", so every way of placing the stars
        // must be tried and rejected; the answer is false in both modes.
        const FlavourCase cases[] = {
            { "/private", "/private/a.html", true, false },
            { "/private", "/private", true, true },
            { "/private", "/privat", false, false },
            { "/*.php", "/a/b.php", true, true },
            { "/*.php", "/a/b.php5", true, false },
            { "/*.php", "/a/b.html", false, false },
            { "/a?b", "/a?b=1", true, false },
            { "/a?b", "/axb", false, false },
            { "*", "", true, true },
            { "", "/anything", true, false },
            { "/*/*/end", "/x/y/end/more", true, false },
            { "/*a*a*a*a*b", "/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false },
        };
        for (const FlavourCase& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
            EXPECT_EQ(wildcardMatches(c.pattern, c.text, Wildcards::PrefixStar), c.prefix);
            EXPECT_EQ(wildcardMatches(c.pattern, c.text, Wildcards::WholeStar), c.whole);
        }
    }

} // namespace
} // namespace quillon
