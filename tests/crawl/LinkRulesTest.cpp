/*
 * Checks LinkRules::check and active(). check gives each address one verdict from the user's
 * exclusion patterns and an optional parsed robots.txt; active tells whether any rule is set. The
 * cases fix which part of the address the rules see and which verdict wins when both kinds match.
 */
#include "crawl/LinkRules.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

    using Verdict = LinkRules::Verdict;

    TEST(LinkRules, exclusionsAndRobotsRefuseOnThePathAndQuery)
    {
        // No patterns and no robots rules: every address is admitted and the rules are inactive.
        const LinkRules none;
        const LinkRules excluding({ "/private/*", "*.php?print=*" }, std::nullopt);
        const LinkRules robots({}, RobotsRules::parse("User-agent: *\nDisallow: /private/\nDisallow: /*.pdf$\n"));
        const LinkRules both({ "/private/*" }, RobotsRules::parse("User-agent: *\nDisallow: /\n"));
        struct Case {
            const LinkRules* rules;
            const char* url;
            Verdict verdict;
        };
        const Case cases[] = {
            { &none, "http://site.test/private/a.html", Verdict::Admitted },
            { &excluding, "http://site.test/private/a.html", Verdict::Excluded },
            { &excluding, "http://site.test/private", Verdict::Admitted },
            { &excluding, "http://site.test/shop/item.php?print=1", Verdict::Excluded },
            { &excluding, "http://site.test/shop/item.php?id=1", Verdict::Admitted },
            // The host never takes part, nor the fragment.
            { &excluding, "http://private.test/a.html", Verdict::Admitted },
            { &excluding, "http://site.test/private/a.html#top", Verdict::Excluded },
            { &robots, "http://site.test/private/a.html", Verdict::Disallowed },
            { &robots, "http://site.test/docs/a.pdf", Verdict::Disallowed },
            { &robots, "http://site.test/docs/a.pdf?v=2", Verdict::Admitted },
            { &robots, "https://site.test:8443/public/a.html", Verdict::Admitted },
            // An exclusion is said first: the link is the user's choice before the site's.
            { &both, "http://site.test/private/a.html", Verdict::Excluded },
            { &both, "http://site.test/a.html", Verdict::Disallowed },
            { &both, "http://site.test/robots.txt", Verdict::Admitted },
        };
        // Each address is streamed into the failure message.
        for (const Case& c : cases)
            EXPECT_EQ(c.rules->check(c.url), c.verdict) << c.url;
        EXPECT_FALSE(none.active());
        EXPECT_TRUE(excluding.active());
        EXPECT_TRUE(robots.active());
    }

} // namespace
} // namespace quillon
