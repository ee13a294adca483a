#include "web/MetaRobots.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

    TEST(MetaRobots, readsTheDirectivesOfTheRobotsAndQuillonNames)
    {
        struct Case {
            const char* html;
            bool noindex;
            bool nofollow;
        };
        const Case cases[] = {
            { "<head><meta name=\"robots\" content=\"noindex\"></head>", true, false },
            { "<META NAME=\"ROBOTS\" CONTENT=\"NOFOLLOW\">", false, true },
            { "<meta content='noindex, nofollow' name='robots'>", true, true },
            { "<meta name=robots content=none>", true, true },
            { "<meta name=\"robots\" content=\" NoIndex ,nofollow \"/>", true, true },
            { "<meta\nname = \"robots\"\ncontent = \"noindex,follow\" >", true, false },
            { "<meta name=\"quillon\" content=\"noindex\">", true, false },
            { "<meta name=\"Quillon\" content=\"nofollow\">", false, true },
            // Two elements add up.
            { "<meta name=\"robots\" content=\"noindex\"><meta name=\"quillon\" content=\"nofollow\">", true, true },
            // Other crawlers, other names, other directives, other elements: nothing.
            { "<meta name=\"googlebot\" content=\"noindex, nofollow\">", false, false },
            { "<meta name=\"description\" content=\"noindex\">", false, false },
            { "<meta name=\"robots\" content=\"index, follow\">", false, false },
            { "<meta name=\"robots\" content=\"noindexing\">", false, false },
            { "<metadata name=\"robots\" content=\"noindex\">", false, false },
            { "<meta property=\"robots\" content=\"noindex\">", false, false },
            { "<p>name=\"robots\" content=\"noindex\"</p>", false, false },
            { "<!-- <meta name=\"robots\" content=\"noindex\"> -->", false, false },
            { "<!-- a comment --><meta name=\"robots\" content=\"nofollow\">", false, true },
            // Cut-off documents end the search without harm.
            { "<meta name=\"robots\" content=\"noindex", true, false },
            { "<meta name=\"robots", false, false },
            { "<meta", false, false },
            { "<!-- <meta name=\"robots\" content=\"noindex\">", false, false },
            { "", false, false },
        };
        for (const Case& c : cases) {
            const MetaRobots meta = readMetaRobots(c.html);
            EXPECT_EQ(meta.noindex, c.noindex) << c.html;
            EXPECT_EQ(meta.nofollow, c.nofollow) << c.html;
        }
    }

} // namespace
} // namespace quillon
