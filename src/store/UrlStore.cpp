#include "store/UrlStore.h"

#include "store/SqliteFailure.h"
#include "store/StoreError.h"
#include "store/UrlKeySet.h"
#include "texts/Textes.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

namespace quillon {

const char* const kCreateTableSql
    = "CREATE TABLE IF NOT EXISTS [Urls] ([Id] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,[Url] VARCHAR(150) NULL,"
      "[Linklastmodified] VARCHAR(10) NULL,[Fait] INTEGER NULL)";

namespace {

    constexpr const char* kDropTableSql = "DROP TABLE IF EXISTS Urls";
    constexpr const char* kVacuumSql = "VACUUM";
    // The store is a scratch queue rebuilt at every start: a write-ahead log without a sync per
    // statement keeps the file safe from corruption while sparing the crawl a disk flush per page.
    constexpr const char* kJournalSql = "PRAGMA journal_mode=WAL";
    constexpr const char* kSynchronousSql = "PRAGMA synchronous=NORMAL";
    // The engine's page cache, bounded whatever the size of the table: 8 MiB.
    constexpr const char* kCacheSizeSql = "PRAGMA cache_size=-8192";
    // Returns the compacted pages to the file system, not only to the log.
    constexpr const char* kCheckpointSql = "PRAGMA wal_checkpoint(TRUNCATE)";
    // Other connections (a reading editor, another program on the file) hold their locks for a moment:
    // a statement waits this long for them instead of failing at once.
    constexpr int kBusyTimeoutMs = 5000;
    // Lets the already-stored lookup find a text without reading the whole table for every link.
    // The program's own indexes are named "Urls" and what they index: a store holding any other is not ours.
    constexpr const char* kUpperUrlIndexSql = "CREATE INDEX IF NOT EXISTS UrlsUpperUrl ON Urls(UPPER(Url))";
    // The pending rows in Id order (the index keeps the rowid after Fait), without walking the handled ones.
    constexpr const char* kFaitIndexSql = "CREATE INDEX IF NOT EXISTS UrlsFait ON Urls(Fait)";
    constexpr std::string_view kOwnIndexPrefix = "Urls";
    constexpr const char* kSchemaSql = "SELECT type, name, tbl_name, sql FROM sqlite_master";
    // Nothing but the index is read: on a large site the table rows a lookup would fetch lie anywhere.
    constexpr const char* kIsStoredSql = "SELECT 1 FROM Urls WHERE UPPER(Url)=UPPER(?) LIMIT 1";
    // One term of the page's compound insert; the terms are sorted and deduplicated here instead,
    // because a single compound SELECT cannot hold more than 500 of them.
    constexpr const char* kInsertPendingSql = "INSERT INTO Urls (Url,Fait) SELECT ?, 0";
    // The updates of a page find its row through the lookup's index, narrowed to the exact text: one
    // index fewer to keep in step at every insert, and in the page cache, on a large site. The unary plus
    // keeps the engine from putting the text into UPPER(Url), which would hide the index.
    constexpr const char* kMarkDoneSql = "UPDATE Urls SET Fait=1 WHERE UPPER(Url)=UPPER(?1) AND +Url=?1";
    constexpr const char* kCountPendingSql = "SELECT COUNT(Fait) AS Fait FROM Urls WHERE Fait=0";
    constexpr const char* kFirstPendingSql = "SELECT * FROM Urls WHERE Fait=0 LIMIT 1";
    // The same rows, several at once, for a fetcher that starts the next pages early.
    constexpr const char* kPendingSql = "SELECT * FROM Urls WHERE Fait=0 ORDER BY Id LIMIT ?";
    // How many of a page's rows the mark-done turns from pending to handled. The rows are found by
    // Url (the unary plus keeps the engine off the Fait index, which would walk every pending row).
    constexpr const char* kPendingWithUrlSql
        = "SELECT COUNT(Fait) FROM Urls WHERE UPPER(Url)=UPPER(?1) AND +Url=?1 AND +Fait=0";
    constexpr const char* kSetLastModifiedSql
        = "UPDATE Urls SET Linklastmodified=?1 WHERE UPPER(Url)=UPPER(?2) AND +Url=?2";
    constexpr const char* kCountAllSql = "SELECT COUNT(Fait) AS Fait FROM Urls";
    constexpr const char* kCountDoneSql = "SELECT COUNT(Fait) AS Fait FROM Urls WHERE Fait=1";
    constexpr const char* kCountIdsSql = "SELECT COUNT(Id) AS Id FROM Urls";
    constexpr const char* kAllRowsSql = "SELECT * FROM Urls";
    // NOCASE folds the ASCII letters only, as the crawl's own case-blind order does.
    constexpr const char* kRowsNoCaseSql = "SELECT * FROM Urls ORDER BY Url COLLATE NOCASE, Id";

    // Reads a text column whole, NUL bytes included; NULL reads as the empty text.
    std::string columnText(const SQLite::Statement& statement, int index)
    {
        const SQLite::Column column = statement.getColumn(index);
        if (column.isNull())
            return {};
        return column.getString();
    }

    // The three counts of the table. Outside UrlStore::Impl: a nested class with member initializers
    // is not default-constructible for std::optional until the enclosing class is complete (clang).
    struct Counts {
        long long all = 0;
        long long done = 0;
        long long pending = 0;
    };

} // namespace

struct UrlStore::Impl {
    std::optional<SQLite::Database> database;
    // Statements prepared once per connection; declared after the connection so that they go first.
    std::map<const char*, SQLite::Statement> statements;
    // The three counts, kept in step with what this connection inserts and marks from the creation of
    // the table on, so that a page costs the same at the last row as at the first. Unknown (and then
    // read from the table) before that, and after anything that may have left them behind.
    std::optional<Counts> counts;
    // The keys of the stored URLs, kept with the same life as the counts: while known, a lookup asks them
    // alone, so that it costs no random read of the index however large the table has grown.
    std::optional<UrlKeySet> keys;

    // Forgets what is kept in step with the table, once it may have been left behind.
    void forgetKept()
    {
        counts.reset();
        keys.reset();
    }
    // Forgets what belongs to the table: its statements (a drop needs none in use) and what is kept.
    void forgetTable()
    {
        statements.clear();
        forgetKept();
    }
    // True while a ScanLock handed out by lockForScan is held.
    std::shared_ptr<bool> scanHeld = std::make_shared<bool>(false);
};

UrlStore::UrlStore(std::string fileName)
    : m_fileName(std::move(fileName))
    , m_impl(std::make_unique<Impl>())
{
}

UrlStore::~UrlStore() = default;
UrlStore::UrlStore(UrlStore&&) noexcept = default;
UrlStore& UrlStore::operator=(UrlStore&&) noexcept = default;

namespace {

    // Runs `body` on the connection, opening it first when needed; every engine failure becomes a StoreError.
    template <typename Body>
    auto withDatabase(std::optional<SQLite::Database>& database, const std::string& fileName, Body&& body)
    {
        try {
            if (!database) {
                database.emplace(fileName, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
                database->exec(kSynchronousSql);
                database->exec(kCacheSizeSql);
            }
            return body(*database);
        } catch (const SQLite::Exception& e) {
            throwStoreError(e);
        }
    }

    // A cached statement, reset and unbound when its use ends, so that no read stays open between calls.
    class StatementUse {
    public:
        StatementUse(std::map<const char*, SQLite::Statement>& cache, SQLite::Database& db, const char* sql)
            : m_statement(cache.try_emplace(sql, db, sql).first->second)
        {
        }
        ~StatementUse()
        {
            try {
                m_statement.reset();
                m_statement.clearBindings();
            } catch (...) {
                // reset() repeats the last step's error, which has already been reported.
            }
        }
        StatementUse(const StatementUse&) = delete;
        StatementUse& operator=(const StatementUse&) = delete;

        SQLite::Statement& operator*() { return m_statement; }
        SQLite::Statement* operator->() { return &m_statement; }

    private:
        SQLite::Statement& m_statement;
    };

    // The table as the program creates it: the engine keeps the statement with "IF NOT EXISTS" left out.
    std::string ownTableSql()
    {
        constexpr std::string_view create = "CREATE TABLE IF NOT EXISTS ";
        const std::string_view full = kCreateTableSql;
        return "CREATE TABLE " + std::string(full.substr(create.size()));
    }

    // Whether the file holds nothing but the program's table Urls, its indexes and the engine's own
    // tables (the key sequence, statistics); a file without any table is the program's to use.
    bool holdsOnlyOwnObjects(SQLite::Database& db)
    {
        const std::string table = ownTableSql();
        SQLite::Statement query(db, kSchemaSql);
        while (query.executeStep()) {
            const std::string type = columnText(query, 0);
            const std::string name = columnText(query, 1);
            const std::string owner = columnText(query, 2);
            const bool own = (type == "table" && name == "Urls" && columnText(query, 3) == table)
                || (type == "table" && name.starts_with("sqlite_"))
                || (type == "index" && owner == "Urls" && name.starts_with(kOwnIndexPrefix));
            if (!own)
                return false;
        }
        return true;
    }

    long long countOf(std::map<const char*, SQLite::Statement>& cache, SQLite::Database& db, const char* sql)
    {
        StatementUse query(cache, db, sql);
        query->executeStep();
        return query->getColumn(0).getInt64();
    }

} // namespace

void UrlStore::open()
{
    withDatabase(m_impl->database, m_fileName, [](SQLite::Database&) {});
}

ScanLock UrlStore::lockForScan()
{
    // Opened first (which changes nothing in the file), so that a store that cannot be opened is
    // reported by the engine rather than as a lock file that cannot be made beside it.
    open();
    ScanLock lock(m_fileName);
    lock.m_heldFor = m_impl->scanHeld;
    *m_impl->scanHeld = true;
    return lock;
}

std::optional<ScanLock> UrlStore::lockForReset()
{
    if (*m_impl->scanHeld)
        return std::nullopt;
    open();
    return std::optional<ScanLock>(std::in_place, m_fileName);
}

void UrlStore::videtable()
{
    const std::optional<ScanLock> lock = lockForReset();
    dropAndCompact();
}

void UrlStore::creetable()
{
    // One hold for both steps, so that no scan can start between the drop and the creation.
    const std::optional<ScanLock> lock = lockForReset();
    dropAndCompact();
    withDatabase(m_impl->database, m_fileName, [](SQLite::Database& db) {
        db.exec(kCreateTableSql);
        db.exec(kUpperUrlIndexSql);
        db.exec(kFaitIndexSql);
    });
    m_impl->counts.emplace();
    m_impl->keys.emplace();
}

void UrlStore::dropAndCompact()
{
    m_impl->forgetTable();
    withDatabase(m_impl->database, m_fileName, [this](SQLite::Database& db) {
        // Checked before anything is written: even the switch to the write-ahead log rewrites the header.
        if (!holdsOnlyOwnObjects(db))
            throw ForeignStoreError(0, messageBaseEtrangere(m_fileName));
        db.exec(kJournalSql);
        db.exec(kDropTableSql);
        db.exec(kVacuumSql);
        db.exec(kCheckpointSql);
    });
}

bool UrlStore::isStored(const std::string& url)
{
    if (m_impl->keys) {
        const UrlKeySet::Answer answer = m_impl->keys->find(url);
        if (answer != UrlKeySet::Answer::Maybe)
            return answer == UrlKeySet::Answer::Yes;
    }
    return withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
        StatementUse query(m_impl->statements, db, kIsStoredSql);
        query->bind(1, url);
        return query->executeStep();
    });
}

bool UrlStore::insertPending(const LinkList& links, std::size_t first, const std::function<bool()>& stopAsked)
{
    // Rows inserted between two questions: a few milliseconds' work.
    constexpr std::size_t kChunk = 4096;
    if (first >= links.size())
        return true;
    // The order and the repeats a UNION of all the terms would give: byte order, exact repeats dropped.
    // The terms are sorted as entry numbers, so that the links are not copied.
    std::vector<std::uint32_t> order(links.size() - first);
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(first + i);
    std::sort(order.begin(), order.end(), [&links](std::uint32_t a, std::uint32_t b) { return links[a] < links[b]; });
    order.erase(std::unique(order.begin(), order.end(),
                    [&links](std::uint32_t a, std::uint32_t b) { return links[a] == links[b]; }),
        order.end());
    bool inserted = false;
    try {
        inserted = withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
            // Immediate: the write lock is waited for before anything is read, so the busy time-out applies.
            SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
            StatementUse insert(m_impl->statements, db, kInsertPendingSql);
            std::size_t done = 0;
            for (const std::uint32_t term : order) {
                // The transaction's destructor rolls back what was inserted.
                if (++done % kChunk == 0 && stopAsked && stopAsked())
                    return false;
                insert->bind(1, std::string(links[term]));
                insert->exec();
                insert->reset();
            }
            transaction.commit();
            return true;
        });
    } catch (...) {
        m_impl->forgetKept();
        throw;
    }
    if (!inserted)
        return false;
    if (m_impl->counts) {
        const auto added = static_cast<long long>(order.size());
        m_impl->counts->all += added;
        m_impl->counts->pending += added;
    }
    if (m_impl->keys) {
        for (const std::uint32_t term : order)
            m_impl->keys->add(links[term]);
    }
    return true;
}

void UrlStore::markDone(const std::string& url)
{
    try {
        const long long marked = withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
            long long pending = 0;
            if (m_impl->counts) {
                StatementUse query(m_impl->statements, db, kPendingWithUrlSql);
                query->bind(1, url);
                query->executeStep();
                pending = query->getColumn(0).getInt64();
            }
            StatementUse update(m_impl->statements, db, kMarkDoneSql);
            update->bind(1, url);
            update->exec();
            return pending;
        });
        if (m_impl->counts) {
            m_impl->counts->done += marked;
            m_impl->counts->pending -= marked;
        }
    } catch (...) {
        m_impl->forgetKept();
        throw;
    }
}

long long UrlStore::countPending()
{
    if (m_impl->counts)
        return m_impl->counts->pending;
    return withDatabase(m_impl->database, m_fileName,
        [&](SQLite::Database& db) { return countOf(m_impl->statements, db, kCountPendingSql); });
}

std::optional<std::string> UrlStore::firstPending()
{
    return withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) -> std::optional<std::string> {
        StatementUse query(m_impl->statements, db, kFirstPendingSql);
        if (!query->executeStep())
            return std::nullopt;
        return columnText(*query, 1);
    });
}

std::vector<std::string> UrlStore::pendingUrls(int limit)
{
    if (limit <= 1) {
        std::optional<std::string> first = firstPending();
        return first ? std::vector<std::string> { std::move(*first) } : std::vector<std::string> {};
    }
    return withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
        std::vector<std::string> urls;
        StatementUse query(m_impl->statements, db, kPendingSql);
        query->bind(1, limit);
        while (query->executeStep())
            urls.push_back(columnText(*query, 1));
        return urls;
    });
}

void UrlStore::setLastModified(const std::string& url, const std::string& date)
{
    withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
        StatementUse update(m_impl->statements, db, kSetLastModifiedSql);
        update->bind(1, date);
        update->bind(2, url);
        update->exec();
    });
}

long long UrlStore::countAll()
{
    if (m_impl->counts)
        return m_impl->counts->all;
    return withDatabase(m_impl->database, m_fileName,
        [&](SQLite::Database& db) { return countOf(m_impl->statements, db, kCountAllSql); });
}

long long UrlStore::countDone()
{
    if (m_impl->counts)
        return m_impl->counts->done;
    return withDatabase(m_impl->database, m_fileName,
        [&](SQLite::Database& db) { return countOf(m_impl->statements, db, kCountDoneSql); });
}

long long UrlStore::countIds()
{
    return withDatabase(m_impl->database, m_fileName,
        [&](SQLite::Database& db) { return countOf(m_impl->statements, db, kCountIdsSql); });
}

std::vector<StoredUrl> UrlStore::allRows()
{
    return withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
        std::vector<StoredUrl> rows;
        StatementUse query(m_impl->statements, db, kAllRowsSql);
        while (query->executeStep())
            rows.push_back({ columnText(*query, 1), columnText(*query, 2) });
        return rows;
    });
}

struct UrlStore::RowCursor::Query {
    std::optional<SQLite::Statement> statement;
    bool ended = false;
};

UrlStore::RowCursor::RowCursor(UrlStore& store, Order order)
    : m_store(store)
    , m_order(order)
    , m_query(std::make_unique<Query>())
{
}

UrlStore::RowCursor::~RowCursor() = default;

void UrlStore::RowCursor::restart()
{
    // A statement of its own: the cached ones are reset between calls, this one stays open while read.
    m_query->statement.reset();
    m_query->ended = false;
}

bool UrlStore::RowCursor::next(StoredUrl& row)
{
    if (m_query->ended)
        return false;
    return withDatabase(m_store.m_impl->database, m_store.m_fileName, [&](SQLite::Database& db) {
        if (!m_query->statement)
            m_query->statement.emplace(db, m_order == Order::Id ? kAllRowsSql : kRowsNoCaseSql);
        if (!m_query->statement->executeStep()) {
            m_query->statement.reset();
            m_query->ended = true;
            return false;
        }
        row.url = columnText(*m_query->statement, 1);
        row.linklastmodified = columnText(*m_query->statement, 2);
        return true;
    });
}

void UrlStore::close()
{
    m_impl->forgetTable();
    m_impl->database.reset();
}

} // namespace quillon
