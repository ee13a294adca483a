#pragma once

// The editor's reading of the URL store: the rows' ids at the opening, then the texts of the rows
// the grid shows, sorts, filters or writes, each read when it is needed rather than kept.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quillon::editor {

class GridStore {
public:
    // The id of the leading row, below every id of the store.
    static constexpr std::int64_t kLeadingId = std::numeric_limits<std::int64_t>::min();

    explicit GridStore(std::string fileName);
    ~GridStore();
    GridStore(const GridStore&) = delete;
    GridStore& operator=(const GridStore&) = delete;

    // A row read before the store's own (the site's root, which a project lists first), with id
    // kLeadingId, in every reading below; none by default.
    void setLeadingRow(std::string url, std::string date);

    // Every row in Id order: its id, its Url when `withUrl` (else empty), its date when `withDate`
    // (NULL reads as empty). `row` answers false to stop. Throws StoreError.
    void eachRow(bool withUrl, bool withDate,
        const std::function<bool(std::int64_t id, std::string_view url, std::string_view date)>& row);
    // The ids in byte order of Url (then Id). Throws StoreError.
    void idsByUrl(const std::function<void(std::int64_t id)>& id);
    // Every row's id and Url in byte order of Url (then Id); `row` answers false to stop. Throws StoreError.
    void eachByUrl(const std::function<bool(std::int64_t id, std::string_view url)>& row);
    // Every row's id and date (NULL reads as empty), in Id order. Throws StoreError.
    void eachDate(const std::function<void(std::int64_t id, std::string_view date)>& row);
    // The Url and date of row `id`; false when it is gone. Throws StoreError.
    bool rowTexts(std::int64_t id, std::string& url, std::string& date);

    // Lets the file go (statements and connection); the next reading opens it again.
    void close();

    // Every row in Id order, pulled one at a time (for a writer that asks for the next row).
    class Rows {
    public:
        explicit Rows(GridStore& store);
        ~Rows();
        Rows(const Rows&) = delete;
        Rows& operator=(const Rows&) = delete;
        void restart();
        // The next row; the texts are valid until the next call. False after the last. Throws StoreError.
        bool next(std::int64_t& id, std::string_view& url, std::string_view& date);

    private:
        GridStore& m_store;
        std::unique_ptr<SQLite::Statement> m_query;
        bool m_leadingGiven = false;
    };

private:
    SQLite::Database& database();
    SQLite::Statement& statement(std::unique_ptr<SQLite::Statement>& held, const char* sql);

    std::string m_fileName;
    std::optional<SQLite::Database> m_database;
    std::unique_ptr<SQLite::Statement> m_rowTexts;
    std::optional<std::pair<std::string, std::string>> m_leading;
};

} // namespace quillon::editor
