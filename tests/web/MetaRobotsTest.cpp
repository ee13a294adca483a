/*
 * Checks readMetaRobots, which scans HTML for meta elements named robots or quillon, in any letter
 * case. It merges their noindex and nofollow directives into one result, so two elements add up.
 * The cases cover attribute order and quoting, whitespace, the none shorthand, and comments. They
 * also cover the raw text of script, style and textarea elements, and documents cut off
 * mid-element.
 */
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
        // Directives are whole comma-separated tokens: "noindexing" does not count, and "follow"
        // does not clear an earlier noindex.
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
            // Only a real element counts: the text of a script, a style or a text area is no markup.
            { "<script>document.write('<meta name=\"robots\" content=\"noindex\">')</script>", false, false },
            { "<SCRIPT type=x>var s = \"</scripts><meta name=robots content=noindex>\";</Script >"
              "<meta name=robots content=nofollow>",
                false, true },
            { "<style>/* <meta name=robots content=noindex> */</style>", false, false },
            { "<textarea><meta name=\"robots\" content=\"none\"></textarea><meta name=robots content=noindex>", true,
                false },
            { "<scripted><meta name=robots content=noindex>", true, false },
            { "<script><meta name=robots content=noindex>", false, false },
            // Cut-off documents end the search without harm.
            { "<meta name=\"robots\" content=\"noindex", true, false },
            { "<meta name=\"robots", false, false },
            { "<meta", false, false },
            { "<!-- <meta name=\"robots\" content=\"noindex\">", false, false },
            { "", false, false },
        };
        // Both flags are checked for every case, so an extra flag is caught as surely as a missing
        // one.
        for (const Case& c : cases) {
            const MetaRobots meta = readMetaRobots(c.html);
            EXPECT_EQ(meta.noindex, c.noindex) << c.html;
            EXPECT_EQ(meta.nofollow, c.nofollow) << c.html;
        }
    }

} // namespace
} // namespace quillon
