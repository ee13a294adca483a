// quillon-cli's crawl report (--report DIR) and its strict exit status, run as a process.

#include "crawl/CrawlReport.h"

#include "CliRunner.h"
#include "FixtureSite.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::CliRun;
    using test::FixturePage;
    using test::FixtureSite;
    using test::readFile;
    using test::runCli;
    using test::TempDir;
    using Texts = std::vector<std::string>;

    constexpr const char* kEnglish = "LANG=en_US.UTF-8";

    FixtureSite brokenSite()
    {
        FixturePage moved = FixturePage::redirectTo("/gone.html");
        return FixtureSite(std::map<std::string, FixturePage> {
            { "/",
                FixturePage("<a href='a.html'>About</a> <a href='gone.html'>Say \"hi\", caf\xC3\xA9\nnow</a>"
                            " <a href='moved.html'>Moved</a>") },
            { "/a.html", FixturePage("<a href='gone.html'>Again</a>") },
            { "/moved.html", moved },
        });
    }

    TEST(ReportCli, WritesTheFiveFilesAndTheStrictStatus)
    {
        const FixtureSite site = brokenSite();
        const std::string h = site.url();
        TempDir dir;
        const CliRun run = runCli({ "--quiet", "--report", "out", "--strict", h + "/" }, dir.path(), { kEnglish });
        EXPECT_EQ(run.exitCode, 4) << run.err;
        const std::filesystem::path out = dir.path() / "out";
        const std::string reason = "the server answered with status 404";
        EXPECT_EQ(readFile((out / "broken.csv").string()),
            "url,status,found_on,link_text,reason\r\n" + h + "/gone.html,404," + h
                + ",\"Say \"\"hi\"\", caf\xC3\xA9 now\"," + reason + "\r\n" + h + "/moved.html,404," + h + ",Moved,"
                + reason + "\r\n");
        EXPECT_EQ(readFile((out / "redirects.csv").string()),
            "start,hops,final,count,mark\r\n" + h + "/moved.html,301 " + h + "/gone.html," + h + "/gone.html,1,\r\n");
        EXPECT_EQ(readFile((out / "left-out.csv").string()), "reason,url,target\r\n");
        EXPECT_EQ(readFile((out / "changes.csv").string()), "change,url\r\n");
        const std::string summary = readFile((out / "summary.csv").string());
        for (const char* row : { "measure,value\r\n", "pages,4\r\n", "status_2xx,2\r\n", "status_4xx,2\r\n",
                 "failed,0\r\n", "requests,7\r\n" })
            EXPECT_NE(summary.find(row), std::string::npos) << row << " in " << summary;
        // The report's own file is beside the store.
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "quillon-report.s3db"));
    }

    TEST(ReportCli, StrictWithoutBrokenLinksAndRefusedFolders)
    {
        FixtureSite site(std::map<std::string, FixturePage> { { "/", FixturePage("<p>alone</p>") } });
        TempDir dir;
        const CliRun clean = runCli({ "--quiet", "--strict", site.url() + "/" }, dir.path());
        EXPECT_EQ(clean.exitCode, 0) << clean.err;
        // Without --strict, broken links leave the status at 0.
        const FixtureSite broken = brokenSite();
        const CliRun lax = runCli({ "--quiet", "--report", "r", broken.url() + "/" }, dir.path());
        EXPECT_EQ(lax.exitCode, 0) << lax.err;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "r" / "summary.csv"));

        // A report folder that cannot be made or written: nothing is crawled.
        test::writeFile(dir.file("plain"), "x");
        for (const std::string& folder : { std::string("plain"), std::string("missing/deeper") }) {
            site.clearRequests();
            const CliRun refused = runCli({ "--report", folder, site.url() + "/" }, dir.path(), { kEnglish });
            EXPECT_EQ(refused.exitCode, 2) << folder;
            EXPECT_NE(refused.err.find("Cannot write the report in the folder: " + folder), std::string::npos)
                << refused.err;
            EXPECT_TRUE(site.requests().empty()) << folder;
        }
    }

} // namespace
} // namespace quillon
