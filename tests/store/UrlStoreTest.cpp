/*
 * Checks UrlStore against the SQLite file it writes. Each fixture test gets a store on a file in a
 * fresh temporary folder, whose table SetUp has just made. The tests compare the store's answers
 * and kept counts with what a second, read-only connection finds in that file. Triggers added
 * through another read-write connection make chosen insertions fail, so the rollback and the
 * counts after a failure can be seen. Query plans, file size, the freelist and sqlite_sequence are
 * read directly to check index use, compaction and id restarts, and tests without the fixture
 * check when and how opening a file fails.
 */
#include "store/UrlStore.h"
#include "store/StoreError.h"

#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using quillon::StoredUrl;
using quillon::StoreError;
using quillon::UrlStore;
using quillon::test::TempDir;

namespace {

// Fixture whose store starts each test on an empty table; its helpers read either the store's own
// rows or, through a separate connection, the file itself.
class UrlStoreTest : public ::testing::Test {
protected:
    // Each fixture test starts from the table this makes in a fresh file, so counts start at zero
    // and ids at one.
    void SetUp() override { store.creetable(); }

    // A second connection to the same file, to look at what the store left there.
    SQLite::Database inspect() const { return SQLite::Database(file, SQLite::OPEN_READONLY); }

    // Urls in the order allRows returns them; the tests expect this to be Id order.
    std::vector<std::string> urls()
    {
        std::vector<std::string> out;
        for (const StoredUrl& row : store.allRows())
            out.push_back(row.url);
        return out;
    }

    // Ids are read sorted through a new read-only connection, so AUTOINCREMENT numbering is
    // checked apart from the store's own queries.
    std::vector<long long> ids()
    {
        SQLite::Database db = inspect();
        SQLite::Statement query(db, "SELECT Id FROM Urls ORDER BY Id");
        std::vector<long long> out;
        while (query.executeStep())
            out.push_back(query.getColumn(0).getInt64());
        return out;
    }

    // Members are initialised in declaration order: file needs dir and store needs file, so moving
    // store above them would build it from an unset path.
    TempDir dir;
    std::string file = dir.file("quillon.s3db");
    UrlStore store { file };
};

// The stored CREATE statement is compared character for character, so any change of spacing,
// brackets or column types in creetable fails here.
TEST_F(UrlStoreTest, CreatesTheTableWithItsExactStatement)
{
    SQLite::Database db = inspect();
    EXPECT_EQ(db.execAndGet("SELECT sql FROM sqlite_master WHERE name='Urls'").getString(),
        "CREATE TABLE [Urls] ([Id] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,[Url] VARCHAR(150) NULL,"
        "[Linklastmodified] VARCHAR(10) NULL,[Fait] INTEGER NULL)");
    EXPECT_EQ(store.countAll(), 0);
    EXPECT_EQ(store.countIds(), 0);
    EXPECT_TRUE(store.allRows().empty());
    EXPECT_FALSE(store.firstPending().has_value());
}

// 2,000 rows of about 228 bytes each make roughly 450 KB of text, so a missing compaction shows as
// a footprint far above a tenth of the full one.
TEST_F(UrlStoreTest, CreetableEmptiesCompactsAndRestartsIds)
{
    std::vector<std::string> links;
    for (int i = 0; i < 2000; ++i)
        links.push_back("http://example.org/" + std::string(200, 'x') + std::to_string(i) + ".html");
    store.insertPending(links);
    // One row is marked done, so the cleared table held both handled and pending rows.
    store.markDone(store.firstPending().value());
    // The rows may still sit in the write-ahead log: count the store's whole footprint.
    const auto footprint = [&] {
        std::error_code ec;
        // The error_code overload reports a missing log file through ec instead of throwing, and
        // the log then counts as zero bytes.
        const auto log = std::filesystem::file_size(file + "-wal", ec);
        return std::filesystem::file_size(file) + (ec ? 0 : log);
    };
    const auto fullSize = footprint();

    store.creetable();

    EXPECT_EQ(store.countAll(), 0);
    // For example, a 500 KB footprint must fall below 50 KB. A zero freelist shows the freed pages
    // were given back, and a missing sqlite_sequence row means the next AUTOINCREMENT id is 1, as
    // checked just below.
    EXPECT_LT(footprint() * 10, fullSize);
    {
        SQLite::Database db = inspect();
        EXPECT_EQ(db.execAndGet("PRAGMA freelist_count").getInt64(), 0);
        EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM sqlite_sequence WHERE name='Urls'").getInt64(), 0);
    }
    store.insertPending({ "http://example.org/a.html" });
    EXPECT_EQ(ids(), std::vector<long long> { 1 });
}

// The schema is read only after close, and the file must remain. The last videtable runs after
// close, on a missing table, and must not throw.
TEST_F(UrlStoreTest, VidetableLeavesTheFileWithoutTable)
{
    store.insertPending({ "http://example.org/a.html" });
    store.videtable();
    store.close();
    ASSERT_TRUE(std::filesystem::exists(file));
    SQLite::Database db = inspect();
    EXPECT_FALSE(db.tableExists("Urls"));
    // sqlite_sequence is left out because it is the engine's own AUTOINCREMENT table and stays
    // after Urls is dropped.
    EXPECT_EQ(
        db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence'").getInt64(),
        0);
    // The table's indexes went with it.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE type='index'").getInt64(), 0);
    // Dropping twice is harmless.
    store.videtable();
}

// Within one call, texts are sorted by byte and exact duplicates dropped: c, a, a gives a id 1 and
// c id 2. The second call appends B (0x42) before b (0x62) as ids 3 and 4, after the earlier rows.
TEST_F(UrlStoreTest, InsertGivesIdsInByteOrderAndDropsExactRepeats)
{
    store.insertPending({ "http://example.org/c.html", "http://example.org/a.html", "http://example.org/a.html" });
    EXPECT_EQ(urls(), (std::vector<std::string> { "http://example.org/a.html", "http://example.org/c.html" }));
    EXPECT_EQ(ids(), (std::vector<long long> { 1, 2 }));
    EXPECT_EQ(store.countPending(), 2);

    // Case differences are not repeats; later pages continue the numbering.
    store.insertPending({ "http://example.org/B.html", "http://example.org/b.html" });
    EXPECT_EQ(urls(),
        (std::vector<std::string> { "http://example.org/a.html", "http://example.org/c.html",
            "http://example.org/B.html", "http://example.org/b.html" }));
    EXPECT_EQ(ids(), (std::vector<long long> { 1, 2, 3, 4 }));

    // An empty list inserts nothing and does not throw.
    store.insertPending({});
    EXPECT_EQ(store.countAll(), 4);
}

// More links than one compound SELECT may hold: all go in, in the order one UNION of them would give.
// A stop asked between chunks of a huge insertion rolls all of it back; one never asked inserts all.
TEST_F(UrlStoreTest, AStopBetweenChunksRollsTheWholeInsertionBack)
{
    quillon::LinkList links;
    for (int i = 0; i < 20000; ++i)
        links.push_back("http://example.org/p" + std::to_string(i) + ".html");
    // The callback returns true on call number stopAtQuestion; each case states the expected
    // return value, the rows left and the number of calls.
    struct Case {
        int stopAtQuestion; // 0: never
        bool inserted;
        long long rows;
        int questions;
    };
    // 20,000 rows are asked about after each 4,096.
    const Case cases[] = { { 1, false, 0, 1 }, { 3, false, 0, 3 }, { 0, true, 20000, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAtQuestion);
        // Each case starts from a fresh table, so rows from an earlier case cannot hide a
        // rollback.
        store.creetable();
        int questions = 0;
        // The counter is incremented before the comparison and starts at 1, so stopAtQuestion 0
        // never matches and the run completes.
        EXPECT_EQ(store.insertPending(links, 0, [&] { return ++questions == c.stopAtQuestion; }), c.inserted);
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(store.countAll(), c.rows);
        EXPECT_EQ(store.countPending(), c.rows);
        // The count is also read through another connection, so the rollback is seen in the file
        // and not only in the kept counts.
        EXPECT_EQ(inspect().execAndGet("SELECT COUNT(*) FROM Urls").getInt64(), c.rows);
    }
}

TEST_F(UrlStoreTest, InsertsMoreThanFiveHundredLinksAsOneUnionWould)
{
    std::vector<std::string> links;
    // Counting i down from 599 gives p0 to p549, with p0 to p49 twice: 550 distinct texts.
    for (int i = 600; i-- > 0;)
        links.push_back("http://example.org/p" + std::to_string(i % 550) + ".html");
    links.push_back("http://example.org/\xE9t\xE9.html");
    links.push_back("http://example.org/Z.html");
    store.insertPending(links);

    // What the engine's own UNION gives for the same texts, built in pieces the engine accepts.
    std::vector<std::string> expected;
    {
        // SQLite's default limit of 500 terms per compound SELECT rules out one UNION of literals.
        // So the texts go into an in-memory table, and a UNION of two SELECTs on it gives the
        // engine's distinct rows in its own order.
        SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
        db.exec("CREATE TABLE t (u TEXT)");
        SQLite::Statement insert(db, "INSERT INTO t VALUES (?)");
        for (const std::string& link : links) {
            insert.bind(1, link);
            insert.exec();
            insert.reset();
        }
        SQLite::Statement query(db, "SELECT u FROM t UNION SELECT u FROM t");
        while (query.executeStep())
            expected.push_back(query.getColumn(0).getString());
    }
    // 552 = 550 distinct p texts + the Latin-1 é text + Z.html.
    ASSERT_EQ(expected.size(), 552u);
    EXPECT_EQ(urls(), expected);
    const std::vector<long long> rowIds = ids();
    EXPECT_EQ(rowIds.front(), 1);
    EXPECT_EQ(rowIds.back(), 552);
    EXPECT_EQ(store.countPending(), 552);
    // The first pending url has id 1, which is the first text of the UNION.
    EXPECT_EQ(store.firstPending(), expected.front());
}

// Texts go in by byte order, so a is in before b is refused. Code 19 is SQLITE_CONSTRAINT, which
// RAISE(ABORT) gives, and countAll 0 shows a was rolled back with b.
TEST_F(UrlStoreTest, InsertIsAllOrNothing)
{
    // A trigger refuses the second text, after the first one went in.
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Urls WHEN NEW.Url='http://example.org/b.html' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    try {
        store.insertPending({ "http://example.org/b.html", "http://example.org/a.html" });
        FAIL() << "no error";
    } catch (const StoreError& e) {
        EXPECT_STREQ(e.what(), "SQLite error 19: refused");
    }
    EXPECT_EQ(store.countAll(), 0);
    store.insertPending({ "http://example.org/a.html" });
    EXPECT_EQ(store.countAll(), 1);
}

TEST_F(UrlStoreTest, QueueRunsInIdOrderAndCountsFollow)
{
    // b, a gives a id 1 and b id 2; 0.html sorts lower by byte but gets id 3 from the later call,
    // so the queue follows ids, not text order.
    store.insertPending({ "http://example.org/b.html", "http://example.org/a.html" });
    store.insertPending({ "http://example.org/0.html" });
    ASSERT_EQ(store.firstPending(), "http://example.org/a.html");
    store.markDone("http://example.org/a.html");
    EXPECT_EQ(store.firstPending(), "http://example.org/b.html");
    store.markDone("http://example.org/b.html");
    EXPECT_EQ(store.firstPending(), "http://example.org/0.html");
    EXPECT_EQ(store.countPending(), 1);
    EXPECT_EQ(store.countDone(), 2);
    EXPECT_EQ(store.countAll(), 3);
    EXPECT_EQ(store.countIds(), 3);
    store.markDone("http://example.org/0.html");
    EXPECT_FALSE(store.firstPending().has_value());
    EXPECT_EQ(store.countPending(), 0);
}

TEST_F(UrlStoreTest, PendingRowsComeInIdOrderUpToTheLimit)
{
    store.insertPending({ "http://example.org/d.html", "http://example.org/c.html" });
    store.insertPending({ "http://example.org/b.html", "http://example.org/a.html" });
    // Ids: c 1, d 2, a 3, b 4. Handling d leaves a hole before a and b.
    store.markDone("http://example.org/d.html");
    // pendingUrls(n) gives at most n pending texts by ascending id, passing over the done d.
    EXPECT_EQ(store.pendingUrls(1), (std::vector<std::string> { "http://example.org/c.html" }));
    EXPECT_EQ(
        store.pendingUrls(2), (std::vector<std::string> { "http://example.org/c.html", "http://example.org/a.html" }));
    EXPECT_EQ(store.pendingUrls(10),
        (std::vector<std::string> {
            "http://example.org/c.html", "http://example.org/a.html", "http://example.org/b.html" }));
    for (const char* url : { "http://example.org/c.html", "http://example.org/a.html", "http://example.org/b.html" })
        store.markDone(url);
    // With nothing pending, any limit gives an empty list.
    EXPECT_TRUE(store.pendingUrls(10).empty());
    EXPECT_TRUE(store.pendingUrls(1).empty());
}

// The counts are kept in step rather than read; they must be what the three count queries say.
TEST_F(UrlStoreTest, KeptCountsEqualTheCountQueries)
{
    const auto queried = [&] {
        SQLite::Database db = inspect();
        // COUNT(Fait) counts only rows whose Fait is not NULL, so the first figure must equal
        // countAll.
        return std::vector<long long> { db.execAndGet("SELECT COUNT(Fait) AS Fait FROM Urls").getInt64(),
            db.execAndGet("SELECT COUNT(Fait) AS Fait FROM Urls WHERE Fait=1").getInt64(),
            db.execAndGet("SELECT COUNT(Fait) AS Fait FROM Urls WHERE Fait=0").getInt64() };
    };
    const auto kept = [&] {
        return std::vector<long long> { store.countAll(), store.countDone(), store.countPending() };
    };

    std::vector<std::string> many;
    // 700 texts over i % 650: 650 distinct, with m0 to m49 twice.
    for (int i = 0; i < 700; ++i)
        many.push_back("http://example.org/m" + std::to_string(i % 650) + ".html");
    // Each step, then the figures: repeats, case variants, marks of a missing, a variant and a handled text.
    const std::vector<std::function<void()>> steps = {
        [&] {
            store.insertPending(
                { "http://example.org/a.html", "http://example.org/A.html", "http://example.org/a.html" });
        },
        [&] { store.markDone("http://example.org/a.html"); },
        [&] { store.markDone("http://example.org/a.html"); },
        [&] { store.markDone("http://example.org/missing.html"); },
        [&] { store.markDone("http://example.org/A.HTML"); },
        [&] { store.insertPending(many); },
        [&] { store.markDone("http://example.org/m649.html"); },
        [&] { store.setLastModified("http://example.org/m1.html", "2024-01-31"); },
        [&] { store.insertPending({}); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        // Trace: a.html and A.html make 2 rows; the first mark makes 1 done; the repeat mark, the
        // missing text and A.HTML (marking is exact) change nothing; many adds 650; m649 makes 2
        // done; the date and the empty list change no figure.
        EXPECT_EQ(kept(), queried()) << "after step " << i;
    }
    EXPECT_EQ(kept(), (std::vector<long long> { 652, 2, 650 }));

    // A failed insertion leaves nothing behind, and the figures still follow the table.
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Urls WHEN NEW.Url='http://example.org/z.html' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // y and z are refused together, so the figures stay 652, 2, 650.
    EXPECT_THROW(store.insertPending({ "http://example.org/y.html", "http://example.org/z.html" }), StoreError);
    EXPECT_EQ(kept(), queried());
    // Marking m0 moves the figures to 652, 3, 649.
    store.markDone("http://example.org/m0.html");
    EXPECT_EQ(kept(), queried());

    // A new table starts the figures afresh (once the trigger, which is not ours, is gone).
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER refuse");
    }
    // creetable must reset the kept figures along with the table, so 1, 0, 1 follows.
    store.creetable();
    store.insertPending({ "http://example.org/a.html" });
    EXPECT_EQ(kept(), queried());
    EXPECT_EQ(kept(), (std::vector<long long> { 1, 0, 1 }));
}

// What a page costs must not grow with the table: every statement of a page finds its rows through
// an index instead of reading the table.
TEST_F(UrlStoreTest, EveryStatementOfAPageIsServedByAnIndex)
{
    std::vector<std::string> links;
    for (int i = 0; i < 200; ++i)
        links.push_back("http://example.org/p" + std::to_string(i) + ".html");
    store.insertPending(links);
    SQLite::Database db = inspect();
    struct Case {
        const char* sql;
        const char* index;
    };
    // Each statement is paired with the index that must serve it. The unary + on Url and Fait
    // stops SQLite from using an index for those terms, which leaves the UPPER(Url) term to narrow
    // the rows.
    for (const Case& c : std::vector<Case> {
             { "SELECT 1 FROM Urls WHERE UPPER(Url)=UPPER(?) LIMIT 1", "UrlsUpperUrl" },
             { "SELECT * FROM Urls WHERE Fait=0 LIMIT 1", "UrlsFait" },
             { "SELECT * FROM Urls WHERE Fait=0 ORDER BY Id LIMIT ?", "UrlsFait" },
             { "SELECT COUNT(Fait) FROM Urls WHERE UPPER(Url)=UPPER(?1) AND +Url=?1 AND +Fait=0", "UrlsUpperUrl" },
             { "UPDATE Urls SET Fait=1 WHERE UPPER(Url)=UPPER(?1) AND +Url=?1", "UrlsUpperUrl" },
             { "UPDATE Urls SET Linklastmodified=?1 WHERE UPPER(Url)=UPPER(?2) AND +Url=?2", "UrlsUpperUrl" },
         }) {
        SCOPED_TRACE(c.sql);
        // Column 3 of EXPLAIN QUERY PLAN is the detail text; the details of all steps are joined.
        SQLite::Statement plan(db, std::string("EXPLAIN QUERY PLAN ") + c.sql);
        std::string details;
        // Each detail ends with "; ", so the space searched after the index name is always there,
        // and a longer name that starts with UrlsFait cannot match.
        while (plan.executeStep())
            details += plan.getColumn(3).getString() + "; ";
        // The index that narrows the rows to the few wanted (the Fait index would walk every pending row
        // for a lookup by Url).
        EXPECT_NE(details.find(std::string("USING INDEX ") + c.index + " "), std::string::npos) << details;
        // SCAN marks a walk over a whole table or index, and TEMP B-TREE marks a sort outside any
        // index; both would grow with the table.
        EXPECT_EQ(details.find("SCAN"), std::string::npos) << details;
        EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << details;
    }
}

TEST_F(UrlStoreTest, LookupIgnoresAsciiCaseOnlyAndMarkingIsExact)
{
    // é in UTF-8 (C3 A9) matches its variant with uppercase T, because only the ASCII letter
    // differs. É (C3 89) differs in a non-ASCII byte and is not found.
    store.insertPending({ "http://example.org/A.html", "http://example.org/\xC3\xA9t\xC3\xA9.html" });
    EXPECT_TRUE(store.isStored("http://example.org/a.html"));
    EXPECT_TRUE(store.isStored("HTTP://EXAMPLE.ORG/A.HTML"));
    EXPECT_TRUE(store.isStored("http://example.org/\xC3\xA9T\xC3\xA9.html"));
    EXPECT_FALSE(store.isStored("http://example.org/\xC3\x89t\xC3\x89.html")); // É is not folded
    EXPECT_FALSE(store.isStored("http://example.org/b.html"));

    // The lookup ignores ASCII case, but marking needs the exact stored text: a.html marks
    // nothing, A.html marks the row.
    store.markDone("http://example.org/a.html");
    EXPECT_EQ(store.countDone(), 0);
    store.markDone("http://example.org/A.html");
    EXPECT_EQ(store.countDone(), 1);
}

TEST_F(UrlStoreTest, UrlsTravelByteForByte)
{
    // Each text runs the whole cycle on a fresh table: 300 bytes, past the VARCHAR(150) that
    // SQLite does not enforce, an apostrophe, SQL text, and bytes with a NUL. After the loop only
    // the binary text is stored, and its part before the NUL is not found.
    const std::string longUrl = "http://example.org/" + std::string(281, 'p');
    const std::string quoted = "http://example.org/it's.html";
    const std::string injection = "http://example.org/x'); DROP TABLE Urls; --";
    const std::string binary = std::string("http://example.org/a\0b\xE9.html", 26);
    ASSERT_EQ(longUrl.size(), 300u);

    for (const std::string& url : { longUrl, quoted, injection, binary }) {
        SCOPED_TRACE(url);
        store.creetable();
        store.insertPending({ url });
        EXPECT_TRUE(store.isStored(url));
        EXPECT_EQ(store.firstPending(), url);
        store.setLastModified(url, "2024-01-31");
        store.markDone(url);
        EXPECT_EQ(store.countDone(), 1);
        const std::vector<StoredUrl> rows = store.allRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].url, url);
        EXPECT_EQ(rows[0].linklastmodified, "2024-01-31");
    }
    // The NUL byte is part of the text, not its end.
    EXPECT_FALSE(store.isStored("http://example.org/a"));
}

TEST_F(UrlStoreTest, EmptyDateIsStoredAsTextAndNeverHandledReadsEmpty)
{
    // An empty date is kept as text (IS NULL gives 0 for a), while b, which never got a date, is
    // NULL in the file yet reads as an empty string.
    store.insertPending({ "http://example.org/a.html", "http://example.org/b.html" });
    store.setLastModified("http://example.org/a.html", "");
    const std::vector<StoredUrl> rows = store.allRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].linklastmodified, "");
    EXPECT_EQ(rows[1].linklastmodified, "");

    SQLite::Database db = inspect();
    SQLite::Statement query(db, "SELECT Linklastmodified IS NULL FROM Urls ORDER BY Id");
    ASSERT_TRUE(query.executeStep());
    EXPECT_EQ(query.getColumn(0).getInt(), 0);
    ASSERT_TRUE(query.executeStep());
    EXPECT_EQ(query.getColumn(0).getInt(), 1);
}

TEST_F(UrlStoreTest, ReopensAfterCloseOnTheSameFile)
{
    store.insertPending({ "http://example.org/a.html" });
    // After close, the store answers again on the next call, and a second store on the same file
    // sees the row.
    store.close();
    EXPECT_EQ(store.countAll(), 1);
    UrlStore editor(file);
    EXPECT_EQ(editor.countIds(), 1);
}

TEST(UrlStoreOpenTest, NameIsResolvedWhenTheConnectionOpens)
{
    // The store is built before the second folder exists and used after it is made. The file
    // appears in the second folder, so the relative name is resolved when creetable opens the
    // connection, not in the constructor.
    TempDir first(true);
    UrlStore store("quillon.s3db");
    TempDir second(true);
    store.creetable();
    EXPECT_TRUE(std::filesystem::exists(second.file("quillon.s3db")));
    EXPECT_FALSE(std::filesystem::exists(first.file("quillon.s3db")));
}

TEST(UrlStoreOpenTest, FileThatIsNotADatabaseFailsAtTheFirstStatement)
{
    TempDir dir;
    const std::string file = dir.file("quillon.s3db");
    // 4,096 bytes of 'g' carry no SQLite header: the constructor succeeds, creetable throws
    // SQLITE_NOTADB (26), and the file keeps every byte.
    quillon::test::writeFile(file, std::string(4096, 'g'));
    UrlStore store(file);
    try {
        store.creetable();
        FAIL() << "no error";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.code(), 26);
        EXPECT_STREQ(e.what(), "SQLite error 26: file is not a database");
    }
    EXPECT_EQ(quillon::test::readFile(file), std::string(4096, 'g'));
}

TEST(UrlStoreOpenTest, FileThatCannotBeCreatedFailsAtTheFirstStatement)
{
    TempDir dir;
    quillon::test::writeFile(dir.file("plain"), "x");
    // A missing folder, and a path through a plain file, both give SQLITE_CANTOPEN (14) at the
    // first statement; only the message prefix is compared.
    for (const std::string& file : { dir.file("missing/quillon.s3db"), dir.file("plain/quillon.s3db") }) {
        SCOPED_TRACE(file);
        UrlStore store(file);
        try {
            store.creetable();
            FAIL() << "no error";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.code(), 14);
            EXPECT_EQ(std::string(e.what()).rfind("SQLite error 14: ", 0), 0u) << e.what();
        }
    }
}

} // namespace
