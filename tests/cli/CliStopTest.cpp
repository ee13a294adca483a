// quillon-cli stopped by a signal, its outputs in order and its input checked first: run as a
// process against sites on loopback.

#include "store/UrlStore.h"
#include "texts/Textes.h"

#include "CrawlTestSupport.h"
#include "SchemaCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;
    using test::readFile;
    using test::TempDir;
    using test::writeFile;

    // A running quillon-cli: standard output on the descriptor given, standard error into a file, the
    // locale English. The program is killed if a test leaves it running.
    class CliProcess {
    public:
        CliProcess(const Texts& args, const std::filesystem::path& cwd, int out)
            : m_errFile(m_errDir.file("stderr"))
        {
            const char* program = std::getenv("QUILLON_CLI");
            if (program == nullptr || *program == '\0')
                program = QUILLON_CLI_PATH;
            // Everything the child needs is made before the fork: it only redirects and executes.
            std::vector<std::string> argvText = { program };
            argvText.insert(argvText.end(), args.begin(), args.end());
            std::vector<std::string> envText = { "LANG=en_US.UTF-8" };
            for (char** e = environ; *e != nullptr; ++e) {
                const std::string_view entry = *e;
                if (!entry.starts_with("LANG=") && !entry.starts_with("LC_ALL=") && !entry.starts_with("LC_MESSAGES="))
                    envText.emplace_back(entry);
            }
            std::vector<char*> argv;
            for (std::string& a : argvText)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            std::vector<char*> envp;
            for (std::string& e : envText)
                envp.push_back(e.data());
            envp.push_back(nullptr);
            const int err = ::open(m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const std::string folder = cwd.string();

            m_pid = ::fork();
            if (m_pid == 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(err, STDERR_FILENO);
                ::close(STDIN_FILENO);
                if (::chdir(folder.c_str()) != 0)
                    ::_exit(126);
                ::execve(program, argv.data(), envp.data());
                ::_exit(127);
            }
            ::close(err);
        }
        ~CliProcess()
        {
            if (m_pid > 0 && !m_ended) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        CliProcess(const CliProcess&) = delete;
        CliProcess& operator=(const CliProcess&) = delete;

        void signal(int number) { ::kill(m_pid, number); }

        // The exit status once the program ends; -1 when a signal killed it. A program still running
        // after 20 seconds is hung (a request the stop did not cut short runs up to its 60-second
        // time-out): it is killed and the test fails.
        int wait()
        {
            int status = 0;
            for (int waited = 0; ::waitpid(m_pid, &status, WNOHANG) == 0; ++waited) {
                if (waited == 2000) {
                    ADD_FAILURE() << "quillon-cli did not end";
                    ::kill(m_pid, SIGKILL);
                    ::waitpid(m_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            m_ended = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }

        std::string err() const { return readFile(m_errFile); }

    private:
        TempDir m_errDir;
        std::string m_errFile;
        pid_t m_pid = -1;
        bool m_ended = false;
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

    // A site whose page /slow.html answers only once released, so that a scan can be caught waiting
    // for it; /wide.html links to `pages` more pages, so that a sitemap of it is long.
    class StopSite {
    public:
        explicit StopSite(int pages = 0)
        {
            Texts many;
            for (int i = 0; i < pages; ++i)
                many.push_back(
                    "page-with-a-rather-long-name-so-that-the-document-grows-" + std::to_string(i) + ".html");
            m_server.server().Get(".*", [this, many](const httplib::Request& req, httplib::Response& res) {
                if (req.path == "/") {
                    res.set_content(linksPage({ "a.html", "slow.html", "wide.html" }), "text/html");
                } else if (req.path == "/slow.html") {
                    std::unique_lock lock(m_mutex);
                    m_slowAsked = true;
                    // No time-out: only a request the stop cuts short lets the program end before the release.
                    m_released.wait(lock, [this] { return m_release; });
                    res.set_content("", "text/html");
                } else if (req.path == "/wide.html") {
                    res.set_content(linksPage(many), "text/html");
                } else {
                    res.set_content("", "text/html");
                }
            });
            m_server.start();
        }
        ~StopSite() { release(); }

        std::string url() const { return m_server.url(); }
        bool slowAsked()
        {
            const std::lock_guard lock(m_mutex);
            return m_slowAsked;
        }
        // Lets /slow.html answer, at once from now on.
        void release()
        {
            {
                const std::lock_guard lock(m_mutex);
                m_release = true;
            }
            m_released.notify_all();
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_released;
        bool m_slowAsked = false;
        bool m_release = false;
        test::TestServer m_server;
    };

    // SIGINT, SIGTERM, SIGHUP and SIGQUIT, during the crawl (waiting for a page) and while the sitemaps are written (a
    // temporary file staged, the other sitemap waiting for a standard output nobody reads): the run
    // ends with 128 plus the signal, the sitemaps already there are left byte for byte, no temporary
    // file and no lock file stay, and the store is whole and holds no half page.
    TEST(CliStop, SignalsAtEachPhaseLeaveTheOldFilesAndNoTemporary)
    {
        chargeanglais();
        struct Case {
            const char* phase;
            int signal;
            bool duringWrite;
        };
        const Case cases[] = {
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
            StopSite site(c.duringWrite ? 100 : 0);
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
            args.push_back(site.url() + "/");
            CliProcess cli(args, dir.path(), out[1]);
            ::close(out[1]);

            if (c.duringWrite) {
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
            if (c.duringWrite) {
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
