// The command line's gentle options: their usage errors, the request rate a server sees under
// --max-rate with many connections, a limit that ends the run with its sitemap and exit 0, traps ended
// by the policy, and the user agent sent.

#include "texts/Textes.h"

#include "CliRunner.h"
#include "SchemaCheck.h"
#include "TempDir.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::CliRun;
    using test::runCli;
    using test::TempDir;
    using Steady = std::chrono::steady_clock;

    // A root linking to 20 pages and to an endless calendar; each request's time and agent written down.
    class GentleSite {
    public:
        GentleSite()
        {
            // The pattern ".*" sends every path to this one handler, which can run on several
            // server threads at once, so each request is recorded under the lock before its body
            // is built.
            m_server.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                {
                    // The lock covers only the three appends. Because they are pushed together,
                    // index i in m_times, m_agents and m_targets always describes the same
                    // request.
                    const std::lock_guard lock(m_mutex);
                    m_times.push_back(Steady::now());
                    m_agents.push_back(req.get_header_value("User-Agent"));
                    m_targets.push_back(req.target);
                }
                std::string body;
                // The root links to 20 pages, each with a tracking parameter, so i = 3 gives
                // /p3.html?utm_source=n. Its last link is the calendar at month=1.
                if (req.path == "/") {
                    for (int i = 0; i < 20; ++i)
                        body += "<a href=\"/p" + std::to_string(i) + ".html?utm_source=n\">p</a>";
                    body += "<a href=\"/cal.php?month=1\">c</a>";
                } else if (req.path == "/cal.php") {
                    body = "<a href=\"/cal.php?month=" + std::to_string(std::stoi(req.get_param_value("month")) + 1)
                        + "\">next</a>";
                }
                // Any other path, such as the p pages, gets an empty body and so links nowhere.
                res.set_content("<html><body>" + body + "</body></html>", "text/html");
            });
            // The server starts only after the route is registered.
            m_server.start();
        }
        std::string url(const std::string& path = "") const { return m_server.url(path); }
        // Returns a copy taken under the lock, so a test can read it while the server may still be
        // writing.
        std::vector<Steady::time_point> times()
        {
            const std::lock_guard lock(m_mutex);
            return m_times;
        }
        std::vector<std::string> agents()
        {
            const std::lock_guard lock(m_mutex);
            return m_agents;
        }

        std::vector<std::string> targets()
        {
            const std::lock_guard lock(m_mutex);
            return m_targets;
        }

    private:
        // Guards the three vectors below, which the handler appends to while the test body reads
        // them.
        std::mutex m_mutex;
        std::vector<std::string> m_targets;
        std::vector<Steady::time_point> m_times;
        std::vector<std::string> m_agents;
        // Last, so that it stops before what its handler writes to goes.
        test::TestServer m_server;
    };

    // Each bad option is given with a root URL after it, and every case must end with exit code 2
    // and the expected message.
    TEST(GentleCli, UsageOfTheGentleOptions)
    {
        TempDir dir;
        const std::string root = "http://127.0.0.1:9/";
        struct Case {
            std::vector<std::string> args;
            std::string inErr;
        };
        // Messages are matched as substrings, so a short prefix such as "--max-rate needs" is
        // enough for the zero, word and exponent forms.
        const std::vector<Case> cases = {
            { { "--max-rate", "0" }, "--max-rate needs a number of requests a second" },
            { { "--max-rate", "fast" }, "--max-rate needs" },
            { { "--max-rate", "1e3" }, "--max-rate needs" },
            { { "--retries", "11" }, "--retries needs a number from 0 to 10" },
            { { "--strip-params", "a,,b" }, "--strip-params needs parameter names" },
            { { "--strip-tracking=1" }, "--strip-tracking takes no value" },
            { { "--no-list", "tag/*" }, txtmotifexclusion + "tag/*" },
            { { "--max-pages", "0" }, "--max-pages needs a number from 1" },
            { { "--max-depth", "-1" }, "--max-depth needs a number from 0" },
            { { "--max-time", "10d" }, "--max-time needs a duration such as 90s, 30m or 2h" },
            { { "--max-time", "0m" }, "--max-time needs a duration" },
            { { "--max-repeats", "0" }, "--max-repeats needs a number from 1" },
            { { "--user-agent", "" }, "--user-agent needs a text of one line" },
            { { "--user-agent", "a\nb" }, "--user-agent needs a text of one line" },
        };
        for (const Case& c : cases) {
            std::vector<std::string> args = c.args;
            // The root goes last, so the option under test is the only thing wrong on the command
            // line.
            args.push_back(root);
            const CliRun run = runCli(args, dir.path());
            // front() is the option name, which tells failing cases apart.
            EXPECT_EQ(run.exitCode, 2) << c.args.front();
            EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.args.front() << ": " << run.err;
        }
        // The help must list each option with its argument placeholder, along with the "(exit 3)"
        // mention.
        const CliRun help = runCli({ "--help" }, dir.path());
        for (const char* option : { "--max-rate N", "--retries N", "(exit 3)", "--strip-params LIST",
                 "--strip-tracking", "--strip-sessions", "--sort-params", "--no-list PATTERN", "--max-pages N",
                 "--max-depth N", "--max-time D", "--max-repeats N", "--user-agent TEXT" })
            EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }

    TEST(GentleCli, TheServerSeesTheRateCapWithManyConnections)
    {
        GentleSite site;
        TempDir dir;
        // With depth 1 the calendar is fetched only at month=1, and --strip-tracking removes
        // utm_source from the page links. The 32 connections test whether the rate cap still holds
        // across parallel requests.
        const CliRun run
            = runCli({ "--quiet", "--connections", "32", "--max-rate", "20", "--max-depth", "1", "--strip-tracking",
                         "--user-agent", "PoliteBot/1.0", "--simple", "s", site.url("/") },
                dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The root, the calendar's first month and each page's GET and HEAD.
        const std::vector<Steady::time_point> times = site.times();
        // That is 1 root plus 21 linked URLs (20 pages and the first calendar month), each with a
        // GET and a HEAD: 1 + 2 × 21 = 43 requests.
        ASSERT_EQ(times.size(), 1u + 2u * 21u);
        // The span runs from the first recorded request to the last, in seconds.
        const double span = std::chrono::duration<double>(times.back() - times.front()).count();
        // Never faster than the cap; a loaded machine can only slow the scan down.
        const double measured = static_cast<double>(times.size() - 1) / span;
        EXPECT_LE(measured, 22.0);
        EXPECT_GE(measured, 10.0);
        // Every request, HEADs included, must carry the agent given on the command line.
        for (const std::string& agent : site.agents())
            EXPECT_EQ(agent, "PoliteBot/1.0");
        const std::string simple = test::readFile(dir.file("s.xml"));
        EXPECT_EQ(test::schemaErrors(simple, test::sitemapSchema()), "");
        // No utm_source shows that tracking was stripped, p19 shows that all 20 pages were listed,
        // and no month=2 shows that the depth limit stopped the calendar.
        EXPECT_EQ(simple.find("utm_source"), std::string::npos);
        EXPECT_NE(simple.find("/p19.html</loc>"), std::string::npos);
        EXPECT_EQ(simple.find("month=2"), std::string::npos);
    }

    TEST(GentleCli, ALimitEndsTheRunWithTheSitemapOfThePagesHandled)
    {
        GentleSite site;
        TempDir dir;
        // LANG=C keeps the limit message in the English text checked below.
        const CliRun run = runCli({ "--max-pages", "5", "--simple", "s", site.url("/") }, dir.path(), { "LANG=C" });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Limit reached (pages: 5): the sitemap holds the pages handled."), std::string::npos)
            << run.err;
        // The summary names the limit.
        EXPECT_NE(run.err.find("[pages: 5]"), std::string::npos) << run.err;
        const std::string simple = test::readFile(dir.file("s.xml"));
        EXPECT_EQ(test::schemaErrors(simple, test::sitemapSchema()), "");
        std::size_t locs = 0;
        // Searching again from at + 1 moves past the match just found, so each <loc> is counted
        // once.
        for (std::size_t at = simple.find("<loc>"); at != std::string::npos; at = simple.find("<loc>", at + 1))
            ++locs;
        // The sitemap holds exactly the 5 pages the limit allowed.
        EXPECT_EQ(locs, 5u);
    }

    TEST(GentleCli, AScanStoppedByALimitResumesPastItWithALargerOne)
    {
        GentleSite site;
        TempDir dir;
        // An uninterrupted 12-page run in dir gives the reference sitemap.
        const CliRun whole = runCli({ "--max-pages", "12", "--simple", "whole", site.url("/") }, dir.path());
        ASSERT_EQ(whole.exitCode, 0) << whole.err;

        // One connection: no page is fetched ahead of the limit.
        const std::string folder = dir.file("cut");
        // The cut and resumed runs share this separate folder, so their project and cut.xml sit
        // apart from whole.xml. mkdir returns 0 on success.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        // Request counts before and after the cut run bound the slice of targets that run alone
        // asked for.
        const std::size_t first = site.targets().size();
        const CliRun cut = runCli(
            { "--project", "p.quillon", "--connections", "1", "--max-pages", "5", "--simple", "cut", site.url("/") },
            folder);
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        const std::size_t second = site.targets().size();
        const CliRun resumed = runCli({ "--project", "p.quillon", "--connections", "1", "--resume", "--max-pages", "12",
                                          "--simple", "cut", site.url("/") },
            folder);
        ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
        // The resumed run's sitemap must match the uninterrupted one byte for byte.
        EXPECT_EQ(test::readFile(folder + "/cut.xml"), test::readFile(dir.file("whole.xml")));

        // The pages the limited run handled are not asked for again.
        const std::vector<std::string> all = site.targets();
        // Targets include their query strings, and the set merges a GET and HEAD of the same
        // target. Five distinct targets is what the cut run is expected to fetch.
        const std::set<std::string> handled(
            all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(second));
        EXPECT_EQ(handled.size(), 5u);
        // Every request from second onward comes from the resumed run.
        for (std::size_t i = second; i < all.size(); ++i)
            EXPECT_FALSE(handled.contains(all[i])) << all[i] << " was fetched again on resume";
    }

} // namespace
} // namespace quillon
