// What a running scan keeps in its project for a resume: the depths, written at once with the first
// depth of a link kept; what a stop left out and counted, replaced at each stop. All forgotten when the
// scan completes; an older project's unfinished scan stays resumable without them.

#include "store/ProjectResume.h"

#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::TempDir;

    std::map<std::string, int> depthsOf(Project& project, std::int64_t scan)
    {
        std::map<std::string, int> depths;
        eachDepth(project, scan, [&](const std::string& url, int depth) { depths.emplace(url, depth); });
        return depths;
    }

    LinkList links(std::initializer_list<const char*> urls)
    {
        LinkList list;
        for (const char* url : urls)
            list.push_back(url);
        return list;
    }

    TEST(ProjectResume, DepthsAndLeftOutAreKeptForAResumeAndForgottenWhenTheScanCompletes)
    {
        TempDir dir;
        const std::string file = dir.file("p.quillon");
        std::int64_t scan = 0;
        {
            // A project of the version before depths, with a scan stopped after its root.
            Project project(file);
            scan = project.startScan("http://s", "types=html,");
            project.recordPage(scan, "http://s", RememberedUrl {}, PageChange::New, false);
            project.commit();
        }
        {
            SQLite::Database db(file, SQLite::OPEN_READWRITE);
            for (const char* table : { "scan_depths", "scan_left_out", "scan_counts" })
                db.exec(std::string("DROP TABLE ") + table);
            db.exec("PRAGMA user_version=4");
        }
        Project project(file);
        {
            SQLite::Database db(file, SQLite::OPEN_READONLY);
            EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), kProjectVersion);
        }
        const std::optional<UnfinishedScan> unfinished = project.unfinishedScan("http://s");
        ASSERT_TRUE(unfinished);
        EXPECT_EQ(unfinished->pagesDone, 1);
        // Its pending pages have no depth known: the crawl counts them as it always did.
        EXPECT_TRUE(depthsOf(project, scan).empty());

        recordDepths(project, scan, links({ "http://s/a.html", "http://s/b.html" }), 1);
        recordDepths(project, scan, links({ "http://s/b.html", "http://s/c.html" }), 2);
        recordDepths(project, scan, LinkList(), 3);
        {
            // Committed at once, before the store hears of the links.
            SQLite::Database db(file, SQLite::OPEN_READONLY);
            EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM scan_depths").getInt(), 3);
        }
        const std::map<std::string, int> expected
            = { { "http://s/a.html", 1 }, { "http://s/b.html", 1 }, { "http://s/c.html", 2 } };
        EXPECT_EQ(depthsOf(project, scan), expected);
        // Another scan's depths are its own.
        EXPECT_TRUE(depthsOf(project, scan + 1).empty());

        // What a stop left out and counted replaces what an earlier stop kept.
        keepLeftOut(project, scan, { { "http://s/x.html", "trap", "" } }, { 1, 2, 3, 4 });
        keepLeftOut(project, scan,
            { { "http://s/d.html", "too-deep", "" }, { "http://s/r.html", "redirect", "http://s/a.html" } },
            { 5, 0, 7, 0 });
        std::vector<std::string> rows;
        const auto read = [&] {
            rows.clear();
            return eachLeftOut(project, scan,
                [&](LeftOutRow&& row) { rows.push_back(row.reason + " " + row.url + " " + row.target); });
        };
        const RefusalCounts counts = read();
        EXPECT_EQ(rows,
            (std::vector<std::string> { "too-deep http://s/d.html ", "redirect http://s/r.html http://s/a.html" }));
        EXPECT_EQ(std::vector<long long>({ counts.rewritten, counts.traps, counts.tooDeep, counts.unlisted }),
            std::vector<long long>({ 5, 0, 7, 0 }));

        project.endScan(scan, false);
        EXPECT_EQ(depthsOf(project, scan), expected);
        project.endScan(scan, true);
        EXPECT_TRUE(depthsOf(project, scan).empty());
        EXPECT_EQ(read().tooDeep, 0);
        EXPECT_TRUE(rows.empty());
    }

} // namespace
} // namespace quillon
