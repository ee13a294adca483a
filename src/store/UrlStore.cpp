#include "store/UrlStore.h"

#include "store/StoreError.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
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
    // Returns the compacted pages to the file system, not only to the log.
    constexpr const char* kCheckpointSql = "PRAGMA wal_checkpoint(TRUNCATE)";
    // Lets the already-stored lookup find a text without reading the whole table for every link.
    constexpr const char* kUpperUrlIndexSql = "CREATE INDEX IF NOT EXISTS UrlsUpperUrl ON Urls(UPPER(Url))";
    constexpr const char* kIsStoredSql = "SELECT * FROM Urls WHERE UPPER(Url)=UPPER(?) LIMIT 1";
    // One term of the page's compound insert; the terms are sorted and deduplicated here instead,
    // because a single compound SELECT cannot hold more than 500 of them.
    constexpr const char* kInsertPendingSql = "INSERT INTO Urls (Url,Fait) SELECT ?, 0";
    constexpr const char* kMarkDoneSql = "UPDATE Urls SET Fait=1 WHERE Url=?";
    constexpr const char* kCountPendingSql = "SELECT COUNT(Fait) AS Fait FROM Urls WHERE Fait=0";
    constexpr const char* kFirstPendingSql = "SELECT * FROM Urls WHERE Fait=0 LIMIT 1";
    constexpr const char* kSetLastModifiedSql = "UPDATE Urls SET Linklastmodified=? WHERE Url=?";
    constexpr const char* kCountAllSql = "SELECT COUNT(Fait) AS Fait FROM Urls";
    constexpr const char* kCountDoneSql = "SELECT COUNT(Fait) AS Fait FROM Urls WHERE Fait=1";
    constexpr const char* kCountIdsSql = "SELECT COUNT(Id) AS Id FROM Urls";
    constexpr const char* kAllRowsSql = "SELECT * FROM Urls";

    [[noreturn]] void rethrow(const SQLite::Exception& e)
    {
        throw StoreError(e.getErrorCode(), "SQLite error " + std::to_string(e.getErrorCode()) + ": " + e.what());
    }

    // Reads a text column whole, NUL bytes included; NULL reads as the empty text.
    std::string columnText(const SQLite::Statement& statement, int index)
    {
        const SQLite::Column column = statement.getColumn(index);
        if (column.isNull())
            return {};
        return column.getString();
    }

} // namespace

struct UrlStore::Impl {
    std::optional<SQLite::Database> database;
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
                database.emplace(fileName, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                database->exec(kJournalSql);
                database->exec(kSynchronousSql);
            }
            return body(*database);
        } catch (const SQLite::Exception& e) {
            rethrow(e);
        }
    }

    long long countOf(SQLite::Database& db, const char* sql)
    {
        SQLite::Statement query(db, sql);
        query.executeStep();
        return query.getColumn(0).getInt64();
    }

} // namespace

void UrlStore::videtable()
{
    withDatabase(m_impl->database, m_fileName, [](SQLite::Database& db) {
        db.exec(kDropTableSql);
        db.exec(kVacuumSql);
        db.exec(kCheckpointSql);
    });
}

void UrlStore::creetable()
{
    videtable();
    withDatabase(m_impl->database, m_fileName, [](SQLite::Database& db) {
        db.exec(kCreateTableSql);
        db.exec(kUpperUrlIndexSql);
    });
}

bool UrlStore::isStored(const std::string& url)
{
    return withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
        SQLite::Statement query(db, kIsStoredSql);
        query.bind(1, url);
        return query.executeStep();
    });
}

void UrlStore::insertPending(const std::vector<std::string>& links)
{
    if (links.empty())
        return;
    // The order and the repeats a UNION of all the terms would give: byte order, exact repeats dropped.
    std::vector<std::string> terms(links);
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, kInsertPendingSql);
        for (const std::string& term : terms) {
            insert.bind(1, term);
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    });
}

void UrlStore::markDone(const std::string& url)
{
    withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
        SQLite::Statement update(db, kMarkDoneSql);
        update.bind(1, url);
        update.exec();
    });
}

long long UrlStore::countPending()
{
    return withDatabase(
        m_impl->database, m_fileName, [](SQLite::Database& db) { return countOf(db, kCountPendingSql); });
}

std::optional<std::string> UrlStore::firstPending()
{
    return withDatabase(m_impl->database, m_fileName, [](SQLite::Database& db) -> std::optional<std::string> {
        SQLite::Statement query(db, kFirstPendingSql);
        if (!query.executeStep())
            return std::nullopt;
        return columnText(query, 1);
    });
}

void UrlStore::setLastModified(const std::string& url, const std::string& date)
{
    withDatabase(m_impl->database, m_fileName, [&](SQLite::Database& db) {
        SQLite::Statement update(db, kSetLastModifiedSql);
        update.bind(1, date);
        update.bind(2, url);
        update.exec();
    });
}

long long UrlStore::countAll()
{
    return withDatabase(m_impl->database, m_fileName, [](SQLite::Database& db) { return countOf(db, kCountAllSql); });
}

long long UrlStore::countDone()
{
    return withDatabase(m_impl->database, m_fileName, [](SQLite::Database& db) { return countOf(db, kCountDoneSql); });
}

long long UrlStore::countIds()
{
    return withDatabase(m_impl->database, m_fileName, [](SQLite::Database& db) { return countOf(db, kCountIdsSql); });
}

std::vector<StoredUrl> UrlStore::allRows()
{
    return withDatabase(m_impl->database, m_fileName, [](SQLite::Database& db) {
        std::vector<StoredUrl> rows;
        SQLite::Statement query(db, kAllRowsSql);
        while (query.executeStep())
            rows.push_back({ columnText(query, 1), columnText(query, 2) });
        return rows;
    });
}

void UrlStore::close()
{
    m_impl->database.reset();
}

} // namespace quillon
