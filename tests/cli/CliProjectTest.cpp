// quillon-cli with a site's project: re-scans equal to fresh scans while the site changes, resumed
// scans equal to uninterrupted ones, the project file's refusals, choices and rules.

#include "store/Project.h"
#include "store/UrlStore.h"
#include "texts/ProjectTexts.h"
#include "texts/Textes.h"

#include "CliRunner.h"
#include "CrawlTestSupport.h"
#include "SchemaCheck.h"
#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::CliProcess;
    using test::CliRun;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;
    using test::readFile;
    using test::runCli;
    using test::TempDir;

    // Two fixed Last-Modified values; pages that change move from the first to the second, so a
    // changed date can be seen.
    constexpr const char* kMay2020 = "Mon, 04 May 2020 10:00:00 GMT";
    constexpr const char* kJune2021 = "Tue, 01 Jun 2021 10:00:00 GMT";

    // What a scan leaves: both documents, the store's rows, the error lines and the exit status.
    struct Result {
        // Stays -1 unless collect() copies the real status.
        int exit = -1;
        std::string simple;
        std::string advanced;
        std::vector<std::string> rows;
        std::string errors;
        // Standard error is kept for the failure printout only; operator== leaves it out, so two
        // runs compare equal whatever they printed there.
        std::string err;

        bool operator==(const Result& other) const
        {
            return exit == other.exit && simple == other.simple && advanced == other.advanced && rows == other.rows
                && errors == other.errors;
        }
    };

    std::ostream& operator<<(std::ostream& out, const Result& r)
    {
        out << "exit " << r.exit << "\nsimple:\n" << r.simple << "\nadvanced:\n" << r.advanced << "\nrows:\n";
        for (const std::string& row : r.rows)
            out << row << "\n";
        return out << "errors:\n" << r.errors << "\nstderr:\n" << r.err;
    }

    // Gathers one run's result: exit status, standard output as the error lines, and both
    // documents. Each store row becomes "url linklastmodified". Every non-empty document must also
    // pass the sitemap schema, while an empty one is not checked.
    Result collect(const CliRun& run, const TempDir& dir, const std::string& name)
    {
        Result result;
        result.exit = run.exitCode;
        result.errors = run.out;
        result.err = run.err;
        result.simple = readFile(dir.file(name + "-simple.xml"));
        result.advanced = readFile(dir.file(name + "-advanced.xml"));
        for (const StoredUrl& row : UrlStore(dir.file(name + ".s3db")).allRows())
            result.rows.push_back(row.url + " " + row.linklastmodified);
        for (const std::string* document : { &result.simple, &result.advanced }) {
            if (!document->empty()) {
                EXPECT_EQ(test::schemaErrors(*document, test::sitemapSchema()), "");
            }
        }
        return result;
    }

    // A scan of `root` with the project `project`, its documents and store named after `name`.
    Result scan(const TempDir& dir, const std::string& name, const std::string& project, const std::string& root,
        Texts extra = {})
    {
        // The store and both documents are named after `name`, so several scans in one folder keep
        // their own files; --errors sends the failure lines to standard output, where collect()
        // reads them.
        Texts args = { "--quiet", "--errors", "--store", name + ".s3db", "--simple", name + "-simple.xml", "--advanced",
            name + "-advanced.xml", "--project", project };
        args.insert(args.end(), extra.begin(), extra.end());
        // The root goes last, after any extra options.
        args.push_back(root);
        return collect(runCli(args, dir.path()), dir, name);
    }

    template <class Condition> bool eventually(Condition holds)
    {
        // Polls every 10 ms, 2000 times (about 20 s), then checks a last time.
        for (int i = 0; i < 2000; ++i) {
            if (holds())
                return true;
            ::usleep(10 * 1000);
        }
        return holds();
    }

    int countOf(const Texts& requests, const std::string& request)
    {
        return static_cast<int>(std::count(requests.begin(), requests.end(), request));
    }

    enum class Change { Unchanged, Added, Removed, Modified };

    // etag and lastModified choose which validators the pages send; ignoresConditions makes the
    // fixture pages answer in full even to conditional requests.
    struct RescanCase {
        const char* name;
        Change change;
        bool etag;
        bool lastModified;
        bool ignoresConditions = false;
    };

    class RescanVersusFresh : public ::testing::TestWithParam<RescanCase> { };

    FixturePage page(const RescanCase& c, std::string body, const char* tag, const char* date)
    {
        // The date is sent only when the case asks for Last-Modified, and the tag only when it
        // asks for an ETag.
        FixturePage p(std::move(body), c.lastModified ? std::optional<std::string>(date) : std::nullopt);
        if (c.etag)
            p.etag = tag;
        p.ignoresConditions = c.ignoresConditions;
        return p;
    }

    TEST_P(RescanVersusFresh, GivesTheSameDocumentsRowsAndErrorLines)
    {
        const RescanCase& c = GetParam();
        TempDir dir;
        FixtureSite site(std::map<std::string, FixturePage> {});
        // broken.html is linked from the root but never given a page, so every scan reports it as
        // failed.
        site.setPage("/", page(c, linksPage({ "a.html", "b.html", "c.html", "broken.html" }), "\"r1\"", kMay2020));
        site.setPage("/a.html", page(c, linksPage({ "b.html" }), "\"a1\"", kMay2020));
        site.setPage("/b.html", page(c, linksPage({ "c.html" }), "\"b1\"", kMay2020));
        site.setPage("/c.html", page(c, "", "\"c1\"", kJune2021));
        const std::string root = site.url() + "/";

        // The first scan fills site.quillon. The re-scan reuses that project, while the fresh scan
        // starts with fresh.quillon, so the re-scan must reach with its memory what the fresh scan
        // finds from nothing.
        const Result first = scan(dir, "first", "site.quillon", root);
        ASSERT_EQ(first.exit, 0) << first;

        switch (c.change) {
        case Change::Unchanged:
            break;
        case Change::Added:
            site.setPage("/",
                page(c, linksPage({ "a.html", "b.html", "c.html", "broken.html", "d.html" }), "\"r2\"", kJune2021));
            site.setPage("/d.html", page(c, linksPage({ "a.html" }), "\"d1\"", kJune2021));
            break;
        case Change::Removed:
            // The root now links only a.html and broken.html, and a.html links nothing, so b.html
            // and c.html can no longer be reached; c.html must be reported gone.
            site.setPage("/", page(c, linksPage({ "a.html", "broken.html" }), "\"r2\"", kJune2021));
            site.setPage("/a.html", page(c, "", "\"a2\"", kJune2021));
            site.setPage("/b.html", FixturePage("", std::nullopt, 404, 404));
            break;
        case Change::Modified:
            // Same validators' kind, new values, new links.
            site.setPage("/b.html", page(c, linksPage({ "c.html", "e.html" }), "\"b2\"", kJune2021));
            site.setPage("/e.html", page(c, "", "\"e1\"", kJune2021));
            break;
        }
        // Requests are cleared so that rescanRequests holds only the re-scan's.
        site.clearRequests();
        const Result rescan = scan(dir, "rescan", "site.quillon", root, { "--changes", "changes.csv" });
        const Texts rescanRequests = site.requested();
        const Result fresh = scan(dir, "fresh", "fresh.quillon", root);
        EXPECT_EQ(rescan, fresh) << "re-scan:\n" << rescan << "\nfresh:\n" << fresh;

        const std::string changes = readFile(dir.file("changes.csv"));
        // The changes file starts with its CSV header, ended by CR LF like every record.
        EXPECT_TRUE(changes.starts_with("change,url\r\n")) << changes;
        if (c.change == Change::Unchanged) {
            // The leading "\n" makes the search match only at the start of a record.
            EXPECT_EQ(changes.find("\nchanged,"), std::string::npos) << changes;
        }
        if (c.change == Change::Modified) {
            EXPECT_NE(changes.find("changed," + site.url("/b.html") + "\r\n"), std::string::npos) << changes;
        }
        if (c.change == Change::Added) {
            EXPECT_NE(changes.find("new," + site.url("/d.html") + "\r\n"), std::string::npos) << changes;
        }
        if (c.change == Change::Removed) {
            EXPECT_NE(changes.find("gone," + site.url("/c.html") + "\r\n"), std::string::npos) << changes;
        }
        EXPECT_NE(changes.find("failed," + site.url("/broken.html") + "\r\n"), std::string::npos) << changes;

        // With a date in the GET's answer, no HEAD is sent for a page that answered.
        if (c.lastModified) {
            // With a date in the answer, the GET alone settles a page: /a.html is asked for once.
            EXPECT_EQ(countOf(rescanRequests, "/a.html"), 1) << testing::PrintToString(rescanRequests);
        }
    }

    // Each instance takes its case's name, so a failure names the validators and the change
    // involved.
    INSTANTIATE_TEST_SUITE_P(Cases, RescanVersusFresh,
        ::testing::Values(RescanCase { "UnchangedBoth", Change::Unchanged, true, true },
            RescanCase { "UnchangedEtagOnly", Change::Unchanged, true, false },
            RescanCase { "UnchangedDateOnly", Change::Unchanged, false, true },
            RescanCase { "UnchangedNoValidator", Change::Unchanged, false, false },
            RescanCase { "AddedBoth", Change::Added, true, true },
            RescanCase { "AddedEtagOnly", Change::Added, true, false },
            RescanCase { "RemovedBoth", Change::Removed, true, true },
            RescanCase { "RemovedDateOnly", Change::Removed, false, true },
            RescanCase { "ModifiedBoth", Change::Modified, true, true },
            RescanCase { "ModifiedEtagOnly", Change::Modified, true, false },
            RescanCase { "ModifiedDateOnly", Change::Modified, false, true },
            RescanCase { "ModifiedNoValidator", Change::Modified, false, false },
            RescanCase { "ModifiedServerIgnoresConditions", Change::Modified, true, true, true },
            RescanCase { "UnchangedServerIgnoresConditions", Change::Unchanged, true, true, true }),
        [](const auto& info) { return std::string(info.param.name); });

    // Root and 20 pages, each with an ETag and a date. The second run has no --quiet, so its
    // standard error holds the changes summary and the project line.
    TEST(CliProject, UnchangedRescanAsksEachPageOnceAndDownloadsNoBody)
    {
        TempDir dir;
        FixtureSite site(std::map<std::string, FixturePage> {});
        Texts links;
        for (int i = 0; i < 20; ++i)
            links.push_back("p" + std::to_string(i) + ".html");
        FixturePage root(linksPage(links), std::string(kMay2020));
        root.etag = "\"root\"";
        site.setPage("/", root);
        for (int i = 0; i < 20; ++i) {
            FixturePage p(linksPage({ "p0.html" }), std::string(kMay2020));
            p.etag = "\"p" + std::to_string(i) + "\"";
            site.setPage("/p" + std::to_string(i) + ".html", p);
        }
        const Result first = scan(dir, "first", "site.quillon", site.url() + "/");
        ASSERT_EQ(first.exit, 0) << first;
        site.clearRequests();
        const CliRun run = runCli(
            { "--store", "again.s3db", "--project", "site.quillon", "--changes", "changes.csv", site.url() + "/" },
            dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // One GET a page, the root's included; not one HEAD.
        const Texts requests = site.requests();
        // 21 requests, the root plus the 20 pages, each a GET: unchanged pages cost no HEAD and no
        // second request.
        EXPECT_EQ(requests.size(), 21u) << testing::PrintToString(requests);
        for (const std::string& request : requests)
            EXPECT_TRUE(request.starts_with("GET ")) << request;
        // The summary must read as messageChangements builds it with 21 in its fourth count and
        // zero in the others.
        EXPECT_NE(run.err.find(messageChangements(0, 0, 0, 21, 0)), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(txtprojet + "site.quillon"), std::string::npos) << run.err;
    }

    // Resume: a scan stopped by a signal at several points, then continued, ends as one scan would.
    struct ResumeCase {
        const char* name;
        // The signal sent to the running scan, and how many pages the store must hold as done
        // before it is sent.
        int signal;
        int doneBeforeSignal;
    };

    class ResumedScan : public ::testing::TestWithParam<ResumeCase> { };

    TEST_P(ResumedScan, EndsAsAnUninterruptedScanWithoutFetchingADonePageAgain)
    {
        const ResumeCase& c = GetParam();
        TempDir dir;
        FixtureSite site(std::map<std::string, FixturePage> {});
        Texts links;
        for (int i = 0; i < 12; ++i)
            links.push_back("p" + std::to_string(i) + ".html");
        links.push_back("missing.html");
        site.setPage("/", FixturePage(linksPage(links), std::string(kMay2020)));
        // The 40 ms delay keeps the scan busy long enough for the signal to land mid-scan.
        for (int i = 0; i < 12; ++i) {
            // Each page a little slow, so that the signal finds the scan at work.
            site.setPage("/p" + std::to_string(i) + ".html",
                test::slow(FixturePage(linksPage({ "q" + std::to_string(i) + ".html" }), std::string(kJune2021)), 40));
            site.setPage("/q" + std::to_string(i) + ".html", FixturePage("", std::string(kMay2020)));
        }
        const std::string root = site.url() + "/";
        const Result whole = scan(dir, "whole", "whole.quillon", root);
        ASSERT_EQ(whole.exit, 0) << whole;

        site.clearRequests();
        // With one connection pages are fetched one after another, so the done count rises
        // steadily towards the threshold.
        const Texts args = { "--quiet", "--errors", "--connections", "1", "--store", "cut.s3db", "--simple",
            "cut-simple.xml", "--advanced", "cut-advanced.xml", "--project", "cut.quillon", root };
        {
            // The scan's output goes to a file; the test's own descriptor is closed right after
            // CliProcess is built.
            const int out = ::open(dir.file("cut-out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            CliProcess cli(args, dir.path(), out);
            ::close(out);
            // The store may not exist yet, or may not be readable while the scan writes to it; any
            // exception counts as not ready yet.
            ASSERT_TRUE(eventually([&] {
                try {
                    return UrlStore(dir.file("cut.s3db")).countDone() >= c.doneBeforeSignal;
                } catch (const std::exception&) {
                    return false;
                }
            }));
            // After the signal the test waits for the process to end before reading its project.
            cli.signal(c.signal);
            cli.wait();
        }
        // What the project holds as done was fetched before the stop.
        std::set<std::string> done;
        {
            SQLite::Database db(dir.file("cut.quillon"), SQLite::OPEN_READONLY);
            // The pages the stopped run recorded for its scan; cutting the site's address off
            // leaves each page's path.
            SQLite::Statement query(db, "SELECT urls.url FROM scan_pages JOIN urls ON urls.id=scan_pages.url_id");
            while (query.executeStep())
                done.insert(query.getColumn(0).getString().substr(site.url().size()));
        }
        // At least one page must be recorded, or the check on re-fetching would prove nothing.
        ASSERT_FALSE(done.empty());
        site.clearRequests();
        Texts resume = args;
        // --resume goes before the root, which must stay the last argument.
        resume.insert(resume.end() - 1, "--resume");
        const Result resumed = collect(runCli(resume, dir.path()), dir, "cut");
        EXPECT_EQ(resumed, whole) << "resumed:\n" << resumed << "\nwhole:\n" << whole;
        for (const std::string& target : site.requested()) {
            // The root is requested as "/" but stored as the site's address without a slash, which
            // leaves "" once the prefix is cut.
            const std::string path = target == "/" ? "" : target;
            EXPECT_FALSE(done.contains(path)) << target << " was done before the stop and fetched again";
        }
    }

    // SIGKILL cannot be caught, so those cases resume from whatever the project held when the
    // process died.
    INSTANTIATE_TEST_SUITE_P(Signals, ResumedScan,
        ::testing::Values(ResumeCase { "InterruptEarly", SIGINT, 2 }, ResumeCase { "InterruptLate", SIGINT, 9 },
            ResumeCase { "TerminateEarly", SIGTERM, 1 }, ResumeCase { "TerminateMiddle", SIGTERM, 6 },
            ResumeCase { "KillEarly", SIGKILL, 3 }, ResumeCase { "KillLate", SIGKILL, 11 }),
        [](const auto& info) { return std::string(info.param.name); });

    // With many connections, a stop (not a kill) first takes the pages whose requests were in flight: the
    // resumed scan asks for none of the first run's pages again.
    TEST(ResumedScanWithConnections, AsksForNoPageOfTheStoppedRunAgain)
    {
        // Only the signals the program can catch; a kill would give it no chance to finish the
        // requests in flight.
        for (const int signal : { SIGINT, SIGTERM }) {
            SCOPED_TRACE(signal);
            TempDir dir;
            FixtureSite site(std::map<std::string, FixturePage> {});
            Texts links;
            for (int i = 0; i < 40; ++i)
                links.push_back("p" + std::to_string(i) + ".html");
            links.push_back("missing.html");
            site.setPage("/", FixturePage(linksPage(links), std::string(kMay2020)));
            for (int i = 0; i < 40; ++i) {
                site.setPage("/p" + std::to_string(i) + ".html",
                    test::slow(
                        FixturePage(linksPage({ "q" + std::to_string(i) + ".html" }), std::string(kJune2021)), 40));
                site.setPage("/q" + std::to_string(i) + ".html", FixturePage("", std::string(kMay2020)));
            }
            const std::string root = site.url() + "/";
            const Result whole = scan(dir, "whole", "whole.quillon", root);
            ASSERT_EQ(whole.exit, 0) << whole;

            site.clearRequests();
            const Texts args = { "--quiet", "--errors", "--store", "cut.s3db", "--simple", "cut-simple.xml",
                "--advanced", "cut-advanced.xml", "--project", "cut.quillon", root };
            {
                const int out = ::open(dir.file("cut-out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                CliProcess cli(args, dir.path(), out);
                ::close(out);
                ASSERT_TRUE(eventually([&] {
                    try {
                        return UrlStore(dir.file("cut.s3db")).countDone() >= 6;
                    } catch (const std::exception&) {
                        return false;
                    }
                }));
                cli.signal(signal);
                cli.wait();
            }
            const Texts first = site.requested();
            // The site has 80 linked pages plus the root and a missing one; a done count under 80
            // shows the signal came before the scan ended.
            ASSERT_LT(UrlStore(dir.file("cut.s3db")).countDone(), 80) << "the scan ended before the signal";
            site.clearRequests();
            Texts resume = args;
            resume.insert(resume.end() - 1, "--resume");
            const Result resumed = collect(runCli(resume, dir.path()), dir, "cut");
            EXPECT_EQ(resumed, whole) << "resumed:\n" << resumed << "\nwhole:\n" << whole;
            const std::set<std::string> before(first.begin(), first.end());
            // Request targets are compared across both runs, so any page fetched by the stopped
            // run and again by the resumed one fails.
            for (const std::string& target : site.requested())
                EXPECT_FALSE(before.contains(target)) << target << " was asked for by both runs";
        }
    }

    // The project file: refused untouched when it is not one or is newer, an older one migrated.
    TEST(CliProject, RefusesWhatIsNotAProjectAndLeavesItAsItWas)
    {
        TempDir dir;
        FixtureSite site(std::map<std::string, FixturePage> { { "/", FixturePage("") } });
        // Three files to refuse: plain text, an SQLite database without the project's application
        // id, and one with that id but a schema version one past kProjectVersion.
        const std::string text = "not a database at all\n";
        test::writeFile(dir.file("text.quillon"), text);
        {
            SQLite::Database db(dir.file("other.db"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE notes (body TEXT)");
        }
        {
            SQLite::Database db(dir.file("newer.quillon"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("PRAGMA application_id=" + std::to_string(0x5155494C));
            db.exec("PRAGMA user_version=" + std::to_string(kProjectVersion + 1));
            db.exec("CREATE TABLE future (x)");
        }
        // Their bytes are kept to show afterwards that the refusal left each file exactly as it
        // was.
        const std::string other = readFile(dir.file("other.db"));
        const std::string newer = readFile(dir.file("newer.quillon"));
        struct Case {
            const char* file;
            const std::string* bytes;
            std::string message;
        };
        for (const bool french : { true, false }) {
            // The expected message is built in the same language that LANG selects for the run.
            chargeTextesProjet(french);
            const Case cases[] = {
                { "text.quillon", &text, messageProjetEtranger("text.quillon") },
                { "other.db", &other, messageProjetEtranger("other.db") },
                { "newer.quillon", &newer, messageProjetRecent("newer.quillon", kProjectVersion + 1) },
            };
            for (const Case& c : cases) {
                const CliRun run = runCli({ "--project", c.file, site.url() + "/" }, dir.path(),
                    { french ? "LANG=fr_FR.UTF-8" : "LANG=en_US.UTF-8" });
                // Each refusal ends with status 2 and a message naming the file.
                EXPECT_EQ(run.exitCode, 2) << c.file;
                EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
                EXPECT_EQ(readFile(dir.file(c.file)), *c.bytes) << c.file;
                // No "-wal" file appears beside the refused file.
                EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(c.file) + "-wal"))) << c.file;
            }
        }
        // The French texts are loaded again once both languages have been checked.
        chargeTextesProjet(true);
    }

    TEST(CliProject, MigratesAnOlderProjectForwardKeepingItsPages)
    {
        TempDir dir;
        FixtureSite site(std::map<std::string, FixturePage> {
            { "/", FixturePage(linksPage({ "a.html" })) }, { "/a.html", FixturePage("") } });
        {
            // A project of the first schema: URLs and scans, no choices yet.
            SQLite::Database db(dir.file("old.quillon"), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("PRAGMA application_id=" + std::to_string(0x5155494C));
            // The tables and index of schema version 1; a later version adds tables, which the
            // migration must create.
            db.exec("CREATE TABLE urls (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, first_scan INTEGER NOT NULL"
                    " DEFAULT 0, last_scan INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 0, etag TEXT,"
                    " last_modified TEXT, date TEXT, fingerprint INTEGER, links BLOB, flags INTEGER NOT NULL DEFAULT 0,"
                    " gone INTEGER NOT NULL DEFAULT 0)");
            db.exec("CREATE TABLE scans (id INTEGER PRIMARY KEY, started TEXT, ended TEXT, root TEXT NOT NULL, options"
                    " TEXT, state TEXT NOT NULL, pages INTEGER NOT NULL DEFAULT 0, added INTEGER NOT NULL DEFAULT 0,"
                    " gone INTEGER NOT NULL DEFAULT 0, changed INTEGER NOT NULL DEFAULT 0, unchanged INTEGER NOT NULL"
                    " DEFAULT 0, failed INTEGER NOT NULL DEFAULT 0, root_final TEXT, root_failure TEXT, root_reason"
                    " TEXT, case_variants BLOB)");
            db.exec("CREATE TABLE scan_pages (scan INTEGER NOT NULL, url_id INTEGER NOT NULL, change INTEGER NOT NULL,"
                    " left_out INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY (scan, url_id)) WITHOUT ROWID");
            db.exec("CREATE INDEX scan_pages_seq ON scan_pages (scan, seq)");
            db.exec("CREATE TABLE scan_errors (scan INTEGER NOT NULL, seq INTEGER NOT NULL, line TEXT NOT NULL,"
                    " PRIMARY KEY (scan, seq)) WITHOUT ROWID");
            db.exec("CREATE TABLE scan_refused (scan INTEGER NOT NULL, url TEXT NOT NULL, PRIMARY KEY (scan, url))"
                    " WITHOUT ROWID");
            db.exec("CREATE INDEX urls_gone ON urls (gone)");
            db.exec(
                "INSERT INTO scans (id, started, root, state) VALUES (1, '2026-01-02T03:04:05Z', 'x', 'completed')");
            // a.html is known from scan 1 without a fingerprint; old.html has fingerprint 7 and is
            // not linked any more.
            db.exec("INSERT INTO urls (url, first_scan, last_scan, status) VALUES ('" + site.url("/a.html")
                + "', 1, 1, 200)");
            // A page no longer linked, with the fingerprint its last scan read.
            db.exec("INSERT INTO urls (url, first_scan, last_scan, status, fingerprint) VALUES ('"
                + site.url("/old.html") + "', 1, 1, 200, 7)");
            // Version 1 makes the run migrate the file before using it.
            db.exec("PRAGMA user_version=1");
        }
        const CliRun run
            = runCli({ "--project", "old.quillon", "--dates", "honest", "--changes", "changes.csv", site.url() + "/" },
                dir.path(), { "LANG=en_US.UTF-8" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        {
            SQLite::Database db(dir.file("old.quillon"), SQLite::OPEN_READONLY);
            // The file now carries the current schema version.
            EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), kProjectVersion);
            // The IndexNow submissions' table came with the migration, empty: nothing was submitted yet.
            EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM indexnow").getInt(), 0);
            EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM pragma_table_info('indexnow')"
                                    " WHERE name IN ('url', 'date', 'status', 'fingerprint', 'gone')")
                          .getInt(),
                5);
        }
        // The page known before the migration is no new page.
        EXPECT_EQ(readFile(dir.file("changes.csv")),
            "change,url\r\nnew," + site.url() + "\r\nchanged," + site.url("/a.html") + "\r\ngone,"
                + site.url("/old.html") + "\r\n");
        Project project(dir.file("old.quillon"));
        // A fingerprint known before is dated by the scan that read it (2026-01-02T03:04:05Z).
        EXPECT_EQ(project.remembered(site.url("/old.html"))->contentChanged, 1767323045);
        // The page read again keeps its honest date and its source for the next scan.
        const RememberedUrl a = *project.remembered(site.url("/a.html"));
        // Read with --dates honest, the page records "content" as the source of its date.
        EXPECT_EQ(a.dateSource, "content");
        ASSERT_TRUE(a.contentChanged);
        EXPECT_FALSE(a.honestDate.empty());
    }

    // Choices and rules shape the advanced sitemap with the root first; gone URLs keep their choices.
    TEST(CliProject, ChoicesAndRulesShapeTheAdvancedSitemap)
    {
        TempDir dir;
        FixtureSite site(std::map<std::string, FixturePage> {});
        site.setPage("/", FixturePage(linksPage({ "blog/a.html", "blog/b.html", "tmp/t.html", "p.html" })));
        for (const char* path : { "/blog/a.html", "/blog/b.html", "/tmp/t.html", "/p.html" })
            site.setPage(path, FixturePage("", std::string(kMay2020)));
        const std::string root = site.url() + "/";
        // Rules are "pattern=frequency,priority", "pattern=exclude" or a priority alone. b.html
        // matches both blog rules and ends with weekly from the first and 0.9 from the last.
        const Texts rules = { "--rule", "/blog/*=weekly,0.6", "--rule", "/tmp/*=exclude", "--rule", "/blog/b*=0.9" };
        Result first = scan(dir, "one", "site.quillon", root, rules);
        ASSERT_EQ(first.exit, 0) << first;
        {
            // The owner's choices are written straight into the project between runs; they
            // override the rules, so a.html gets daily and 1.0 instead of weekly and 0.6.
            Project project(dir.file("site.quillon"));
            UrlChoice owner;
            owner.include = true;
            owner.frequency = "daily";
            owner.priority = "1.0";
            owner.ownerSet = true;
            project.setChoice(site.url("/blog/a.html"), owner);
            owner.frequency = "yearly";
            owner.priority = "0.1";
            // The same choice object is reused for the root, now yearly and 0.1.
            project.setChoice(site.url(), owner);
        }
        // The rules are kept in the project: the next run gives none.
        Result second = scan(dir, "two", "site.quillon", root);
        ASSERT_EQ(second.exit, 0) << second;
        // The date kMay2020 gives the pages, written as a W3C date.
        const std::string date = "2020-05-04";
        const auto entry = [&](const std::string& loc, const std::string& lastmod, const char* freq, const char* prio) {
            std::string block = "  <url>\r\n     <loc>" + loc + "</loc>\r\n";
            if (!lastmod.empty())
                block += "     <lastmod>" + lastmod + "</lastmod>\r\n";
            return block + "     <changefreq>" + freq + "</changefreq>\r\n     <priority>" + prio
                + "</priority>\r\n  </url>\r\n";
        };
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
        // The root sends no Last-Modified, so its date is read from the first <lastmod>, which
        // belongs to the root since it is written first.
        const std::string rootDate = second.advanced.substr(second.advanced.find("<lastmod>") + 9, 10);
        // tmp/t.html is excluded; p.html matches no rule and takes monthly and 0.5.
        const std::string expected = head + entry(site.url(), rootDate, "yearly", "0.1")
            + entry(site.url("/blog/a.html"), date, "daily", "1.0")
            + entry(site.url("/blog/b.html"), date, "weekly", "0.9")
            + entry(site.url("/p.html"), date, "monthly", "0.5") + "</urlset>\r\n";
        EXPECT_EQ(second.advanced, expected);
        // The simple sitemap stays the list of the addresses found.
        EXPECT_NE(second.simple.find(site.url("/tmp/t.html")), std::string::npos);

        // Gone, then back: the owner's choice returns with the page.
        site.setPage("/", FixturePage(linksPage({ "blog/b.html", "tmp/t.html", "p.html" })));
        Result third = scan(dir, "three", "site.quillon", root);
        // a.html is no longer linked and leaves the advanced sitemap, while the project keeps it
        // marked gone.
        EXPECT_EQ(third.advanced.find("/blog/a.html"), std::string::npos);
        {
            Project project(dir.file("site.quillon"));
            EXPECT_TRUE(project.remembered(site.url("/blog/a.html"))->gone);
        }
        site.setPage("/", FixturePage(linksPage({ "blog/a.html", "blog/b.html", "tmp/t.html", "p.html" })));
        Result fourth = scan(dir, "four", "site.quillon", root);
        // Linked again, a.html comes back with daily and 1.0, giving exactly the second run's
        // document.
        EXPECT_EQ(fourth.advanced, expected);
    }

    TEST(CliProject, ProjectOptionsAreCheckedBeforeAnythingIsTouched)
    {
        TempDir dir;
        struct Case {
            Texts args;
            const char* says;
        };
        // --resume and --rule need --project, --remember cannot go with --project, and a rule is
        // refused for an unknown frequency, a pattern not starting with "/" or a priority above
        // 1.0; each message quotes the faulty rule.
        const Case cases[] = {
            { { "--resume", "http://127.0.0.1:9/" }, "need a project" },
            { { "--rule", "/a*=weekly", "http://127.0.0.1:9/" }, "need a project" },
            { { "--project", "p.quillon", "--remember", "http://127.0.0.1:9/" }, "two projects" },
            { { "--project", "p.quillon", "--rule", "/a*=sometimes", "http://127.0.0.1:9/" }, "/a*=sometimes" },
            { { "--project", "p.quillon", "--rule", "a*=weekly", "http://127.0.0.1:9/" }, "a*=weekly" },
            { { "--project", "p.quillon", "--rule", "/a*=1.5", "http://127.0.0.1:9/" }, "/a*=1.5" },
        };
        for (const Case& c : cases) {
            const CliRun run = runCli(c.args, dir.path());
            EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(c.args);
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            // Every refusal comes before p.quillon is created.
            EXPECT_FALSE(std::filesystem::exists(dir.file("p.quillon")));
        }
    }

    TEST(CliProject, RememberUsesTheSitesOwnProjectInTheDataFolder)
    {
        TempDir dir;
        FixtureSite site(std::map<std::string, FixturePage> { { "/", FixturePage("") } });
        // XDG_DATA_HOME points into the temporary folder, so the project is made under dir/data.
        const CliRun run = runCli({ "--remember", "--store", "s.s3db", site.url() + "/" }, dir.path(),
            { "XDG_DATA_HOME=" + dir.file("data"), "LANG=en_US.UTF-8" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::filesystem::path folder = dir.file("data") + "/org.quillon.Quillon/projects";
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".quillon")
                names.push_back(entry.path().filename().string());
        }
        ASSERT_EQ(names.size(), 1u);
        const std::string port = site.url().substr(site.url().rfind(':') + 1);
        // The project's name starts with the root's host and port.
        EXPECT_TRUE(names.front().starts_with("127.0.0.1-" + port + "-")) << names.front();
        // Standard error names the project by its full path.
        EXPECT_NE(run.err.find(", project: " + (folder / names.front()).string()), std::string::npos) << run.err;
    }

} // namespace
} // namespace quillon
