// quillon-cli stopped by a signal, its outputs in order and its input checked first: run as a
// process against sites on loopback.

#include "store/UrlStore.h"
#include "texts/Textes.h"

#include "CliRunner.h"
#include "CrawlTestSupport.h"
#include "SchemaCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;
    using test::readFile;
    using test::TempDir;
    using test::writeFile;

    // The locale English, whatever the test's own.
    class CliProcess : public test::CliProcess {
    public:
        CliProcess(const Texts& args, const std::filesystem::path& cwd, int out)
            : test::CliProcess(args, cwd, out, { "LANG=en_US.UTF-8" })
        {
        }
    };

    // Waits (a minute at most) until `holds` is true.
    template <class Condition> bool eventually(Condition holds)
    {
        for (int i = 0; i < 6000; ++i) {
            if (holds())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The names in `folder` that a run may leave behind by mistake: temporary files of a write and
    // the store's lock file.
    Texts leftovers(const std::filesystem::path& folder)
    {
        Texts found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".quillon-") || name.ends_with(".lock"))
                found.push_back(name);
        }
        return found;
    }

    // A site whose page /slow.html (and, with `holdRobots`, its robots.txt) answers only once released, so that a scan
    // can be caught waiting for it; /wide.html links to `pages` more pages, so that a sitemap of it is long.
    std::map<std::string, FixturePage> stopSitePages(int pages, bool holdRobots)
    {
        std::map<std::string, FixturePage> site = {
            { "/", { linksPage({ "a.html", "slow.html", "wide.html" }) } },
            { "/a.html", {} },
            // No time-out: only a request the stop cuts short lets the program end before the release.
            { "/slow.html", test::heldUntilReleased() },
        };
        Texts many;
        for (int i = 0; i < pages; ++i) {
            many.push_back("page-with-a-rather-long-name-so-that-the-document-grows-" + std::to_string(i) + ".html");
            site["/" + many.back()] = {};
        }
        site["/wide.html"] = { linksPage(many) };
        if (holdRobots)
            site["/robots.txt"] = test::heldUntilReleased();
        return site;
    }

    class StopSite : public FixtureSite {
    public:
        explicit StopSite(int pages = 0, bool holdRobots = false)
            : FixtureSite(stopSitePages(pages, holdRobots))
        {
        }
        bool slowAsked() { return heldAsked(); }
    };

    // SIGINT, SIGTERM, SIGHUP and SIGQUIT, before the crawl (waiting for robots.txt), during it (waiting
    // for a page) and while the sitemaps are written (a temporary file staged, the other sitemap waiting
    // for a standard output nobody reads): the run ends with 128 plus the signal, the sitemaps already
    // there are left byte for byte, no temporary file and no lock file stay, and the store is whole and
    // holds no half page.
    TEST(CliStop, SignalsAtEachPhaseLeaveTheOldFilesAndNoTemporary)
    {
        chargeanglais();
        struct Case {
            const char* phase;
            int signal;
            bool duringWrite;
            bool duringRobots = false;
        };
        const Case cases[] = {
            { "robots.txt, SIGINT", SIGINT, false, true },
            { "crawl, SIGINT", SIGINT, false },
            { "crawl, SIGTERM", SIGTERM, false },
            { "sitemap write, SIGINT", SIGINT, true },
            { "sitemap write, SIGTERM", SIGTERM, true },
            // A closed terminal and Ctrl+\\ stop the run as cleanly.
            { "crawl, SIGHUP", SIGHUP, false },
            { "sitemap write, SIGHUP", SIGHUP, true },
            { "sitemap write, SIGQUIT", SIGQUIT, true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.phase);
            TempDir dir;
            writeFile(dir.file("simple.xml"), "the simple sitemap of an earlier scan");
            writeFile(dir.file("advanced.xml"), "the advanced sitemap of an earlier scan");
            StopSite site(c.duringWrite ? 100 : 0, c.duringRobots);
            // While the sitemaps are written the slow page no longer holds the scan.
            if (c.duringWrite)
                site.release();

            int out[2];
            ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
            // The smallest pipe, so that the sitemap for standard output fills it at once.
            ::fcntl(out[1], F_SETPIPE_SZ, 4096);
            Texts args = { "--quiet", "--store", "scan.s3db", "--simple", "simple.xml" };
            if (c.duringWrite)
                args.insert(args.end(), { "--advanced", "-" });
            else
                args.insert(args.end(), { "--advanced", "advanced.xml" });
            if (c.duringRobots)
                args.push_back("--robots");
            args.push_back(site.url() + "/");
            CliProcess cli(args, dir.path(), out[1]);
            ::close(out[1]);

            if (c.duringRobots) {
                // robots.txt is asked for before any page, and only the stop's abort cuts its wait short.
                ASSERT_TRUE(eventually([&] { return site.slowAsked(); }));
            } else if (c.duringWrite) {
                // The simple sitemap is staged; the advanced one then waits for standard output.
                ASSERT_TRUE(eventually([&] {
                    const Texts names = leftovers(dir.path());
                    return !names.empty() && names.front().starts_with(".quillon-");
                }));
            } else {
                // The pages after the one in hand are asked for early: the signal comes once a.html is
                // handled and the scan waits for /slow.html, which only the stop's abort cuts short.
                ASSERT_TRUE(
                    eventually([&] { return site.slowAsked() && UrlStore(dir.file("scan.s3db")).countDone() == 1; }));
            }
            cli.signal(c.signal);
            const int status = cli.wait();
            ::close(out[0]);
            site.release();

            EXPECT_EQ(status, 128 + c.signal) << cli.err();
            EXPECT_NE(cli.err().find(txtscanarrete), std::string::npos) << cli.err();
            EXPECT_EQ(readFile(dir.file("simple.xml")), "the simple sitemap of an earlier scan");
            EXPECT_EQ(readFile(dir.file("advanced.xml")), "the advanced sitemap of an earlier scan");
            EXPECT_EQ(leftovers(dir.path()), Texts {});
            UrlStore store(dir.file("scan.s3db"));
            if (c.duringRobots) {
                EXPECT_EQ(store.countAll(), 0);
            } else if (c.duringWrite) {
                EXPECT_EQ(store.countPending(), 0);
                EXPECT_EQ(store.countAll(), 103);
            } else {
                // a.html handled; slow.html, cut short, still pending and without a date; wide.html untouched.
                const std::vector<StoredUrl> rows = store.allRows();
                ASSERT_EQ(rows.size(), 3u);
                EXPECT_EQ(rows[1].url, site.url() + "/slow.html");
                EXPECT_EQ(rows[1].linklastmodified, "");
                EXPECT_EQ(store.countDone(), 1);
                EXPECT_EQ(store.countPending(), 2);
            }
        }
    }

    // The sitemaps are written before the error lines: an output that fails (a full device, a reader
    // gone) loses only the lines, with a message and exit status 1, and the written files stay.
    TEST(CliStop, AFailingStandardOutputKeepsTheWrittenSitemaps)
    {
        const FixtureSite site({ { "/", { linksPage({ "a.html", "gone.html" }) } }, { "/a.html", { "" } } });
        struct Case {
            const char* name;
            bool devFull;
        };
        for (const Case c : { Case { "/dev/full", true }, Case { "closed pipe", false } }) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            int out = -1;
            int pipeEnds[2] = { -1, -1 };
            if (c.devFull) {
                out = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            } else {
                ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
                // The reader is gone before anything is written.
                ::close(pipeEnds[0]);
                out = pipeEnds[1];
            }
            ASSERT_GE(out, 0);
            CliProcess cli(
                { "--quiet", "--errors", "--simple", "s.xml", "--advanced", "a.xml", site.url() }, dir.path(), out);
            ::close(out);
            EXPECT_EQ(cli.wait(), 1) << cli.err();
            EXPECT_NE(cli.err().find("cannot write the error lines"), std::string::npos) << cli.err();
            for (const char* file : { "s.xml", "a.xml" }) {
                const std::string document = readFile(dir.file(file));
                EXPECT_NE(document.find(site.url("/a.html")), std::string::npos) << file;
                EXPECT_EQ(test::schemaErrors(document, test::sitemapSchema()), "") << file;
            }
            EXPECT_EQ(leftovers(dir.path()), Texts {});
        }
    }

    // A link may hold control bytes (decoded from references, or sent as they are): its error line
    // stays one line, each such byte shown as %HH.
    TEST(CliStop, ErrorLinesShowControlBytesAsPercentSequences)
    {
        // ESC, SOH, DEL, VT and a form feed inside the value; CR and LF written as references are
        // dropped by the harvest, as a browser drops them.
        const FixtureSite site({ { "/",
            { linksPage(
                { "a&#27;[2Jb.html", "c&#1;d.html", "e&#127;f.html", "g\x0bh.html", "i\fj&#13;&#10;k.html" }) } } });
        TempDir dir;
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        CliProcess cli({ "--quiet", "--errors", site.url() }, dir.path(), out[1]);
        ::close(out[1]);
        std::string printed;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, static_cast<std::size_t>(n));
        ::close(out[0]);
        EXPECT_EQ(cli.wait(), 0) << cli.err();
        // The rows, and so the requests, come in byte order; each page fails its GET and its HEAD.
        std::string expected;
        for (const char* shown : { "/a%1B[2Jb.html", "/c%01d.html", "/e%7Ff.html", "/g%0Bh.html", "/i%0Cjk.html" }) {
            const std::string line = site.url(shown) + " - erreur [404]\n";
            expected += line + line;
        }
        EXPECT_EQ(printed, expected);

        // A start page whose address holds such bytes: its message shows them the same way.
        TempDir other;
        int none[2];
        ASSERT_EQ(::pipe2(none, O_CLOEXEC), 0);
        CliProcess failed({ "--quiet", site.url("/x\x1b[2J\x01.html") }, other.path(), none[1]);
        ::close(none[1]);
        EXPECT_EQ(failed.wait(), 1) << failed.err();
        ::close(none[0]);
        chargeanglais();
        EXPECT_EQ(failed.err(),
            txtdepartillisible + site.url("/x%1B[2J%01.html") + " - erreur [404]\n" + txtcause + txtcausestatut
                + "404\n");
    }

    // An input the launch would refuse (no type, an address without "http://") is refused before the
    // store is touched: the store of an earlier scan stays byte for byte, and no lock file is left.
    TEST(CliStop, RefusedInputLeavesAnExistingStoreUnchanged)
    {
        chargeanglais();
        const FixtureSite site({ { "/", { linksPage({ "a.html" }) } }, { "/a.html", { "" } } });
        TempDir dir;
        {
            CliProcess earlier({ "--quiet", site.url() }, dir.path(), STDERR_FILENO);
            ASSERT_EQ(earlier.wait(), 0) << earlier.err();
        }
        const std::string store = readFile(dir.file("quillon.s3db"));
        ASSERT_EQ(UrlStore(dir.file("quillon.s3db")).countAll(), 1);
        struct Case {
            Texts args;
            std::string message;
        };
        const std::vector<Case> cases = {
            { { "--types", "", site.url() }, txtselectionnez },
            { { "https" + site.url().substr(4) }, txtadresseinvalide },
            { { "--types", "xml", "site.test/index.html" }, txtadresseinvalide },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args.back());
            CliProcess cli(c.args, dir.path(), STDERR_FILENO);
            EXPECT_EQ(cli.wait(), 2);
            EXPECT_EQ(cli.err(), c.message + "\n");
            EXPECT_EQ(readFile(dir.file("quillon.s3db")), store);
            EXPECT_EQ(leftovers(dir.path()), Texts {});
        }
    }

} // namespace
} // namespace quillon
