// The depths a running scan keeps in its project: written at once, the first depth of a link kept,
// forgotten when the scan completes; an older project's unfinished scan stays resumable without them.

#include "store/ProjectDepths.h"

#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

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

    TEST(ProjectDepths, AreKeptForAResumeAndForgottenWhenTheScanCompletes)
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
            db.exec("DROP TABLE scan_depths");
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

        project.endScan(scan, false);
        EXPECT_EQ(depthsOf(project, scan), expected);
        project.endScan(scan, true);
        EXPECT_TRUE(depthsOf(project, scan).empty());
    }

} // namespace
} // namespace quillon
