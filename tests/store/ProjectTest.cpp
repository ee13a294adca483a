// The project file on its own: links kept as blobs, pages recorded and flagged gone, choices
// saved at once (by URL or by the row a walk found), a damaged file refused.

#include "store/Project.h"
#include "store/ProjectChoiceSaves.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::TempDir;

    TEST(ProjectLinks, ComeBackAsTheyWereGiven)
    {
        const std::vector<std::vector<std::string>> cases = {
            {},
            { "a.html" },
            { "", "b c.html", std::string("nul\0byte", 8), "\xC3\xA9t\xC3\xA9.html", "x?y=1&z=\"2\"" },
            std::vector<std::string>(3000, "/repeated/link/to/a/page.html"),
        };
        for (const std::vector<std::string>& links : cases) {
            LinkList list;
            for (const std::string& link : links)
                list.push_back(link);
            const LinkList back = decodeLinks(encodeLinks(list));
            ASSERT_EQ(back.size(), links.size());
            for (std::size_t i = 0; i < links.size(); ++i)
                EXPECT_EQ(back[i], links[i]);
        }
        // Repetitive links take little room.
        LinkList many;
        for (int i = 0; i < 1000; ++i)
            many.push_back("/docs/chapter-" + std::to_string(i % 50) + "/index.html");
        EXPECT_LT(encodeLinks(many).size(), 4000u);
        EXPECT_THROW(decodeLinks("\x05garbage"), StoreError);
    }

    // The first project records three pages as New and ends the scan with true, giving added 3;
    // the second half reopens the same file, so everything it checks had to be written to disk.
    TEST(ProjectFile, RemembersPagesAcrossScansAndFlagsTheOnesNotSeenAgain)
    {
        TempDir dir;
        const std::string file = dir.file("p.quillon");
        {
            Project project(file);
            const long long first = project.startScan("http://s", "types=html,");
            RememberedUrl page;
            page.status = 200;
            page.etag = "\"e\"";
            page.date = "2020-05-04";
            page.fingerprint = 42;
            // All three pages share one set of remembered facts, so any of them can be read back
            // to check etag and fingerprint.
            for (const char* url : { "http://s", "http://s/a.html", "http://s/b.html" })
                project.recordPage(first, url, page, PageChange::New, false);
            project.commit();
            const ChangeCounts counts = project.endScan(first, true);
            EXPECT_EQ(counts.added, 3);
            EXPECT_EQ(counts.gone, 0);
        }
        Project project(file);
        const long long second = project.startScan("http://s", "types=html,");
        // The etag and fingerprint written in the first scan come back from the reopened file.
        RememberedUrl page = *project.remembered("http://s/a.html");
        EXPECT_EQ(page.etag, "\"e\"");
        EXPECT_EQ(page.fingerprint, 42u);
        project.recordPage(second, "http://s", page, PageChange::Unchanged, false);
        project.recordPage(second, "http://s/a.html", page, PageChange::Unchanged, false);
        // pageDone answers for this scan only: b was recorded in the first scan but not yet in the
        // second, so it is not done.
        EXPECT_TRUE(project.pageDone(second, "http://s/a.html"));
        EXPECT_FALSE(project.pageDone(second, "http://s/b.html"));
        // Not ended yet: resumable, with its pages done.
        ASSERT_TRUE(project.unfinishedScan("http://s"));
        // pagesDone counts the two pages recorded in the second scan so far.
        EXPECT_EQ(project.unfinishedScan("http://s")->pagesDone, 2);
        EXPECT_FALSE(project.unfinishedScan("http://other"));
        // b was not recorded again, so ending the scan with true counts it gone: unchanged 2, gone
        // 1, and three changes with b's Gone last.
        const ChangeCounts counts = project.endScan(second, true);
        EXPECT_EQ(counts.unchanged, 2);
        EXPECT_EQ(counts.gone, 1);
        EXPECT_TRUE(project.remembered("http://s/b.html")->gone);
        EXPECT_FALSE(project.unfinishedScan("http://s"));
        const auto changes = project.changes(second);
        ASSERT_EQ(changes.size(), 3u);
        EXPECT_EQ(changes.back(), std::make_pair(PageChange::Gone, std::string("http://s/b.html")));
    }

    // No commit and no scan here: the project is destroyed at the end of the block, and the
    // reopened file still holds the choice and both rules in their order.
    TEST(ProjectFile, KeepsTheOwnersChoicesAndRulesAtOnce)
    {
        TempDir dir;
        const std::string file = dir.file("p.quillon");
        UrlChoice choice;
        choice.include = false;
        choice.frequency = "weekly";
        choice.priority = "0.8";
        choice.ownerSet = true;
        {
            Project project(file);
            project.setChoice("http://s/a.html", choice);
            project.setRules({ "/blog/*=weekly", "/tmp/*=exclude" });
        }
        Project project(file);
        // choicesFor returns only URLs that have a choice, so b is absent and the map holds one
        // entry.
        const auto choices = project.choicesFor({ "http://s/a.html", "http://s/b.html" });
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices.at("http://s/a.html"), choice);
        EXPECT_EQ(project.rules(), (std::vector<std::string> { "/blog/*=weekly", "/tmp/*=exclude" }));
    }

    TEST(ProjectFile, AWalkAnswersInAnyOrderAndManyChoicesAreSavedTogether)
    {
        TempDir dir;
        Project project(dir.file("p.quillon"));
        UrlChoice chosen;
        chosen.include = false;
        chosen.ownerSet = true;
        std::vector<std::pair<std::string, UrlChoice>> many;
        // i runs 0, 2, …, 98, so choices go to the fifty even URLs 100 to 198.
        for (int i = 0; i < 100; i += 2)
            many.emplace_back("http://s/" + std::to_string(100 + i), chosen);
        project.setChoices(many);
        const std::int64_t scan = project.startScan("http://s/", "");
        project.recordPage(scan, "http://s/101", RememberedUrl(), PageChange::Changed, false);
        project.recordPage(scan, "http://s/102", RememberedUrl(), PageChange::New, false);
        EXPECT_EQ(project.lastScan(), scan);

        // Ascending, then backwards, then far ahead: each answer is the point query's.
        Project::Walk walk(project, scan);
        // The order climbs, steps back from 150 to 104 and then to 100, jumps to 199 and 198, and
        // ends at 300, past every row. An owner is expected for even numbers below 200 only, so
        // 300 has none; a change only for 101 and 102, the two pages recorded.
        for (const int i : { 100, 101, 102, 103, 150, 104, 100, 199, 198, 120, 121, 300 }) {
            const std::string url = "http://s/" + std::to_string(i);
            const Project::UrlFacts facts = walk.factsOf(url);
            EXPECT_EQ(facts.owner.has_value(), i % 2 == 0 && i < 200) << url;
            // Each walk answer must equal the point query choicesFor gives for the same URL.
            EXPECT_EQ(facts.owner, (project.choicesFor({ url }).count(url) ? std::optional(chosen) : std::nullopt));
            EXPECT_EQ(facts.change,
                i == 101       ? PageChange::Changed
                    : i == 102 ? PageChange::New
                               : PageChange::None)
                << url;
        }
        walk.finish();
    }

    TEST(ProjectFile, ChoicesSavedByTheWalksRowsOrByUrlAndGivenBackToTheRules)
    {
        TempDir dir;
        Project project(dir.file("p.quillon"));
        UrlChoice chosen;
        chosen.include = false;
        chosen.frequency = "yearly";
        chosen.priority = "0.25";
        chosen.ownerSet = true;
        UrlChoice back = chosen;
        back.ownerSet = false;
        // Recording the three pages and ending the scan gives a, b and c rows; c then gets the
        // owner's choice, so it can be given back later.
        const std::int64_t scan = project.startScan("http://s/", "");
        for (const char* url : { "http://s/a", "http://s/b", "http://s/c" })
            project.recordPage(scan, url, RememberedUrl(), PageChange::New, false);
        project.endScan(scan, true);
        project.setChoice("http://s/c", chosen);
        Project::Walk walk(project, scan);
        // factsOf gives the row id of a URL the project holds and 0 for one it never recorded.
        const std::int64_t a = walk.factsOf("http://s/a").id;
        const std::int64_t c = walk.factsOf("http://s/c").id;
        EXPECT_EQ(walk.factsOf("http://s/new").id, 0);
        walk.finish();
        // Saving by row needs a positive id; a zero id would make the a and c cases fall back on
        // their URLs.
        ASSERT_GT(a, 0);
        ASSERT_GT(c, 0);

        struct Case {
            std::int64_t id;
            const char* url;
            UrlChoice choice;
            bool owned; // the owner's choice afterwards
            bool hasId; // a row in the project afterwards
        };
        const Case cases[] = {
            { a, "http://s/a", chosen, true, true }, // by its row, no URL given
            { 0, "http://s/b", chosen, true, true }, // by its URL, its row found
            { 0, "http://s/new", chosen, true, true }, // a URL the project did not hold, added
            { c, "http://s/c", back, false, true }, // given back to the rules
            { 0, "http://s/never", back, false, false }, // nothing to give back: no row added
        };
        std::vector<ChoiceSave> saves;
        for (const Case& test : cases)
            saves.push_back({ test.id, test.id > 0 ? std::string() : test.url, test.choice });
        saveChoices(project, saves);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const std::string url = cases[i].url;
            // saveChoices writes the row id back into each save: b and new get one, never stays 0
            // because giving back a choice it never had adds no row.
            EXPECT_EQ(saves[i].id > 0, cases[i].hasId) << url;
            const auto owner = project.choicesFor({ url });
            EXPECT_EQ(owner.count(url) == 1, cases[i].owned) << url;
            // Where no owner's choice is expected, both sides become back, so this line compares
            // the stored choice only when one should exist.
            EXPECT_EQ(owner.count(url) ? owner.at(url) : back, cases[i].owned ? chosen : back) << url;
        }
        // The row given back keeps no values of the owner's, as one never chosen.
        Project::Walk again(project, scan);
        EXPECT_FALSE(again.factsOf("http://s/c").owner);
        // The id written into the save for new is the row a later walk finds for it.
        EXPECT_EQ(again.factsOf("http://s/new").id, saves[2].id);
        EXPECT_FALSE(project.remembered("http://s/never"));
    }

} // namespace
} // namespace quillon
