/*
 * Records and reads back the per-scan depths of admitted links in the scan_depths table. Each call
 * commits the project first and turns SQLite failures into StoreError through the local rethrow.
 */
#include "store/ProjectDepths.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace quillon {

namespace {

    [[noreturn]] void rethrow(const SQLite::Exception& e)
    {
        throw StoreError(e.getErrorCode(), "SQLite error " + std::to_string(e.getErrorCode()) + ": " + e.what());
    }

} // namespace

void recordDepths(Project& project, std::int64_t scan, const LinkList& links, int depth)
{
    // An empty list returns before the project commit or any transaction.
    if (links.empty())
        return;
    try {
        // Committed before the store holds the links: a kill between the two leaves no pending page
        // without its depth.
        project.commit();
        SQLite::Transaction transaction(project.database());
        SQLite::Statement insert(
            project.database(), "INSERT OR IGNORE INTO scan_depths (scan, url, depth) VALUES (?, ?, ?)");
        for (const std::string_view link : links) {
            insert.reset();
            insert.bind(1, scan);
            insert.bind(2, std::string(link));
            // The link's view is copied into a std::string for binding.
            insert.bind(3, depth);
            insert.exec();
        }
        transaction.commit();
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void eachDepth(Project& project, std::int64_t scan, const std::function<void(const std::string& url, int depth)>& depth)
{
    try {
        project.commit();
        SQLite::Statement query(project.database(), "SELECT url, depth FROM scan_depths WHERE scan=?");
        query.bind(1, scan);
        // The query has no ORDER BY, so rows come in no set order; each one is passed to the
        // callback as it is stepped.
        while (query.executeStep())
            depth(query.getColumn(0).getString(), query.getColumn(1).getInt());
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

} // namespace quillon
