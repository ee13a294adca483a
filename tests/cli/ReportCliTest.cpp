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

    // Passed as the environment of runs whose stderr text is compared.
    constexpr const char* kEnglish = "LANG=en_US.UTF-8";

    // The root links a.html, gone.html and moved.html, and a.html links gone.html again. gone.html
    // is never defined, so it answers 404, and moved.html redirects to it. The link text to
    // gone.html holds quotes, a comma, a UTF-8 é and a newline, to exercise CSV quoting.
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
        // With --strict, broken links make the exit status 4, and --quiet keeps stderr free of
        // progress lines.
        const CliRun run = runCli({ "--quiet", "--report", "out", "--strict", h + "/" }, dir.path(), { kEnglish });
        EXPECT_EQ(run.exitCode, 4) << run.err;
        const std::filesystem::path out = dir.path() / "out";
        const std::string reason = "the server answered with status 404";
        // gone.html appears once although it is linked twice, with the root as found_on. The link
        // text is wrapped in quotes, its inner quotes are doubled and its newline becomes a space.
        // moved.html is reported with 404 because its redirect ends at gone.html.
        EXPECT_EQ(readFile((out / "broken.csv").string()),
            "url,status,found_on,link_text,reason\r\n" + h + "/gone.html,404," + h
                + ",\"Say \"\"hi\"\", caf\xC3\xA9 now\"," + reason + "\r\n" + h + "/moved.html,404," + h + ",Moved,"
                + reason + "\r\n");
        // hops lists each step as its status and the address it leads to, here a single 301 to
        // gone.html, and count is 1.
        EXPECT_EQ(readFile((out / "redirects.csv").string()),
            "start,hops,final,count,mark\r\n" + h + "/moved.html,301 " + h + "/gone.html," + h + "/gone.html,1,\r\n");
        // Without --indexable or any limit, nothing is left out and no change is recorded, so both
        // files hold only their headers.
        EXPECT_EQ(readFile((out / "left-out.csv").string()), "reason,url,target\r\n");
        EXPECT_EQ(readFile((out / "changes.csv").string()), "change,url\r\n");
        // Only the listed rows are checked, in any order. The four pages are two that answered 2xx
        // and two that answered 4xx.
        const std::string summary = readFile((out / "summary.csv").string());
        for (const char* row : { "measure,value\r\n", "pages,4\r\n", "status_2xx,2\r\n", "status_4xx,2\r\n",
                 "failed,0\r\n", "requests,7\r\n" })
            EXPECT_NE(summary.find(row), std::string::npos) << row << " in " << summary;
        // The report's own file is beside the store.
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "quillon-report.s3db"));
    }

    // The lines of a CSV file that start with one of `words` and a comma, header kept.
    std::string linesStartingWith(const std::string& csv, const Texts& words)
    {
        // The header is the text up to and including the first CRLF, and every line is assumed to
        // end in CRLF. For example, "change,url\r\nnew,u\r\nunchanged,v\r\n" with { "new" } gives
        // "change,url\r\nnew,u\r\n". Because a comma must follow the word, "changed" does not
        // match "unchanged,".
        std::string kept = csv.substr(0, csv.find("\r\n") + 2);
        for (std::size_t at = kept.size(); at < csv.size();) {
            const std::size_t end = csv.find("\r\n", at) + 2;
            const std::string line = csv.substr(at, end - at);
            for (const std::string& word : words) {
                if (line.starts_with(word + ","))
                    kept += line;
            }
            at = end;
        }
        return kept;
    }

    // Every page is built to trip one option of a single run, and a second run under the same
    // project then shows the recorded changes.
    TEST(ReportCli, LeftOutAndChangesAsTheScanAndTheProjectCountThem)
    {
        // An address longer than 2100 characters, which ends up among the too-long rows.
        const std::string longPath = "/" + std::string(2100, 'l') + ".html";
        // robots.html is refused by robots.txt under --robots. canon.html names ok.html as its
        // canonical. a/a/a/x.html repeats a segment three times, past --max-repeats 2, and
        // deeper.html lies at depth 2, past --max-depth 1.
        std::map<std::string, FixturePage> pages = {
            { "/robots.txt", FixturePage("User-agent: *\nDisallow: /robots.html\n") },
            { "/ok.html", FixturePage("<p>ok</p>") },
            { "/canon.html", FixturePage("<link rel=\"canonical\" href=\"/ok.html\">") },
            { "/robots.html", FixturePage("<p>r</p>") },
            { "/excl.html", FixturePage("<p>e</p>") },
            { "/tag/red.html", FixturePage("<p>red</p>") },
            { "/a/a/a/x.html", FixturePage("<p>trap</p>") },
            { "/deep.html", FixturePage("<a href='deeper.html'>d</a> <a href='ok.html'>ok</a>") },
            { "/deeper.html", FixturePage("<p>deeper</p>") },
            { longPath, FixturePage("<p>long</p>") },
            { "/tmp/t.html", FixturePage("<p>t</p>") },
            { "/moved.html", FixturePage::redirectTo("/target.html") },
            { "/target.html", FixturePage("<p>target</p>") },
        };
        // Entry 4, tag/red.html, is swapped for new.html in the second run.
        const Texts links = { "ok.html", "canon.html", "robots.html", "excl.html", "tag/red.html", "a/a/a/x.html",
            "deep.html", longPath.substr(1), "tmp/t.html", "moved.html", "target.html", "gone.html" };
        pages.emplace("/", FixturePage(test::linksPage(links)));
        FixtureSite site(pages);
        const std::string h = site.url();
        TempDir dir;
        const Texts options = { "--indexable", "--robots", "--exclude", "/excl*", "--no-list", "/tag/*", "--max-depth",
            "1", "--max-repeats", "2", "--project", "p.quillon", "--rule", "/tmp/*=exclude", "--simple", "s.xml",
            "--advanced", "a.xml", "--report", "out", "--left-out", "left.csv", "--changes", "changes.csv", h + "/" };
        const CliRun run = runCli(options, dir.path(), { kEnglish });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string leftOut = readFile(dir.file("left.csv"));
        // The CSV holds ten reasons, one row each. The stderr line below names eight of them,
        // without too-long and rule.
        EXPECT_EQ(leftOut,
            "reason,url,target\r\ntrap," + h + "/a/a/a/x.html,\r\ncanonical," + h + "/canon.html," + h
                + "/ok.html\r\ntoo-deep," + h + "/deeper.html,\r\nexcluded," + h + "/excl.html,\r\nstatus," + h
                + "/gone.html,\r\ntoo-long," + h + longPath + ",\r\nredirect," + h + "/moved.html," + h
                + "/target.html\r\nnot-listed," + h + "/tag/red.html,\r\nrule," + h + "/tmp/t.html,\r\nrobots-txt," + h
                + "/robots.html,\r\n");
        // The report's view is the same file.
        EXPECT_EQ(readFile((dir.path() / "out" / "left-out.csv").string()), leftOut);
        // The policy's refusals and the other reasons in one list; the summary counts them too.
        EXPECT_NE(run.err.find("Addresses left out: canonical 1, status 1, redirect 1, robots-txt 1, excluded 1, "
                               "not-listed 1, too-deep 1, trap 1\n"),
            std::string::npos)
            << run.err;
        // The summary counts each reason in a row named "left out: " followed by the reason.
        const std::string summary = readFile((dir.path() / "out" / "summary.csv").string());
        for (const char* row : { "left out: too-deep,1\r\n", "left out: rule,1\r\n", "left out: robots-txt,1\r\n" })
            EXPECT_NE(summary.find(row), std::string::npos) << row << " in " << summary;
        // A first scan: every page is new, which is no change yet to report but the project's own.
        EXPECT_EQ(readFile((dir.path() / "out" / "changes.csv").string()),
            linesStartingWith(readFile(dir.file("changes.csv")), { "new", "gone", "changed" }));

        // The site changes: a page's text, a page added, a page no longer linked.
        site.setPage("/ok.html", FixturePage("<p>ok, changed</p>"));
        // The new page is reachable only once the root is rebuilt below.
        site.setPage("/new.html", FixturePage("<p>new</p>"));
        Texts relinked = links;
        // Replacing tag/red.html with new.html unlinks tag/red.html, so it is reported as gone.
        relinked[4] = "new.html";
        site.setPage("/", FixturePage(test::linksPage(relinked)));
        const CliRun again = runCli(options, dir.path(), { kEnglish });
        ASSERT_EQ(again.exitCode, 0) << again.err;
        const std::string changes = readFile((dir.path() / "out" / "changes.csv").string());
        // The report holds the new, gone and changed lines of the --changes file and drops every
        // other kind.
        EXPECT_EQ(changes, linesStartingWith(readFile(dir.file("changes.csv")), { "new", "gone", "changed" }));
        for (const std::string& line :
            { "changed," + h + "/ok.html\r\n", "new," + h + "/new.html\r\n", "gone," + h + "/tag/red.html\r\n" })
            EXPECT_NE(changes.find(line), std::string::npos) << line << " in " << changes;
        EXPECT_EQ(changes.find("unchanged,"), std::string::npos) << changes;
        // target.html was fetched unchanged in both runs, so it must not appear.
        EXPECT_EQ(changes.find("/target.html"), std::string::npos) << changes;
    }

    TEST(ReportCli, StrictWithoutBrokenLinksAndRefusedFolders)
    {
        FixtureSite site(std::map<std::string, FixturePage> { { "/", FixturePage("<p>alone</p>") } });
        TempDir dir;
        // A lone page without links has nothing broken, so --strict still exits 0.
        const CliRun clean = runCli({ "--quiet", "--strict", site.url() + "/" }, dir.path());
        EXPECT_EQ(clean.exitCode, 0) << clean.err;
        // Without --strict, broken links leave the status at 0.
        const FixtureSite broken = brokenSite();
        const CliRun lax = runCli({ "--quiet", "--report", "r", broken.url() + "/" }, dir.path());
        EXPECT_EQ(lax.exitCode, 0) << lax.err;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "r" / "summary.csv"));

        // A report folder that cannot be made or written: nothing is crawled.
        test::writeFile(dir.file("plain"), "x");
        // "plain" is an existing file, so no folder can be made there, and "missing/deeper" has no
        // parent folder. Either way the exit status is 2 and no request reaches the site.
        for (const std::string& folder : { std::string("plain"), std::string("missing/deeper") }) {
            // The requests are cleared so that the check below sees only this run's requests.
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
