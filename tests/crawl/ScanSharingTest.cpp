// Scans that meet on one store: a second scan is refused and changes nothing, whether it comes from
// this process or from a command line run beside it, and a scan waits for another connection's lock.

#include "crawl/Crawler.h"
#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanSession.h"

#include "store/ScanLock.h"
#include "store/StoreError.h"
#include "texts/Textes.h"

#include "CliRunner.h"
#include "CrawlTestSupport.h"
#include "HeldSite.h"
#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;
    using test::HeldSite;
    using test::readFile;
    using test::ReleaseOnExit;
    using test::TempDir;

    // Runs quillon-cli, quiet, in `dir`. Without quillon.cfg its messages follow the locale: a French
    // one, as the expected messages are.
    test::CliRun runCli(const TempDir& dir, const Texts& arguments)
    {
        Texts args = { "--quiet" };
        args.insert(args.end(), arguments.begin(), arguments.end());
        return test::runCli(args, dir.path(), { "LC_ALL=fr_FR.UTF-8" });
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
        test::RecordingFrontEnd firstFront;
        ScanSession firstSession(m_file, std::make_unique<PrefetchingFetcher>(), firstFront);
        UrlStore& firstStore = firstSession.store();
        Crawler& first = firstSession.crawler();

        test::RecordingFrontEnd secondFront;
        ScanSession secondSession(m_file, std::make_unique<PrefetchingFetcher>(), secondFront);
        ScanState& secondState = secondSession.state();
        secondState.listeurls = { "http://earlier.test" };
        Crawler& second = secondSession.crawler();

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
        EXPECT_EQ(firstStore.countDone(), 3);

        // Once the first scan is over, the other one runs.
        ASSERT_EQ(second.ButtonScan1Click(m_site.root(), kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(storedUrls(m_file), m_site.pages());
    }

    // The command line beside a running command line, on one store: refused with exit 1 and a message,
    // no sitemap, while the first writes the whole site once.
    TEST_F(ScanSharing, aSecondCommandLineOnTheStoreIsRefused)
    {
        // One request at a time: while /slow.html is held the first run has nothing else in hand, so
        // its store stays as it is (with pages fetched ahead it would go on with the page before).
        std::future<test::CliRun> first = std::async(std::launch::async, [&] {
            return runCli(m_dir, { "--connections", "1", "--simple", "first.xml", m_site.root() });
        });
        // Lets the first run go on whatever happens below, before its end is waited for.
        const ReleaseOnExit release { m_site };
        ASSERT_TRUE(m_site.waitUntilHeld());
        const Texts before = storedUrls(m_file);

        const test::CliRun second = runCli(m_dir, { "--simple", "second.xml", m_site.root() });
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.err, "quillon-cli: " + messageScanEnCours("quillon.s3db") + "\n");
        EXPECT_FALSE(std::filesystem::exists(m_dir.file("second.xml")));
        EXPECT_EQ(storedUrls(m_file), before);

        m_site.release();
        const test::CliRun firstRun = first.get();
        EXPECT_EQ(firstRun.exitCode, 0) << firstRun.err;
        EXPECT_EQ(storedUrls(m_file), m_site.pages());
        EXPECT_EQ(locCount(readFile(m_dir.file("first.xml"))), 4);
    }

    // A --store that names another program's database is refused with exit 1 and left byte for byte.
    TEST_F(ScanSharing, aForeignStoreIsRefusedByTheCommandLineAndLeftByteForByte)
    {
        const std::string file = m_dir.file("accounts.db");
        {
            SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE Urls (Url TEXT, Owner TEXT)");
            db.exec("CREATE TABLE Accounts (Name TEXT)");
            db.exec("INSERT INTO Accounts VALUES ('Ann')");
        }
        const std::string bytes = readFile(file);
        m_site.release();
        const test::CliRun cli = runCli(m_dir, { "--store", "accounts.db", "--simple", "out.xml", m_site.root() });
        EXPECT_EQ(cli.exitCode, 1);
        EXPECT_EQ(cli.err, "quillon-cli: " + messageBaseEtrangere("accounts.db") + "\n");
        EXPECT_EQ(readFile(file), bytes);
        EXPECT_FALSE(std::filesystem::exists(m_dir.file("out.xml")));
        EXPECT_FALSE(std::filesystem::exists(ScanLock::lockFileFor(file)));
    }

    // Another connection holds the store's write lock for two seconds in the middle of a scan: the
    // scan's statements wait for it, and the scan completes with the whole site.
    TEST_F(ScanSharing, aScanWaitsForAnotherConnectionsLock)
    {
        std::promise<void> locked;
        std::jthread holder;
        // The holder is made on the server's thread and joined on this one.
        std::mutex holderMutex;
        m_site.whileHeld([&] {
            const std::lock_guard guard(holderMutex);
            holder = std::jthread([&locked, file = m_file] {
                // Pages are fetched ahead: when /slow.html is asked, the scan may still be writing the
                // page before, so the holder waits its turn for the lock as any connection would.
                SQLite::Database db(file, SQLite::OPEN_READWRITE, 5000);
                SQLite::Transaction transaction(db, SQLite::TransactionBehavior::EXCLUSIVE);
                locked.set_value();
                std::this_thread::sleep_for(std::chrono::seconds(2));
                transaction.commit();
            });
            locked.get_future().wait();
        });
        m_site.release();

        test::RecordingFrontEnd front;
        ScanSession session(m_file, std::make_unique<PrefetchingFetcher>(), front);
        UrlStore& store = session.store();
        Crawler& crawler = session.crawler();
        ASSERT_EQ(crawler.ButtonScan1Click(m_site.root(), kDefaultFileTypes), Crawler::Outcome::Completed);
        {
            const std::lock_guard guard(holderMutex);
            holder.join();
        }
        EXPECT_EQ(storedUrls(m_file), m_site.pages());
        EXPECT_EQ(store.countDone(), 3);
    }

} // namespace
} // namespace quillon
