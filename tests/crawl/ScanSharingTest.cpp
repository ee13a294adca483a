// Scans that meet on one store: a second scan is refused and changes nothing, whether it comes from
// this process or from a command line run beside it, and a scan waits for another connection's lock.

#include "crawl/Crawler.h"

#include "store/StoreError.h"
#include "texts/Textes.h"

#include "CrawlTestSupport.h"
#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::linksPage;
    using test::readFile;
    using test::TempDir;
    using test::TestServer;

    // A site whose page /slow.html holds its first answer until release(): a scan is then caught
    // mid-way, holding its store, for as long as the test needs.
    class HeldSite {
    public:
        HeldSite()
        {
            m_server.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                if (req.path == "/") {
                    res.set_content(linksPage({ "a.html", "slow.html" }), "text/html");
                } else if (req.path == "/a.html") {
                    res.set_content(linksPage({ "b.html" }), "text/html");
                } else if (req.path == "/b.html") {
                    res.set_content("", "text/html");
                } else if (req.path == "/slow.html") {
                    if (req.method == "GET" && firstCall()) {
                        m_reached.set_value();
                        m_released.wait();
                        if (m_onRelease)
                            m_onRelease();
                    }
                    res.set_content(linksPage({ "c.html" }), "text/html");
                } else if (req.path == "/c.html") {
                    res.set_content("", "text/html");
                } else {
                    res.status = 404;
                }
            });
            m_server.start();
        }
        ~HeldSite() { release(); }

        std::string root() const { return m_server.url(); }
        // Every page of the site, as a whole scan stores them.
        Texts pages() const
        {
            return { root() + "/a.html", root() + "/slow.html", root() + "/b.html", root() + "/c.html" };
        }
        // Waits until a scan is held in /slow.html; false after a minute without one.
        bool waitUntilHeld() { return m_reachedFuture.wait_for(std::chrono::minutes(1)) == std::future_status::ready; }
        void release()
        {
            const std::lock_guard lock(m_mutex);
            if (!m_releasedSet) {
                m_releasedSet = true;
                m_release.set_value();
            }
        }
        // Runs on the server's thread, inside the held answer, just before it goes out.
        void onRelease(std::function<void()> action) { m_onRelease = std::move(action); }

    private:
        bool firstCall()
        {
            const std::lock_guard lock(m_mutex);
            return !std::exchange(m_called, true);
        }

        std::mutex m_mutex;
        bool m_called = false;
        bool m_releasedSet = false;
        std::promise<void> m_reached;
        std::future<void> m_reachedFuture = m_reached.get_future();
        std::promise<void> m_release;
        std::shared_future<void> m_released = m_release.get_future().share();
        std::function<void()> m_onRelease;
        TestServer m_server;
    };

    // Runs quillon-cli in `dir` with `arguments`; its standard error goes to `dir`/`errFile`.
    int runCli(const TempDir& dir, const std::string& arguments, const std::string& errFile)
    {
        const char* program = std::getenv("QUILLON_CLI");
        const std::string command = "cd '" + dir.path().string() + "' && '"
            + std::string(program && *program ? program : QUILLON_CLI_PATH) + "' --quiet " + arguments + " 2>"
            + errFile;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int locCount(const std::string& document)
    {
        int n = 0;
        for (std::size_t at = document.find("<loc>"); at != std::string::npos; at = document.find("<loc>", at + 1))
            ++n;
        return n;
    }

    class ScanSharing : public ::testing::Test {
    protected:
        void SetUp() override { chargefrancais(); }

        Texts storedUrls(const std::string& file)
        {
            Texts urls;
            for (const StoredUrl& row : UrlStore(file).allRows())
                urls.push_back(row.url);
            return urls;
        }

        TempDir m_dir;
        std::string m_file = m_dir.file("quillon.s3db");
        HeldSite m_site;
    };

    // Two scans of this process on two connections to one file: the second launch, made while the
    // first is held mid-way, is refused before it changes anything; the first ends with the whole site.
    TEST_F(ScanSharing, aSecondCrawlerOnTheStoreIsRefusedAndTheFirstCompletes)
    {
        UrlStore firstStore(m_file);
        ScanState firstState;
        test::RecordingFrontEnd firstFront;
        Crawler first(firstStore, firstState, firstFront);

        UrlStore secondStore(m_file);
        ScanState secondState;
        secondState.listeurls = { "http://earlier.test" };
        test::RecordingFrontEnd secondFront;
        Crawler second(secondStore, secondState, secondFront);

        bool tried = false;
        firstFront.onProcessEvents = [&] {
            if (tried || firstStore.countAll() == 0)
                return;
            tried = true;
            const Texts before = storedUrls(m_file);
            EXPECT_THROW(second.ButtonScan1Click(m_site.root(), kDefaultFileTypes), StoreBusyError);
            EXPECT_EQ(storedUrls(m_file), before);
            EXPECT_TRUE(secondFront.calls.empty());
            EXPECT_EQ(secondState.listeurls, Texts { "http://earlier.test" });
        };
        m_site.release();
        ASSERT_EQ(first.ButtonScan1Click(m_site.root(), kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_TRUE(tried);
        EXPECT_EQ(storedUrls(m_file), m_site.pages());
        EXPECT_EQ(firstStore.countDone(), 4);

        // Once the first scan is over, the other one runs.
        ASSERT_EQ(second.ButtonScan1Click(m_site.root(), kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(storedUrls(m_file), m_site.pages());
    }

    // The command line beside a running command line, on one store: refused with exit 1 and a message,
    // no sitemap, while the first writes the whole site once.
    TEST_F(ScanSharing, aSecondCommandLineOnTheStoreIsRefused)
    {
        std::future<int> first = std::async(
            std::launch::async, [&] { return runCli(m_dir, "--simple first.xml " + m_site.root(), "first.err"); });
        // Lets the first run go on whatever happens below, before its end is waited for.
        const struct Release {
            HeldSite& site;
            ~Release() { site.release(); }
        } release { m_site };
        ASSERT_TRUE(m_site.waitUntilHeld());
        const Texts before = storedUrls(m_file);

        EXPECT_EQ(runCli(m_dir, "--simple second.xml " + m_site.root(), "second.err"), 1);
        EXPECT_EQ(readFile(m_dir.file("second.err")), "quillon-cli: " + messageScanEnCours("quillon.s3db") + "\n");
        EXPECT_FALSE(std::filesystem::exists(m_dir.file("second.xml")));
        EXPECT_EQ(storedUrls(m_file), before);

        m_site.release();
        EXPECT_EQ(first.get(), 0) << readFile(m_dir.file("first.err"));
        EXPECT_EQ(storedUrls(m_file), m_site.pages());
        EXPECT_EQ(locCount(readFile(m_dir.file("first.xml"))), 5);
    }

    // Another connection holds the store's write lock for two seconds in the middle of a scan: the
    // scan's statements wait for it, and the scan completes with the whole site.
    TEST_F(ScanSharing, aScanWaitsForAnotherConnectionsLock)
    {
        std::promise<void> locked;
        std::jthread holder;
        m_site.onRelease([&] {
            holder = std::jthread([&locked, file = m_file] {
                SQLite::Database db(file, SQLite::OPEN_READWRITE);
                SQLite::Transaction transaction(db, SQLite::TransactionBehavior::EXCLUSIVE);
                locked.set_value();
                std::this_thread::sleep_for(std::chrono::seconds(2));
                transaction.commit();
            });
            locked.get_future().wait();
        });
        m_site.release();

        UrlStore store(m_file);
        ScanState state;
        test::RecordingFrontEnd front;
        Crawler crawler(store, state, front);
        ASSERT_EQ(crawler.ButtonScan1Click(m_site.root(), kDefaultFileTypes), Crawler::Outcome::Completed);
        holder.join();
        EXPECT_EQ(storedUrls(m_file), m_site.pages());
        EXPECT_EQ(store.countDone(), 4);
    }

} // namespace
} // namespace quillon
