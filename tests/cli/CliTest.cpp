// quillon-cli run as a process against a site on loopback.

#include "sitemap/SitemapDocument.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include "CliRunner.h"
#include "CrawlTestSupport.h"
#include "Gunzip.h"
#include "SchemaCheck.h"
#include "SmallServer.h"
#include "TempDir.h"
#include "TestCertificate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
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

    using test::CliRun;
    using test::runCli;

    constexpr const char* kMay2020 = "Mon, 04 May 2020 10:00:00 GMT";
    constexpr const char* kJune2021 = "Tue, 01 Jun 2021 10:00:00 GMT";

    class Cli : public ::testing::Test {
    protected:
        Cli()
            : m_site({
                { "/", { linksPage({ "b.html", "a.html", "gone.html", "x.html?a=1&b=2", "mailto:me@site.test" }) } },
                { "/a.html", { linksPage({ "b.html" }), kMay2020 } },
                { "/b.html", { "", kJune2021 } },
                { "/x.html?a=1&b=2", { "", kJune2021 } },
            })
        {
        }

        std::string h() const { return m_site.url(); }

        std::string expectedSimple() const
        {
            std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
            for (const std::string& loc :
                { h(), h() + "/a.html", h() + "/b.html", h() + "/gone.html", h() + "/x.html?a=1&amp;b=2" })
                doc += "  <url>\r\n     <loc>" + loc + "</loc>\r\n  </url>\r\n";
            return doc + "</urlset>\r\n";
        }

        std::string expectedAdvanced() const
        {
            auto entry = [](const std::string& loc, const std::string& date) {
                std::string e = "  <url>\r\n     <loc>" + loc + "</loc>\r\n";
                if (!date.empty())
                    e += "     <lastmod>" + date + "</lastmod>\r\n";
                return e + "     <changefreq>monthly</changefreq>\r\n     <priority>0.5</priority>\r\n  </url>\r\n";
            };
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                   "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n"
                + entry(h() + "/a.html", "2020-05-04") + entry(h() + "/b.html", "2021-06-01")
                + entry(h() + "/gone.html", "") + entry(h() + "/x.html?a=1&amp;b=2", "2021-06-01") + "</urlset>\r\n";
        }

        std::string errorLines() const
        {
            return h() + "/gone.html - erreur [404]\n" + h() + "/gone.html - erreur [404]\n";
        }

        FixtureSite m_site;
        TempDir m_dir;
    };

    TEST_F(Cli, WritesBothSitemapsAndPrintsOnlyTheErrorLines)
    {
        // The connection budget changes nothing of what is found and written.
        for (const Texts& budget : { Texts {}, Texts { "--connections", "1" }, Texts { "--connections=32" } }) {
            const std::string shown = budget.empty() ? "default" : budget.back();
            Texts args = { "--errors", "--simple", "simple", "--advanced", "advanced.xml", "--store", "scan.s3db",
                "--quiet", h() + "/" };
            args.insert(args.begin(), budget.begin(), budget.end());
            const CliRun run = runCli(args, m_dir.path());
            EXPECT_EQ(run.exitCode, 0) << shown << ": " << run.err;
            EXPECT_EQ(run.out, errorLines()) << shown;
            EXPECT_EQ(run.err, "") << shown;
            EXPECT_EQ(readFile(m_dir.file("simple.xml")), expectedSimple()) << shown;
            EXPECT_EQ(readFile(m_dir.file("advanced.xml")), expectedAdvanced()) << shown;
            EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "quillon.s3db"));
            EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "quillon.cfg"));
            // The table stays in the store after the run.
            UrlStore store(m_dir.file("scan.s3db"));
            EXPECT_EQ(store.countAll(), 4);
            EXPECT_EQ(store.countDone(), 4);
        }
    }

    TEST_F(Cli, ProgressGoesToStandardErrorOneLinePerPage)
    {
        const CliRun run = runCli({ h() }, m_dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        // The root counts among the pages, in the progress as in the summary.
        const Texts expected = { h() + "  100%", h() + "/a.html  2 / 5  100%", h() + "/b.html  3 / 5  100%",
            h() + "/gone.html  4 / 5  100%", h() + "/x.html?a=1&b=2  5 / 5  100%" };
        std::string lines;
        for (const std::string& line : expected)
            lines += line + "\n";
        // The listed page that failed is one search engines do not index.
        lines += "Listed addresses that failed or redirected: 1. Search engines do not index them; the option "
                 "\"Indexable pages only\" (--indexable) leaves them out.\n";
        // Then the summary: the root and four pages, the 404 asked twice, five addresses, no file.
        lines += "Pages handled: 5, failed requests: 2, addresses listed: 5, files written: 0\n";
        EXPECT_EQ(run.err, lines);
        // The default store is in the current folder and is reset on the next run.
        EXPECT_EQ(UrlStore(m_dir.file("quillon.s3db")).countAll(), 4);
        const CliRun again = runCli({ "--quiet", "--types", "xml", h() }, m_dir.path());
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(UrlStore(m_dir.file("quillon.s3db")).countAll(), 0);
    }

    TEST_F(Cli, RefusedInputAndUsageErrorsExitWithTwo)
    {
        // No quillon.cfg and no locale: English.
        chargeanglais();
        struct Case {
            Texts args;
            std::string inErr;
        };
        const std::vector<Case> cases = {
            { { "--types", "", h() }, txtselectionnez },
            { { "--types=", h() }, txtselectionnez },
            { { "https" + h().substr(4) }, txtadresseinvalide },
            { { "HTTP" + h().substr(4) }, txtadresseinvalide },
            { { "--types", "html,foo", h() }, "unknown file type \"foo\"" },
            { { "--types", "html,", h() }, "unknown file type \"\"" },
            { {}, "ROOT_URL is missing" },
            { { h(), h() }, "more than one ROOT_URL" },
            { { "--verbose", h() }, "unknown option --verbose" },
            { { h(), "--simple" }, "--simple needs a value" },
            { { "--quiet=yes", h() }, "--quiet takes no value" },
            { { "--simple", "-", "--advanced=-", h() }, "only one sitemap can go to standard output" },
            { { "--connections", "0", h() }, "--connections needs a number from 1 to 32, not \"0\"" },
            { { "--connections=33", h() }, "--connections needs a number from 1 to 32, not \"33\"" },
            { { "--connections", "8x", h() }, "--connections needs a number from 1 to 32, not \"8x\"" },
            { { "--connections", "-1", h() }, "--connections needs a number from 1 to 32" },
            { { "--connections=", h() }, "--connections needs a number from 1 to 32" },
            { { h(), "--connections" }, "--connections needs a value" },
        };
        for (const Case& c : cases) {
            const CliRun run = runCli(c.args, m_dir.path());
            const std::string shown = c.args.empty() ? "(none)" : c.args.front();
            EXPECT_EQ(run.exitCode, 2) << shown;
            EXPECT_EQ(run.out, "") << shown;
            EXPECT_NE(run.err.find(c.inErr), std::string::npos) << shown << ": " << run.err;
        }
    }

    TEST_F(Cli, HelpGoesToStandardOutput)
    {
        const CliRun run = runCli({ "--help" }, m_dir.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.starts_with("Usage: quillon-cli [--types LIST]")) << run.out;
        EXPECT_EQ(run.err, "");
    }

    TEST_F(Cli, MessagesFollowTheConfigurationFileElseTheLocale)
    {
        chargeanglais();
        const std::string english = txtselectionnez;
        chargefrancais();
        const std::string french = txtselectionnez;
        struct Case {
            std::optional<std::string> cfg;
            Texts env;
            std::string message;
        };
        const std::vector<Case> cases = {
            // The file decides, whatever the locale.
            { "english\r\n", { "LANG=fr_FR.UTF-8" }, english },
            { "english", {}, english },
            { "francais\r\n", { "LC_ALL=en_US.UTF-8" }, french },
            { "klingon\r\n", { "LANG=en_GB.UTF-8" }, french },
            // Without it, the first of LC_ALL, LC_MESSAGES and LANG that is set.
            { std::nullopt, {}, english },
            { std::nullopt, { "LANG=fr_FR.UTF-8" }, french },
            { std::nullopt, { "LANG=fr" }, french },
            { std::nullopt, { "LANG=de_DE.UTF-8" }, english },
            { std::nullopt, { "LANG=C" }, english },
            { std::nullopt, { "LC_MESSAGES=fr_CA.UTF-8", "LANG=en_US.UTF-8" }, french },
            { std::nullopt, { "LC_ALL=C.UTF-8", "LC_MESSAGES=fr_FR.UTF-8", "LANG=fr_FR.UTF-8" }, english },
            { std::nullopt, { "LC_ALL=", "LANG=fr_BE.UTF-8" }, french },
        };
        for (const Case& c : cases) {
            const std::string cfg = m_dir.file("quillon.cfg");
            std::filesystem::remove(cfg);
            if (c.cfg)
                writeFile(cfg, *c.cfg);
            const CliRun run = runCli({ "--types", "", h() }, m_dir.path(), c.env);
            const std::string shown = (c.cfg ? *c.cfg : "(no file)") + (c.env.empty() ? "" : " " + c.env.front());
            EXPECT_EQ(run.exitCode, 2) << shown;
            EXPECT_EQ(run.err, c.message + "\n") << shown;
            if (c.cfg)
                EXPECT_EQ(readFile(cfg), *c.cfg);
            else
                EXPECT_FALSE(std::filesystem::exists(cfg));
        }
    }

    TEST_F(Cli, SitemapNamedDashGoesToStandardOutput)
    {
        struct Case {
            Texts args;
            std::string out;
            std::string err;
            std::string file; // written beside, "" for none
        };
        const std::vector<Case> cases = {
            { { "--simple", "-" }, expectedSimple(), "", "" },
            // The error lines move to standard error, so that standard output is the document alone.
            { { "--errors", "--advanced", "-" }, expectedAdvanced(), errorLines(), "" },
            { { "--errors", "--simple=-", "--advanced", "adv" }, expectedSimple(), errorLines(), "adv.xml" },
            { { "--advanced", "-", "--simple", "s" }, expectedAdvanced(), "", "s.xml" },
        };
        for (const Case& c : cases) {
            TempDir dir;
            Texts args = c.args;
            args.insert(args.begin(), "--quiet");
            args.push_back(h());
            const CliRun run = runCli(args, dir.path());
            SCOPED_TRACE(c.args[1]);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(run.err, c.err);
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
            EXPECT_FALSE(std::filesystem::exists(dir.path() / "-.xml"));
            if (!c.file.empty()) {
                EXPECT_FALSE(readFile(dir.file(c.file)).empty());
            }
        }
    }

    TEST_F(Cli, UnwritableSitemapsAreRefusedBeforeTheScan)
    {
        chargeanglais();
        writeFile(m_dir.file("plain"), "a file, not a folder");
        std::filesystem::create_directory(m_dir.path() / "locked");
        std::filesystem::permissions(
            m_dir.path() / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        struct Case {
            Texts args;
            std::string err;
        };
        std::vector<Case> cases = {
            { { "--simple", "no/such/folder/map" }, txtdossierabsent + "no/such/folder/map.xml" },
            { { "--simple", "ok.xml", "--advanced", "no/such/folder/map" },
                txtdossierabsent + "no/such/folder/map.xml" },
            { { "--advanced", "plain/map.xml" }, txtdossierabsent + "plain/map.xml" },
            { { "--store", "scan.xml", "--simple", "scan" }, txtsitemapbase + "scan.xml" },
            { { "--store", m_dir.file("scan.xml"), "--advanced", "./locked/../scan.xml" },
                txtsitemapbase + "./locked/../scan.xml" },
            // Two sitemaps that would write one file: one would be lost.
            { { "--simple", "s.gz", "--advanced", "s.xml.gz" }, txtsitemapsmemefichier + "s.xml.gz" },
            { { "--simple", "s.xml", "--advanced", "s" }, txtsitemapsmemefichier + "s.xml" },
            { { "--simple", m_dir.file("s.xml"), "--advanced", "./locked/../s" },
                txtsitemapsmemefichier + "./locked/../s.xml" },
            { { "--simple", "s", "--advanced", "s-2.xml" }, txtsitemapsmemefichier + "s-2.xml" },
            { { "--simple", "s-12.xml.gz", "--advanced", "s.gz" }, txtsitemapsmemefichier + "s.xml.gz" },
        };
        // Root writes everywhere: the permission case means something only for a plain user.
        if (::geteuid() != 0)
            cases.push_back({ { "--simple", "locked/map" }, txtdossierinterdit + "locked/map.xml" });
        for (const Case& c : cases) {
            Texts args = c.args;
            args.push_back(h());
            const CliRun run = runCli(args, m_dir.path(), { "LANG=en_US.UTF-8" });
            SCOPED_TRACE(c.err);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "quillon-cli: " + c.err + "\n");
            // Nothing crawled: no store was even opened.
            EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "quillon.s3db"));
            EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "scan.xml"));
            EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "ok.xml"));
        }
        // Names that only look alike are written both.
        for (const Texts& names : { Texts { "--simple", "s.gz", "--advanced", "s-1.xml" },
                 Texts { "--simple", "s", "--advanced", "s-01.xml" },
                 Texts { "--simple", "s", "--advanced", "t/s-1.xml" } }) {
            std::filesystem::create_directories(m_dir.path() / "t");
            Texts args = names;
            args.insert(args.begin(), "--quiet");
            args.push_back(h());
            const CliRun run = runCli(args, m_dir.path());
            EXPECT_EQ(run.exitCode, 0) << names.back() << ": " << run.err;
            EXPECT_TRUE(std::filesystem::exists(m_dir.path() / completeXmlName(names.back()))) << names.back();
        }
        // In French too.
        const CliRun french = runCli({ "--simple", "nowhere/map", h() }, m_dir.path(), { "LANG=fr_FR.UTF-8" });
        chargefrancais();
        EXPECT_EQ(french.err, "quillon-cli: " + txtdossierabsent + "nowhere/map.xml\n");
        std::filesystem::permissions(m_dir.path() / "locked", std::filesystem::perms::owner_all);
    }

    TEST_F(Cli, SummaryLineOnStandardErrorUnlessQuiet)
    {
        struct Case {
            Texts args;
            std::string lang;
            std::string lastErrLine; // "" when there is none
        };
        const std::vector<Case> cases = {
            { { "--simple", "s", "--advanced", "a" }, "LANG=en_US.UTF-8",
                "Pages handled: 5, failed requests: 2, addresses listed: 5, files written: 2" },
            { { "--errors", "--simple", "s" }, "LANG=fr_FR.UTF-8",
                "Pages traitées : 5, requêtes en échec : 2, adresses listées : 5, fichiers écrits : 1" },
            { { "--types", "xml" }, "LANG=C",
                "Pages handled: 1, failed requests: 0, addresses listed: 1, files written: 0" },
            { { "--quiet", "--simple", "s" }, "LANG=en_US.UTF-8", "" },
        };
        for (const Case& c : cases) {
            Texts args = c.args;
            args.push_back(h());
            const CliRun run = runCli(args, m_dir.path(), { c.lang });
            SCOPED_TRACE(c.lastErrLine);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            if (c.lastErrLine.empty()) {
                EXPECT_EQ(run.err, "");
            } else {
                ASSERT_TRUE(run.err.ends_with("\n"));
                const std::string body = run.err.substr(0, run.err.size() - 1);
                EXPECT_EQ(body.substr(body.rfind('\n') + 1), c.lastErrLine);
            }
        }
    }

    // Nothing but the root matches the types: the advanced sitemap has no entry, which the schema
    // refuses. It is not written (an earlier file stays) and the message names it; the exit status
    // is 1 when no document at all could be written.
    TEST_F(Cli, ASitemapWithoutAnEntryIsNotWritten)
    {
        struct Case {
            Texts args;
            int exitCode;
            std::string out;
            std::string named;
            bool simpleWritten;
        };
        const Case cases[] = {
            { { "--advanced", "a" }, 1, "", "a.xml", false },
            { { "--simple", "s", "--advanced", "a.xml" }, 0, "", "a.xml", true },
            { { "--advanced", "-" }, 1, "", "-", false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.named + (c.simpleWritten ? " beside a simple sitemap" : ""));
            TempDir dir;
            writeFile(dir.file("a.xml"), "an earlier sitemap");
            Texts args = { "--types", "xml", "--quiet" };
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.push_back(h());
            const CliRun run = runCli(args, dir.path(), { "LANG=en_US.UTF-8" });
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(run.err, "quillon-cli: " + c.named + ": no address to list\n");
            EXPECT_EQ(readFile(dir.file("a.xml")), "an earlier sitemap");
            EXPECT_EQ(std::filesystem::exists(dir.path() / "s.xml"), c.simpleWritten);
        }
    }

    TEST_F(Cli, FailuresExitWithOne)
    {
        writeFile(m_dir.file("old.xml"), "old");
        // A sitemap's missing folder is now refused before the scan (exit 2, above); a store that cannot
        // be opened still fails the run.
        const CliRun run
            = runCli({ "--quiet", "--store", "no/such/folder/s.s3db", "--simple", "old.xml", h() }, m_dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("SQLite"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(m_dir.file("old.xml")), "old");
    }

    // A root that cannot be read used to give exit 0 and a one-address sitemap: now the message
    // goes to standard error, the error lines still to standard output, no sitemap is written (an
    // existing one stays) and the exit status is 1.
    TEST_F(Cli, FailingRootIsAFailedStart)
    {
        chargefrancais();
        const std::string root = "http://127.0.0.1:" + std::to_string(test::closedPort());
        writeFile(m_dir.file("s.xml"), "old");
        const CliRun run = runCli({ "--quiet", "--errors", "--simple", "s.xml", "--advanced", "a.xml", root },
            m_dir.path(), { "LANG=fr_FR.UTF-8" });
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.out, root + " - erreur [-1]\n");
        // The error line keeps its format; why it failed follows in words.
        EXPECT_EQ(run.err, txtdepartillisible + root + " - erreur [-1]\n" + txtcause + txtcauserefus + "\n");
        EXPECT_EQ(readFile(m_dir.file("s.xml")), "old");
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "a.xml"));
        // The summary lists no address: the root's is no sitemap's.
        const CliRun said = runCli({ "--simple", "s.xml", root }, m_dir.path(), { "LANG=C" });
        EXPECT_EQ(said.exitCode, 1);
        EXPECT_TRUE(said.err.ends_with("Pages handled: 1, failed requests: 1, addresses listed: 0, files written: 0\n"))
            << said.err;
    }

    // The command line's choices on a site with robots rules, a noindex page and a folder to exclude.
    class CliChoices : public ::testing::Test {
    protected:
        CliChoices()
            : m_site({
                { "/", { linksPage({ "a.html", "private/p.html", "noindex.html", "drafts/d.html", "about/" }) } },
                { "/a.html", { "<p>a</p>" } },
                { "/private/p.html", { "<p>p</p>" } },
                { "/noindex.html", { "<meta name=\"robots\" content=\"noindex\"><p>n</p>" } },
                { "/drafts/d.html", { "<p>d</p>" } },
                { "/about/", { "<p>about</p>" } },
                { "/robots.txt", { "User-agent: *\nDisallow: /private/\n" } },
            })
        {
            // The language file decides the messages, whatever the locale.
            writeFile(m_dir.file("quillon.cfg"), "francais\r\n");
            chargefrancais();
        }
        std::string h() const { return m_site.url(); }

        FixtureSite m_site;
        TempDir m_dir;
    };

    std::string locsOf(const Texts& urls)
    {
        std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
        for (const std::string& url : urls)
            doc += "  <url>\r\n     <loc>" + url + "</loc>\r\n  </url>\r\n";
        return doc + "</urlset>\r\n";
    }

    TEST_F(CliChoices, robotsExclusionsFoldersAndACompressedSitemap)
    {
        const CliRun run = runCli({ "--quiet", "--robots", "--exclude", "/drafts/*", "--types", "html,none", "--simple",
                                      "map.gz", "--advanced", "full.xml", h() + "/" },
            m_dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Printed even when quiet: it is the run's summary, not its progress.
        EXPECT_EQ(run.err, txtliensrefusesrobots + "1\n");
        const std::string simple = test::gunzip(readFile(m_dir.file("map.xml.gz")));
        EXPECT_EQ(simple, locsOf({ h(), h() + "/a.html", h() + "/about/" }));
        EXPECT_EQ(test::schemaErrors(simple, test::sitemapSchema()), "");
        // The noindex page is a row of the store but not an entry of the advanced sitemap.
        const std::string advanced = readFile(m_dir.file("full.xml"));
        EXPECT_EQ(advanced.find("noindex.html"), std::string::npos);
        EXPECT_NE(advanced.find(h() + "/about/"), std::string::npos);
        EXPECT_EQ(test::schemaErrors(advanced, test::sitemapSchema()), "");
    }

    TEST_F(CliChoices, aDisallowedRootIsAFailureWithoutSitemap)
    {
        FixtureSite closed(
            { { "/", { linksPage({ "a.html" }) } }, { "/robots.txt", { "User-agent: *\nDisallow: /\n" } } });
        const CliRun run = runCli({ "--quiet", "--robots", "--simple", "map.xml", closed.url() + "/" }, m_dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, txtracineinterdite + "\n");
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "map.xml"));
        // Without --robots the same site is crawled as always.
        const CliRun plain = runCli({ "--quiet", "--simple", "map.xml", closed.url() + "/" }, m_dir.path());
        EXPECT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_EQ(readFile(m_dir.file("map.xml")), locsOf({ closed.url(), closed.url() + "/a.html" }));
    }

    TEST_F(CliChoices, anHttpsSiteWithItsAuthority)
    {
        const test::TestCertificate tls = test::makeTestCertificate(m_dir.path().string(), "site");
        FixtureSite site({ { "/index.html", { linksPage({ "a.html" }) } }, { "/a.html", { "<p>a</p>" } } }, &tls);
        const std::string root = site.url("/index.html");
        const CliRun refused = runCli({ "--quiet", root }, m_dir.path());
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.err, txtadresseinvalide + "\n");

        const CliRun untrusted = runCli({ "--quiet", "--errors", "--https", root }, m_dir.path());
        // A certificate that fails the verification is a failed request: here, a start page not read.
        EXPECT_EQ(untrusted.exitCode, 1) << untrusted.err;
        EXPECT_EQ(untrusted.out, root + " - erreur [-1]\n");
        EXPECT_NE(untrusted.err.find(txtdepartillisible), std::string::npos) << untrusted.err;
        EXPECT_NE(untrusted.err.find(txtcause + txtcausecertificat), std::string::npos) << untrusted.err;

        const CliRun trusted
            = runCli({ "--quiet", "--errors", "--https", "--cacert", tls.authorityFile, "--simple", "s.xml", root },
                m_dir.path());
        EXPECT_EQ(trusted.exitCode, 0) << trusted.err;
        EXPECT_EQ(trusted.out, "");
        EXPECT_EQ(readFile(m_dir.file("s.xml")), locsOf({ site.url("/a.html"), root }));

        const CliRun missing = runCli({ "--quiet", "--https", "--cacert", "missing.pem", root }, m_dir.path());
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_NE(missing.err.find("missing.pem"), std::string::npos) << missing.err;
        // A device is not read at all, and the refusal is in the run's language.
        const CliRun device = runCli({ "--quiet", "--https", "--cacert", "/dev/urandom", root }, m_dir.path());
        EXPECT_EQ(device.exitCode, 1);
        EXPECT_EQ(device.err, "quillon-cli: " + txtcacertnonfichier + "/dev/urandom\n");
    }

    TEST_F(CliChoices, usageOfTheChoices)
    {
        struct Case {
            Texts args;
            std::string inErr;
        };
        const std::vector<Case> cases = {
            // The root taken for the pattern is no path: said so before the missing root.
            { { "--exclude", h() }, txtmotifexclusion + h() },
            { { "--exclude=", h() }, "--exclude needs a pattern" },
            { { h(), "--exclude" }, "--exclude needs a value" },
            { { "--cacert=", h() }, "--cacert needs a file name" },
            { { "--https=yes", h() }, "--https takes no value" },
            { { "--robots=1", h() }, "--robots takes no value" },
            { { "--types", "none,folders", h() }, "unknown file type \"folders\"" },
            // Matched from the path's first "/", such a pattern would match nothing: said, in the run's language.
            { { "--exclude", "library/*", h() }, txtmotifexclusion + "library/*" },
            { { "--exclude=?rafts/*", h() }, txtmotifexclusion + "?rafts/*" },
        };
        for (const Case& c : cases) {
            const CliRun run = runCli(c.args, m_dir.path());
            EXPECT_EQ(run.exitCode, 2) << c.args.front();
            EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.args.front() << ": " << run.err;
        }
        const CliRun help = runCli({ "--help" }, m_dir.path());
        for (const char* option :
            { "--https", "--cacert FILE", "--robots", "--exclude PATTERN", ",none", "html stands for .html and .htm" })
            EXPECT_NE(help.out.find(option), std::string::npos) << option;
        // "htm" names the html type; patterns from "/" or "*" are taken.
        const CliRun htm = runCli({ "--quiet", "--types", "html,htm", "--exclude", "*/p.html", "--exclude", "/drafts/*",
                                      "--simple", "s", h() + "/" },
            m_dir.path());
        EXPECT_EQ(htm.exitCode, 0) << htm.err;
        EXPECT_EQ(readFile(m_dir.file("s.xml")), locsOf({ h(), h() + "/a.html", h() + "/noindex.html" }));
    }

    // The password typed in the root shows in no output of the program, and a sitemap that left
    // addresses out for their length says how many on standard error.
    TEST_F(Cli, CredentialsShowNowhereAndTooLongAddressesAreCounted)
    {
        // The language file decides the messages, whatever the locale.
        writeFile(m_dir.file("quillon.cfg"), "francais\r\n");
        chargefrancais();
        const std::string longName = std::string(2100, 'L') + ".html";
        FixtureSite site(
            {
                { "/", { linksPage({ "a.html", "missing.html", longName }) } },
                { "/a.html", { "" } },
                { "/" + longName, { "" } },
            },
            "Basic dXNlcjpzM2NyZXQ=");
        const std::string typed = "http://user:s3cret@" + site.url().substr(7) + "/";
        // The messages are checked in French: the program is told so by the locale.
        const CliRun run
            = runCli({ "--errors", "--simple", "s", "--advanced", "a", typed }, m_dir.path(), { "LANG=fr_FR.UTF-8" });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(
            run.out, site.url("/missing.html") + " - erreur [404]\n" + site.url("/missing.html") + " - erreur [404]\n");
        EXPECT_NE(run.err.find("s.xml: " + txtadressestroplongues + "1\n"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("a.xml: " + txtadressestroplongues + "1\n"), std::string::npos) << run.err;
        const std::string simple = readFile(m_dir.file("s.xml"));
        EXPECT_NE(simple.find("<loc>" + site.url("/a.html") + "</loc>"), std::string::npos);
        EXPECT_EQ(simple.find(longName), std::string::npos);
        for (const std::string& output :
            { run.out, run.err, simple, readFile(m_dir.file("a.xml")), readFile(m_dir.file("quillon.s3db")) }) {
            EXPECT_EQ(output.find("s3cret"), std::string::npos) << output;
            EXPECT_EQ(output.find("user:"), std::string::npos) << output;
        }

        // A root redirected off the site: the message names where it went; no sitemap, exit 1.
        FixtureSite elsewhere({ { "/b.html", { linksPage({ "c.html" }) } } });
        FixtureSite away({ { "/", FixturePage::redirectTo(elsewhere.url("/b.html")) } });
        const CliRun moved
            = runCli({ "--quiet", "--simple", "moved", away.url() }, m_dir.path(), { "LANG=fr_FR.UTF-8" });
        EXPECT_EQ(moved.exitCode, 1);
        EXPECT_EQ(moved.err, txtdepartredirige + elsewhere.url("/b.html") + txtdepartredirigefin + "\n");
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "moved.xml"));
    }

    // A root whose password cannot be taken out of the address whole is refused before anything, with a
    // message that repeats neither the address nor the password.
    TEST_F(Cli, AMalformedNameAndPasswordIsRefusedWithoutShowingThem)
    {
        chargeanglais();
        const std::string hostPort = h().substr(std::string("http://").size());
        const Texts refused = {
            "http://user:pa/ss@" + hostPort + "/",
            "http://user:pa#ss@" + hostPort + "/",
            "http://user:pa?ss@" + hostPort + "/",
            "see http://user:passs@" + hostPort + "/",
            " http://user:passs@" + hostPort + "/",
        };
        for (const std::string& root : refused) {
            SCOPED_TRACE(root);
            const CliRun run = runCli({ "--errors", "--simple", "s", root }, m_dir.path(), { "LANG=C" });
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.err, txtidentifiantsmalformes + "\n");
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "quillon.s3db"));
        }
        // Written correctly, or an "@" that is only in a page's path: taken.
        for (const std::string& root : { "http://user:pa%2Fss@" + hostPort + "/", h() + "/@team/" }) {
            SCOPED_TRACE(root);
            const CliRun run = runCli({ "--quiet", root }, m_dir.path(), { "LANG=C" });
            EXPECT_NE(run.exitCode, 2) << run.err;
            EXPECT_EQ(run.err.find("pa%2Fss"), std::string::npos) << run.err;
        }
    }

    // Standard descriptors closed at start: the run ends, and fails where something had to be written
    // on a closed one; the sitemaps in files are written all the same.
    TEST_F(Cli, ClosedStandardDescriptorsEndTheRun)
    {
        struct Case {
            std::vector<int> closed;
            Texts args;
            int exitCode;
            std::string inErr; // "" when standard error is closed or says nothing
            bool sitemap; // s.xml written
        };
        const std::vector<Case> cases = {
            { { STDOUT_FILENO }, { "--quiet", "--simple", "s" }, 0, "", true },
            { { STDOUT_FILENO }, { "--quiet", "--simple", "-" }, 1, "cannot write the sitemap on standard output",
                false },
            { { STDOUT_FILENO }, { "--quiet", "--errors", "--simple", "s" }, 1, "cannot write the error lines", true },
            { { STDOUT_FILENO }, { "--help" }, 1, "", false },
            { { STDERR_FILENO }, { "--quiet", "--simple", "s" }, 0, "", true },
            // Progress and summary had to go to standard error.
            { { STDERR_FILENO }, { "--simple", "s" }, 1, "", true },
            { { STDOUT_FILENO, STDERR_FILENO }, { "--quiet", "--simple", "s" }, 0, "", true },
            { { STDOUT_FILENO, STDERR_FILENO }, { "--quiet", "--errors", "--simple", "s" }, 1, "", true },
        };
        for (const Case& c : cases) {
            TempDir dir;
            Texts args = c.args;
            if (args.front() != "--help")
                args.push_back(h());
            std::string shown;
            for (const int fd : c.closed)
                shown += std::to_string(fd) + " ";
            for (const std::string& arg : c.args)
                shown += arg + " ";
            SCOPED_TRACE(shown);
            const CliRun run = runCli(args, dir.path(), { "LANG=C" }, c.closed);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
            EXPECT_EQ(run.out, "");
            if (c.inErr.empty()) {
                EXPECT_TRUE(run.err.empty() || c.closed.back() != STDERR_FILENO) << run.err;
            } else {
                EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
            }
            EXPECT_EQ(std::filesystem::exists(dir.path() / "s.xml"), c.sitemap);
            if (c.sitemap) {
                EXPECT_EQ(readFile(dir.file("s.xml")), expectedSimple());
            }
        }
    }

    // A server that serves fewer connections than the budget: every page found, as with one
    // connection, and the lowered count said in the summary.
    TEST(CliSmallServer, EveryPageFoundAndTheLoweredCountSaid)
    {
        using TurnAway = test::SmallServer::TurnAway;
        struct Case {
            int served;
            TurnAway how;
            Texts budget;
        };
        const std::vector<Case> cases = {
            { 2, TurnAway::Status503, {} },
            { 4, TurnAway::Status429, {} },
            { 2, TurnAway::Reset, { "--connections", "32" } },
            { 2, TurnAway::Status503, { "--connections", "1" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE("served " + std::to_string(c.served) + (c.budget.empty() ? "" : ", " + c.budget.back()));
            test::SmallServer server(c.served, c.how);
            TempDir dir;
            Texts args = c.budget;
            args.insert(args.end(), { "--errors", "--simple", "s", server.url("/") });
            const CliRun run = runCli(args, dir.path(), { "LANG=en_US.UTF-8" });
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, "");
            std::vector<std::string> pages = server.pages();
            pages.front() = server.url();
            std::sort(pages.begin(), pages.end());
            const std::string simple = readFile(dir.file("s.xml"));
            EXPECT_EQ(simple, locsOf(pages));
            EXPECT_EQ(test::schemaErrors(simple, test::sitemapSchema()), "");
            const std::string summary = "Pages handled: 61, failed requests: 0, addresses listed: 61, files written: 1";
            // Whether the crawl ever had more connections open than the server serves depends on the
            // pace of both; when it had, the summary says the count it lowered to.
            if (server.turnedAway() == 0) {
                EXPECT_TRUE(run.err.ends_with(summary + "\n")) << run.err;
            } else {
                const auto at = run.err.rfind(summary + ", connections lowered to ");
                EXPECT_NE(at, std::string::npos) << run.err;
            }
            if (c.budget == Texts { "--connections", "1" }) {
                EXPECT_EQ(server.turnedAway(), 0);
            }
        }
    }

    TEST(CliSmallServer, TheLoweredCountInBothLanguages)
    {
        chargefrancais();
        const std::string french = messageConnexions(2);
        chargeanglais();
        EXPECT_EQ(messageConnexions(2), ", connections lowered to 2 for this server");
        EXPECT_EQ(french,
            ", connexions ramen\xC3\xA9"
            "es \xC3\xA0 2 pour ce serveur");
    }

} // namespace
} // namespace quillon
