// Rules and the owner's choices merged into the advanced sitemap's rows.

#include "sitemap/ProjectRows.h"
#include "texts/Textes.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quillon {
namespace {

    // As the cases show, a rule is "pattern=values": the pattern must begin with "/" or "*", a
    // priority needs a leading digit and must lie between 0 and 1, and an empty pattern, value or
    // field between commas is refused with a RuleError.
    TEST(ProjectRules, ParseOrRefuse)
    {
        struct Case {
            const char* text;
            bool valid;
        };
        const Case cases[] = {
            { "/blog/*=weekly,0.6", true },
            { "/tmp/*=exclude", true },
            { "*.pdf=include,never,0", true },
            { "/a=1.0", true },
            { "/a=1", true },
            { "/a=0.25", true },
            { "/a=1.5", false },
            { "/a=2", false },
            { "/a=.5", false },
            { "/a=sometimes", false },
            { "/a=", false },
            { "=weekly", false },
            { "a/*=weekly", false },
            { "/a=weekly,,0.5", false },
        };
        for (const Case& c : cases) {
            if (c.valid)
                EXPECT_NO_THROW(parseRule(c.text)) << c.text;
            else
                EXPECT_THROW(parseRule(c.text), RuleError) << c.text;
        }
    }

    // Matching rules apply in list order, and a later one overrides only the fields it names. For
    // /blog/old/a.html the first rule gives weekly and 0.6, the second excludes and gives yearly,
    // and the fourth gives 0.7. An owner choice with ownerSet replaces all of that.
    TEST(ProjectRules, TheLastMatchingRuleNamingAFieldWinsAndTheOwnerBeatsThemAll)
    {
        const std::vector<ScanRule> rules
            = parseRules({ "/blog/*=weekly,0.6", "/blog/old/*=exclude,yearly", "*.pdf=0.1", "/blog/*=0.7" });
        UrlChoice owner;
        owner.include = true;
        owner.frequency = "daily";
        owner.priority = "1.0";
        owner.ownerSet = true;
        struct Case {
            const char* url;
            std::optional<UrlChoice> owner;
            bool include;
            const char* frequency;
            const char* priority;
        };
        // index.html matches no rule, so it gets the defaults, included, monthly and 0.5;
        // docs/a.pdf takes only the priority 0.1 from "*.pdf".
        const Case cases[] = {
            { "http://s/index.html", std::nullopt, true, "monthly", "0.5" },
            { "http://s/blog/a.html", std::nullopt, true, "weekly", "0.7" },
            { "http://s/blog/old/a.html", std::nullopt, false, "yearly", "0.7" },
            { "http://s/blog/old/a.pdf", std::nullopt, false, "yearly", "0.7" },
            { "http://s/docs/a.pdf", std::nullopt, true, "monthly", "0.1" },
            { "http://s/blog/old/b.html", owner, true, "daily", "1.0" },
        };
        for (const Case& c : cases) {
            const UrlChoice chosen = chosenFor(c.url, c.owner, rules);
            EXPECT_EQ(chosen.include, c.include) << c.url;
            EXPECT_EQ(chosen.frequency, c.frequency) << c.url;
            EXPECT_EQ(chosen.priority, c.priority) << c.url;
        }
    }

    TEST(ProjectRules, RowsAndChoicesConvertBothWays)
    {
        // English is loaded for the conversions and French is reloaded at the end, so later tests
        // see the language they expect.
        chargeanglais();
        UrlChoice choice;
        choice.include = false;
        choice.frequency = "";
        choice.priority = "";
        choice.ownerSet = true;
        // An unticked choice shows as kNon and empty fields show as txtnepaspreciser in the grid;
        // converting that row back must give the very same choice, ownerSet included.
        const AdvancedRow row = advancedRowOf("http://s/a", "2020-05-04", choice);
        EXPECT_EQ(row.inclure, kNon);
        EXPECT_EQ(row.frequence, txtnepaspreciser);
        EXPECT_EQ(row.priorite, txtnepaspreciser);
        EXPECT_EQ(choiceOfRow(row), choice);
        choice = { true, "hourly", "0.9", true };
        EXPECT_EQ(choiceOfRow(advancedRowOf("http://s/a", "", choice)), choice);
        chargefrancais();
    }

    TEST(ProjectRules, ChoicesForManyUrlsInAnyOrderAreEachUrlsOwn)
    {
        test::TempDir dir;
        Project project(dir.file("p.quillon"));
        const UrlChoice owned { false, "never", "0.1", true };
        project.setChoice("http://s/blog/b", owned);
        project.setRules({ "/blog/*=weekly,0.6" });
        ProjectChoices choices(project);
        const std::vector<std::string> urls { "http://s/z", "http://s/blog/b", "http://s/a", "http://s/blog/a",
            "http://s/blog/b" };
        const std::vector<UrlChoice> got = choices.choicesFor(urls);
        const UrlChoice blog { true, "weekly", "0.6", false };
        EXPECT_EQ(got, (std::vector<UrlChoice> { UrlChoice(), owned, UrlChoice(), blog, owned }));
    }

} // namespace
} // namespace quillon
