// What protects a store: one scan at a time (a lock the system drops with its process), a wait for
// the locks of other connections, and no reset of a file that holds anything but the program's table.

#include "store/ScanLock.h"
#include "store/StoreError.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon {
namespace {

    using test::readFile;
    using test::TempDir;

    // Lists the names in a directory, so a test can show that no file was left behind or added.
    std::set<std::string> namesIn(const std::filesystem::path& dir)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // SetUp calls chargefrancais and creetable, then inserts two pending rows; expectRowsKept
    // looks for exactly those two.
    class ScanLockTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            chargefrancais();
            store.creetable();
            store.insertPending({ "http://site.test/a.html", "http://site.test/b.html" });
        }

        // What another actor on the same file may try; none of it may get through while a scan holds the store.
        std::vector<std::pair<const char*, std::function<void(UrlStore&)>>> intruders() const
        {
            // The three actors are a scan launch, a start-up reset and a close drop; each must
            // throw StoreBusyError and leave the rows alone.
            return {
                { "scan launch", [](UrlStore& s) { const ScanLock lock = s.lockForScan(); } },
                { "start-up reset", [](UrlStore& s) { s.creetable(); } },
                { "close drop", [](UrlStore& s) { s.videtable(); } },
            };
        }

        // A fresh UrlStore reads the file itself, so the count shows what is on disk and not what
        // the fixture's store holds.
        void expectRowsKept()
        {
            UrlStore probe(file);
            EXPECT_EQ(probe.countAll(), 2);
        }

        TempDir dir;
        // Members start in declaration order, so dir exists before file names a path in it and
        // store opens that path.
        std::string file = dir.file("quillon.s3db");
        UrlStore store { file };
    };

    TEST_F(ScanLockTest, aSecondScanOrResetOnTheStoreIsRefusedAndChangesNothing)
    {
        // The second UrlStore lives in the same process, so a refusal here shows the lock is held
        // per store object and not per process.
        const ScanLock scan = store.lockForScan();
        UrlStore other(file);
        for (const auto& [name, intrude] : intruders()) {
            SCOPED_TRACE(name);
            try {
                intrude(other);
                ADD_FAILURE() << "not refused";
            } catch (const StoreBusyError& e) {
                // The busy message must name the file as it was given.
                EXPECT_EQ(std::string(e.what()), messageScanEnCours(file));
            }
            expectRowsKept();
        }
        // The holder's own resets run under its lock.
        store.creetable();
        // A count of 0 shows the holder's reset really ran under its own lock.
        EXPECT_EQ(store.countAll(), 0);
    }

    TEST_F(ScanLockTest, theMessageFollowsTheLanguageAndNamesTheStore)
    {
        const ScanLock scan = store.lockForScan();
        // The expected messages end in "quillon.s3db", the name this store was opened with, not
        // the path the symlink points to.
        UrlStore other("quillon.s3db");
        const TempDir here(true);
        std::filesystem::create_symlink(file, "quillon.s3db");
        struct Case {
            void (*load)();
            const char* message;
        };
        const Case cases[] = {
            { &chargefrancais,
                "Un autre scan utilise d\xC3\xA9j\xC3\xA0 cette base d'adresses ; relancez quand il sera "
                "termin\xC3\xA9. "
                "Fichier : quillon.s3db" },
            { &chargeanglais,
                "Another scan is already using this URL store; start again once it has finished. File: quillon.s3db" },
        };
        // Each text set is loaded in turn, and the refusal must match its message exactly.
        for (const Case& c : cases) {
            c.load();
            try {
                other.creetable();
                ADD_FAILURE() << "not refused";
            } catch (const StoreBusyError& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }

    TEST_F(ScanLockTest, everyNameOfTheFileSharesOneLock)
    {
        const ScanLock scan = store.lockForScan();
        std::filesystem::create_symlink(file, dir.file("link.s3db"));
        std::filesystem::create_hard_link(file, dir.file("hard.s3db"));
        std::filesystem::create_directory(dir.file("sub"));
        const TempDir elsewhere(true);
        const std::string relative = std::filesystem::relative(file).string();
        // A symlink, a path through "..", and a relative path each reach the locked file, and each
        // must be refused.
        for (const std::string& name : { dir.file("link.s3db"), dir.file("sub/../quillon.s3db"), relative }) {
            SCOPED_TRACE(name);
            UrlStore other(name);
            EXPECT_THROW(other.lockForScan(), StoreBusyError);
        }
        // A hard link's name joins no path of the other; another process, as a second program would.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The exit code tells the parent the result: 0 when the lock was taken twice, 1 when
            // refused as busy, 3 for any other exception.
            int code = 3;
            try {
                // No SQLite in a forked child: the lock alone, as the store takes it.
                const ScanLock second(dir.file("hard.s3db"));
                code = 0;
            } catch (const StoreBusyError&) {
                code = 1;
            } catch (...) {
            }
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        // Only 1, refused as busy, passes.
        EXPECT_EQ(WEXITSTATUS(status), 1) << "0: locked twice, 3: another error";
    }

    // The lock file exists while a lock is held; after the block ends, the directory listing
    // matches the one from before, so releasing the lock removed the file.
    TEST_F(ScanLockTest, releaseLetsTheNextScanInAndLeavesNoLockFile)
    {
        const std::set<std::string> before = namesIn(dir.path());
        {
            ScanLock first = store.lockForScan();
            EXPECT_TRUE(std::filesystem::exists(ScanLock::lockFileFor(file)));
            // Moved, the lock is still held, once.
            ScanLock moved = std::move(first);
            UrlStore other(file);
            // After the move, the lock is still in force: another store is refused.
            EXPECT_THROW(other.lockForScan(), StoreBusyError);
        }
        EXPECT_EQ(namesIn(dir.path()), before);
        UrlStore other(file);
        {
            const ScanLock second = other.lockForScan();
            // Now the other store holds it: the first one's resets are refused.
            EXPECT_THROW(store.videtable(), StoreBusyError);
        }
        store.creetable();
        // With the second lock released, the first store's reset goes through again.
        EXPECT_EQ(store.countAll(), 0);
    }

    // A scan in another process holds the store until that process ends, however it ends.
    TEST_F(ScanLockTest, aLockHeldByAnotherProcessIsDroppedWhenItDies)
    {
        // The pipe makes the parent wait until the child really holds the lock; without it, the
        // intruders could run before the lock was taken and pass.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child exits with 2 if the byte cannot be written and 3 on any exception; on success
        // it waits in pause until it is killed.
        if (child == 0) {
            ::close(ready[0]);
            try {
                UrlStore scanner(file);
                const ScanLock lock = scanner.lockForScan();
                const char byte = 'L';
                if (::write(ready[1], &byte, 1) != 1)
                    ::_exit(2);
                ::pause();
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);

        // While the child holds the lock, each intruder on this process's store is refused, and
        // the rows stay.
        for (const auto& [name, intrude] : intruders()) {
            SCOPED_TRACE(name);
            EXPECT_THROW(intrude(store), StoreBusyError);
        }
        expectRowsKept();

        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // SIGKILL runs no destructor in the child, so only the system could have dropped the lock.
        ASSERT_TRUE(WIFSIGNALED(status));
        // The dead process left its lock file behind; it no longer holds anything.
        EXPECT_TRUE(std::filesystem::exists(ScanLock::lockFileFor(file)));
        // The lock is taken although the dead process's lock file is still there, so holding
        // depends on the lock, not on the file existing.
        const ScanLock lock = store.lockForScan();
        store.creetable();
        EXPECT_EQ(store.countAll(), 0);
    }

    // A directory at the lock file's path makes taking the lock fail with EISDIR. That must come
    // out as a StoreError naming the lock path, never as a busy store, and the rows must stay.
    TEST_F(ScanLockTest, aLockFileThatCannotBeMadeIsAStoreErrorNotABusyStore)
    {
        std::filesystem::create_directory(ScanLock::lockFileFor(file));
        try {
            store.creetable();
            FAIL() << "no error";
        } catch (const StoreBusyError&) {
            FAIL() << "reported as busy";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), EISDIR);
            EXPECT_NE(std::string(e.what()).find(ScanLock::lockFileFor(file)), std::string::npos) << e.what();
        }
        expectRowsKept();
    }

    // A lock file replaced by a symbolic link, a pipe or a device is neither followed nor used: the scan is
    // refused with a store error that names it, and what the link points to stays as it was.
    TEST_F(ScanLockTest, aLockFileThatIsNotARegularFileIsRefusedAndNotFollowed)
    {
        const std::string lock = ScanLock::lockFileFor(file);
        const std::string target = dir.file("precious.txt");
        const std::vector<std::pair<const char*, std::function<void()>>> planted = {
            { "link to a file", [&] { std::filesystem::create_symlink(target, lock); } },
            { "link to nothing", [&] { std::filesystem::create_symlink(dir.file("absent"), lock); } },
            { "pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); } },
            { "device", [&] { std::filesystem::create_symlink("/dev/null", lock); } },
        };
        // Each case rewrites the target to "keep me", plants the thing, tries the scan, then
        // removes the lock path so the next case starts clean.
        for (const auto& [name, plant] : planted) {
            SCOPED_TRACE(name);
            test::writeFile(target, "keep me");
            plant();
            try {
                const ScanLock held = store.lockForScan();
                ADD_FAILURE() << "taken";
            } catch (const StoreBusyError&) {
                ADD_FAILURE() << "reported as busy";
            } catch (const StoreError& e) {
                // The message is txtverrounonfichier followed by the lock file's path.
                EXPECT_EQ(std::string(e.what()), txtverrounonfichier + lock);
            }
            // The target's content is unchanged, so the link was not followed; for the dangling
            // link, nothing was created at absent.
            EXPECT_EQ(readFile(target), "keep me");
            EXPECT_FALSE(std::filesystem::exists(dir.file("absent")));
            expectRowsKept();
            std::filesystem::remove(lock);
        }
        // Once it is gone, the scan takes the store as usual.
        EXPECT_NO_THROW(const ScanLock held = store.lockForScan());
    }

    // Another connection holds the write lock for two seconds: the store's statements wait for it and complete.
    TEST_F(ScanLockTest, aStatementWaitsForAnotherConnectionsLock)
    {
        // The promise lets the main thread continue only once the exclusive transaction holds the
        // write lock.
        std::promise<void> locked;
        std::jthread holder([&] {
            SQLite::Database db(file, SQLite::OPEN_READWRITE);
            // The EXCLUSIVE transaction keeps the write lock for two seconds of sleep, then
            // commits.
            SQLite::Transaction transaction(db, SQLite::TransactionBehavior::EXCLUSIVE);
            db.exec("INSERT INTO Urls (Url,Fait) VALUES ('http://site.test/held.html', 0)");
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            transaction.commit();
        });
        locked.get_future().wait();
        // Both statements run while the lock is held; they must wait until the commit rather than
        // throw.
        store.insertPending({ "http://site.test/mine.html" });
        // The held row exists only once the holder commits, so countDone of 1 shows markDone ran
        // after that commit.
        store.markDone("http://site.test/held.html");
        holder.join();
        // The holder's row went in first: ours waited rather than failed.
        const std::vector<StoredUrl> rows = store.allRows();
        // Four rows: the two from SetUp, the holder's, then ours, in order of insertion.
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[2].url, "http://site.test/held.html");
        EXPECT_EQ(rows[3].url, "http://site.test/mine.html");
        EXPECT_EQ(store.countDone(), 1);
    }

    // A file the program did not make, or made and someone else added to, is refused and left byte for byte.
    TEST(ForeignStoreTest, aFileWithMoreThanTheProgramsTableIsLeftByteForByte)
    {
        // English texts are loaded so the refusal can be compared with its English message.
        chargeanglais();
        const std::string ownTable = kCreateTableSql;
        struct Case {
            const char* name;
            std::vector<std::string> statements;
        };
        // Each case adds something the program's own table does not account for: another table,
        // another shape or column in Urls, a view, a trigger, or an index under another name.
        const Case cases[] = {
            { "another table only", { "CREATE TABLE Clients (Name TEXT)", "INSERT INTO Clients VALUES ('Ann')" } },
            { "the table and another", { ownTable, "CREATE TABLE Notes (Body TEXT)" } },
            { "Urls of another shape",
                { "CREATE TABLE Urls (Url TEXT, Owner TEXT)", "INSERT INTO Urls VALUES ('x', 'y')" } },
            { "Urls with a column more", { ownTable, "ALTER TABLE Urls ADD COLUMN Note TEXT" } },
            { "a lower-case urls of another shape", { "CREATE TABLE urls (Address TEXT)" } },
            { "a view", { ownTable, "CREATE VIEW Pending AS SELECT Url FROM Urls WHERE Fait=0" } },
            { "a trigger",
                { ownTable, "CREATE TABLE Log (Url TEXT)",
                    "CREATE TRIGGER Logged AFTER INSERT ON Urls BEGIN INSERT INTO Log VALUES (NEW.Url); END" } },
            { "a trigger on Urls alone",
                { ownTable, "CREATE TRIGGER Refuse BEFORE INSERT ON Urls BEGIN SELECT RAISE(ABORT, 'no'); END" } },
            { "an index not named as ours", { ownTable, "CREATE INDEX ByFait ON Urls(Fait)" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            const std::string file = dir.file("data.db");
            {
                SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                for (const std::string& statement : c.statements)
                    db.exec(statement);
            }
            // The file's bytes and the directory listing are taken before any UrlStore opens the
            // file, so the test can show that nothing was written at all.
            const std::string bytes = readFile(file);
            const std::set<std::string> names = namesIn(dir.path());

            UrlStore store(file);
            // Both creetable and videtable are tried on the same store, and each must throw
            // ForeignStoreError.
            for (const auto& reset : { &UrlStore::creetable, &UrlStore::videtable }) {
                try {
                    (store.*reset)();
                    ADD_FAILURE() << "not refused";
                } catch (const ForeignStoreError& e) {
                    EXPECT_EQ(std::string(e.what()),
                        "This file holds other data than Quillon's URL store: it is left untouched. File: " + file);
                }
            }
            // The store is closed before the file is read back. Equal bytes and an equal listing
            // show the file was left untouched and no other file was added.
            store.close();
            EXPECT_EQ(readFile(file), bytes);
            EXPECT_EQ(namesIn(dir.path()), names);
        }
    }

    TEST(ForeignStoreTest, theProgramsOwnStoresAreReset)
    {
        struct Case {
            const char* name;
            std::vector<std::string> statements;
        };
        // Each case is one the program may reset: nothing at all, no tables, its own table with
        // rows and an index of its own, or its table already dropped.
        const Case cases[] = {
            { "an empty file", {} },
            { "a database without tables", { "PRAGMA user_version=7" } },
            { "a store left by a run, rows and index",
                { kCreateTableSql, "CREATE INDEX UrlsUpperUrl ON Urls(UPPER(Url))",
                    "INSERT INTO Urls (Url,Fait) VALUES ('http://site.test/a.html', 1)" } },
            { "another index of ours", { kCreateTableSql, "CREATE INDEX UrlsFait ON Urls(Fait)" } },
            { "a store after its close drop",
                { kCreateTableSql, "INSERT INTO Urls (Url,Fait) VALUES ('x', 0)", "DROP TABLE Urls" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            const std::string file = dir.file("quillon.s3db");
            // The empty file is written first because the database below is opened without
            // OPEN_CREATE.
            test::writeFile(file, "");
            if (!c.statements.empty()) {
                SQLite::Database db(file, SQLite::OPEN_READWRITE);
                for (const std::string& statement : c.statements)
                    db.exec(statement);
            }
            UrlStore store(file);
            // creetable must leave 0 rows, and do so again after a row is inserted, whatever the
            // file held before.
            store.creetable();
            EXPECT_EQ(store.countAll(), 0);
            store.insertPending({ "http://site.test/b.html" });
            store.creetable();
            EXPECT_EQ(store.countAll(), 0);
        }
    }

} // namespace
} // namespace quillon
