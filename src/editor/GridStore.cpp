/*
 * Reads the URL store through a read-only SQLite connection that is opened on first use and
 * dropped by close. Each query's SQLite exceptions become StoreError. An optional leading row with
 * id kLeadingId goes before the store's rows, or into its sorted place in the by-Url readings.
 * rowTexts reuses one prepared statement, and Rows keeps its own statement across next calls so a
 * writer can pull rows one at a time.
 */
#include "GridStore.h"

#include "store/SqliteFailure.h"
#include "store/StoreError.h"

#include <SQLiteCpp/Exception.h>

namespace quillon::editor {

namespace {

    constexpr int kBusyTimeoutMs = 5000;

    // A text column whole, NUL bytes included; NULL reads as empty.
    std::string_view columnText(const SQLite::Statement& statement, int index)
    {
        const SQLite::Column column = statement.getColumn(index);
        if (column.isNull())
            return {};
        // The byte count comes from getBytes, so embedded NULs survive. The view points into the
        // statement's buffer and is valid only until the statement steps again or is reset.
        return { static_cast<const char*>(column.getBlob()), static_cast<std::size_t>(column.getBytes()) };
    }

    template <typename Body> void guardedSql(Body&& body)
    {
        try {
            body();
        } catch (const SQLite::Exception& e) {
            throwStoreError(e);
        }
    }

    void eachId(SQLite::Database& database, const char* sql, const std::function<void(std::int64_t)>& id)
    {
        SQLite::Statement query(database, sql);
        while (query.executeStep())
            id(query.getColumn(0).getInt64());
    }

} // namespace

GridStore::GridStore(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

GridStore::~GridStore() = default;

SQLite::Database& GridStore::database()
{
    // Read only: the editor never writes the store, and a missing file is an error, not a new store.
    if (!m_database)
        m_database.emplace(m_fileName, SQLite::OPEN_READONLY, kBusyTimeoutMs);
    return *m_database;
}

SQLite::Statement& GridStore::statement(std::unique_ptr<SQLite::Statement>& held, const char* sql)
{
    if (!held)
        held = std::make_unique<SQLite::Statement>(database(), sql);
    return *held;
}

void GridStore::setLeadingRow(std::string url, std::string date)
{
    m_leading.emplace(std::move(url), std::move(date));
}

void GridStore::eachRow(bool withUrl, bool withDate,
    const std::function<bool(std::int64_t id, std::string_view url, std::string_view date)>& row)
{
    // The leading row comes first, and a false answer stops before the store is even opened.
    if (m_leading && !row(kLeadingId, m_leading->first, m_leading->second))
        return;
    guardedSql([&] {
        // With withDate the Url column is selected too, because the date is read as column 2.
        SQLite::Statement query(database(),
            withDate ? "SELECT Id, Url, linklastmodified FROM Urls ORDER BY Id"
                     : (withUrl ? "SELECT Id, Url FROM Urls ORDER BY Id" : "SELECT Id FROM Urls ORDER BY Id"));
        while (query.executeStep()) {
            const std::string_view url = withUrl || withDate ? columnText(query, 1) : std::string_view();
            const std::string_view date = withDate ? columnText(query, 2) : std::string_view();
            if (!row(query.getColumn(0).getInt64(), url, date))
                break;
        }
    });
}

// With a leading row, the ids go through eachByUrl so that the leading row lands in its sorted
// place. Otherwise one query streams the ids straight from SQLite.
void GridStore::idsByUrl(const std::function<void(std::int64_t id)>& id)
{
    // SQLite sorts the URLs itself (no index on Url alone): about half a second at a million rows.
    if (m_leading)
        eachByUrl([&](std::int64_t rowId, std::string_view) {
            id(rowId);
            return true;
        });
    else
        guardedSql([&] { eachId(database(), "SELECT Id FROM Urls ORDER BY Url, Id", id); });
}

void GridStore::eachByUrl(const std::function<bool(std::int64_t id, std::string_view url)>& row)
{
    guardedSql([&] {
        SQLite::Statement query(database(), "SELECT Id, Url FROM Urls ORDER BY Url, Id");
        // This starts true when there is no leading row, so the merge step never runs.
        bool leadingGiven = !m_leading;
        while (query.executeStep()) {
            const std::string_view url = columnText(query, 1);
            // The leading row takes its place in the order, before an equal Url.
            if (!leadingGiven && std::string_view(m_leading->first) <= url) {
                leadingGiven = true;
                if (!row(kLeadingId, m_leading->first))
                    return;
            }
            if (!row(query.getColumn(0).getInt64(), url))
                return;
        }
        // A leading Url above every store Url, or an empty store, puts the leading row last.
        if (!leadingGiven)
            row(kLeadingId, m_leading->first);
    });
}

void GridStore::eachDate(const std::function<void(std::int64_t id, std::string_view date)>& row)
{
    // Unlike in eachRow, the callback here cannot stop the reading.
    if (m_leading)
        row(kLeadingId, m_leading->second);
    guardedSql([&] {
        SQLite::Statement query(database(), "SELECT Id, linklastmodified FROM Urls ORDER BY Id");
        while (query.executeStep())
            row(query.getColumn(0).getInt64(), columnText(query, 1));
    });
}

bool GridStore::rowTexts(std::int64_t id, std::string& url, std::string& date)
{
    // kLeadingId means the leading row only when one is set. Otherwise it is looked up in the
    // store and found in no row.
    if (id == kLeadingId && m_leading) {
        url = m_leading->first;
        date = m_leading->second;
        return true;
    }
    bool found = false;
    guardedSql([&] {
        SQLite::Statement& query = statement(m_rowTexts, "SELECT Url, linklastmodified FROM Urls WHERE Id=?");
        // This reset clears a statement that an earlier call left stepping when it threw before
        // its closing reset.
        query.reset();
        query.bind(1, id);
        found = query.executeStep();
        if (found) {
            url = columnText(query, 0);
            date = columnText(query, 1);
        }
        // Reset at once: a statement left stepping would hold a read lock on the file.
        query.reset();
    });
    return found;
}

GridStore::Rows::Rows(GridStore& store)
    : m_store(store)
{
}

GridStore::Rows::~Rows() = default;

void GridStore::Rows::restart()
{
    // Dropping the statement makes the next call prepare a fresh query, and the leading row is
    // given again.
    m_query.reset();
    m_leadingGiven = false;
}

bool GridStore::Rows::next(std::int64_t& id, std::string_view& url, std::string_view& date)
{
    if (m_store.m_leading && !m_leadingGiven) {
        m_leadingGiven = true;
        id = kLeadingId;
        url = m_store.m_leading->first;
        date = m_store.m_leading->second;
        return true;
    }
    bool found = false;
    guardedSql([&] {
        if (!m_query) {
            m_query = std::make_unique<SQLite::Statement>(
                m_store.database(), "SELECT Id, Url, linklastmodified FROM Urls ORDER BY Id");
        }
        found = m_query->executeStep();
        if (found) {
            id = m_query->getColumn(0).getInt64();
            url = columnText(*m_query, 1);
            date = columnText(*m_query, 2);
        } else {
            // After the last row the statement is dropped so that it holds no lock. A further next
            // starts over at the first store row without repeating the leading row.
            m_query.reset();
        }
    });
    return found;
}

void GridStore::close()
{
    // The statement goes before the connection it was prepared on.
    m_rowTexts.reset();
    m_database.reset();
}

} // namespace quillon::editor
