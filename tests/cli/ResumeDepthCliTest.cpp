// quillon-cli resuming, under --max-depth, a scan that --max-pages ended: the pages still pending keep
// their depth, so the resumed scan goes no deeper than an uninterrupted one and ends with its documents.

#include "CliRunner.h"
#include "FixtureSite.h"
#include "SchemaCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;

    constexpr int kTreeDepth = 5;

    // "/d2/n3.html": page 3 (from 0) of the level at depth 2.
    std::string pagePath(int depth, int index)
    {
        return "/d" + std::to_string(depth) + "/n" + std::to_string(index) + ".html";
    }

    // A binary tree of pages far deeper than any limit tried, each dated, so that both documents compare.
    std::map<std::string, test::FixturePage> treeSite()
    {
        const char* date = "Mon, 04 May 2020 10:00:00 GMT";
        std::map<std::string, test::FixturePage> pages;
        pages.emplace("/", test::FixturePage(test::linksPage({ pagePath(1, 0), pagePath(1, 1) }), date));
        for (int depth = 1; depth <= kTreeDepth; ++depth) {
            for (int index = 0; index < (1 << depth); ++index) {
                Texts links;
                if (depth < kTreeDepth)
                    links = { pagePath(depth + 1, 2 * index), pagePath(depth + 1, 2 * index + 1), "/" };
                pages.emplace(pagePath(depth, index), test::FixturePage(test::linksPage(links), date));
            }
        }
        return pages;
    }

    // The depth a request's target names; 0 for the root.
    int depthOf(const std::string& target)
    {
        return target.starts_with("/d") ? std::stoi(target.substr(2)) : 0;
    }

    struct Documents {
        std::string simple;
        std::string advanced;
        std::string leftOut;
    };

    Documents documents(const test::TempDir& dir)
    {
        Documents docs { test::readFile(dir.file("s.xml")), test::readFile(dir.file("a.xml")),
            test::readFile(dir.file("left-out.csv")) };
        EXPECT_EQ(test::schemaErrors(docs.simple, test::sitemapSchema()), "");
        EXPECT_EQ(test::schemaErrors(docs.advanced, test::sitemapSchema()), "");
        return docs;
    }

    TEST(ResumeDepthCli, AResumedScanGoesNoDeeperThanAnUninterruptedOne)
    {
        struct Case {
            int maxDepth;
            // The --max-pages of each run before the last, which runs to the end.
            std::vector<int> cuts;
            const char* connections;
        };
        const Case cases[] = {
            { 1, { 2 }, "1" },
            { 2, { 3 }, "1" },
            { 3, { 4 }, "4" },
            // Resumed twice: the depths the first resume found come back too.
            { 3, { 3, 7 }, "1" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE("max-depth " + std::to_string(c.maxDepth) + ", cut at " + std::to_string(c.cuts.front()));
            const std::string depth = std::to_string(c.maxDepth);
            const Texts common = { "--quiet", "--max-depth", depth, "--connections", c.connections, "--simple", "s",
                "--advanced", "a", "--left-out", "left-out.csv", "--project", "p.quillon" };
            test::FixtureSite site(treeSite());

            test::TempDir wholeDir;
            Texts args = common;
            args.push_back(site.url("/"));
            const test::CliRun whole = test::runCli(args, wholeDir.path());
            ASSERT_EQ(whole.exitCode, 0) << whole.err;
            const Documents expected = documents(wholeDir);
            const std::vector<std::string> wholeRequests = site.requested();
            const std::set<std::string> wholeTargets(wholeRequests.begin(), wholeRequests.end());
            ASSERT_TRUE(wholeTargets.contains(pagePath(c.maxDepth, 0)));

            site.clearRequests();
            test::TempDir dir;
            for (std::size_t run = 0; run <= c.cuts.size(); ++run) {
                Texts runArgs = common;
                if (run > 0)
                    runArgs.push_back("--resume");
                if (run < c.cuts.size())
                    runArgs.insert(runArgs.end(), { "--max-pages", std::to_string(c.cuts[run]) });
                runArgs.push_back(site.url("/"));
                const test::CliRun cut = test::runCli(runArgs, dir.path());
                ASSERT_EQ(cut.exitCode, 0) << "run " << run << ": " << cut.err;
            }
            const std::vector<std::string> requests = site.requested();
            for (const std::string& target : requests)
                EXPECT_LE(depthOf(target), c.maxDepth) << target << " is deeper than the limit";
            // Each page within the limit was asked for all the same.
            EXPECT_EQ(std::set<std::string>(requests.begin(), requests.end()), wholeTargets);
            const Documents resumed = documents(dir);
            EXPECT_EQ(resumed.simple, expected.simple);
            EXPECT_EQ(resumed.advanced, expected.advanced);
            // The links the limit refused before the cut are counted as after it.
            EXPECT_EQ(resumed.leftOut, expected.leftOut);
        }
    }

} // namespace
} // namespace quillon
