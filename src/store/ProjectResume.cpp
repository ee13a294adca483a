/*
 * Keeps a running scan's resume state in three tables: the depth of each admitted link, the URLs
 * left out with their reasons, and one set of policy counts. Writers take a transaction after the
 * project's commit and roll back on any failure. Readers commit the project, then stream rows to a
 * callback. What keepLeftOut writes for a scan, eachLeftOut reads back in the same column order.
 */
#include "store/ProjectResume.h"

#include "store/SqliteFailure.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace quillon {

void recordDepths(Project& project, std::int64_t scan, const LinkList& links, int depth)
{
    // Nothing to record, so it returns before touching the database.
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
            insert.bind(3, depth);
            insert.exec();
        }
        transaction.commit();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

void eachDepth(Project& project, std::int64_t scan, const std::function<void(const std::string& url, int depth)>& depth)
{
    try {
        project.commit();
        SQLite::Statement query(project.database(), "SELECT url, depth FROM scan_depths WHERE scan=?");
        query.bind(1, scan);
        // No ORDER BY here, so rows reach the callback in whatever order SQLite returns them.
        while (query.executeStep())
            depth(query.getColumn(0).getString(), query.getColumn(1).getInt());
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

void keepLeftOut(Project& project, std::int64_t scan, const std::vector<LeftOutRow>& rows, const RefusalCounts& counts)
{
    try {
        project.commit();
        SQLite::Transaction transaction(project.database());
        // The scan's earlier left-out rows are deleted inside the same transaction. The new set
        // fully replaces the old one, or on failure the old one stays.
        SQLite::Statement clear(project.database(), "DELETE FROM scan_left_out WHERE scan=?");
        clear.bind(1, scan);
        clear.exec();
        // Within the new set, a row that conflicts with a unique constraint replaces the earlier
        // one instead of failing.
        SQLite::Statement insert(
            project.database(), "INSERT OR REPLACE INTO scan_left_out (scan, url, reason, target) VALUES (?, ?, ?, ?)");
        for (const LeftOutRow& row : rows) {
            insert.reset();
            insert.bind(1, scan);
            insert.bind(2, row.url);
            insert.bind(3, row.reason);
            insert.bind(4, row.target);
            insert.exec();
        }
        SQLite::Statement count(project.database(),
            "INSERT OR REPLACE INTO scan_counts (scan, rewritten, traps, too_deep, unlisted, unindexable) VALUES (?, ?,"
            " ?, ?, ?, ?)");
        count.bind(1, scan);
        // Each long long count is bound as a 64-bit integer, and the columns follow RefusalCounts'
        // field order.
        count.bind(2, static_cast<std::int64_t>(counts.rewritten));
        count.bind(3, static_cast<std::int64_t>(counts.traps));
        count.bind(4, static_cast<std::int64_t>(counts.tooDeep));
        count.bind(5, static_cast<std::int64_t>(counts.unlisted));
        count.bind(6, static_cast<std::int64_t>(counts.unindexable));
        count.exec();
        transaction.commit();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

RefusalCounts eachLeftOut(Project& project, std::int64_t scan, const std::function<void(LeftOutRow&& row)>& row)
{
    try {
        project.commit();
        SQLite::Statement query(project.database(), "SELECT url, reason, target FROM scan_left_out WHERE scan=?");
        query.bind(1, scan);
        while (query.executeStep())
            row({ query.getColumn(0).getString(), query.getColumn(1).getString(), query.getColumn(2).getString() });
        RefusalCounts counts;
        SQLite::Statement tally(project.database(),
            "SELECT rewritten, traps, too_deep, unlisted, unindexable FROM scan_counts WHERE scan=?");
        tally.bind(1, scan);
        // With no counts row for the scan, the counts stay at their zero defaults. Otherwise the
        // five columns fill the fields in declaration order.
        if (tally.executeStep())
            counts = { tally.getColumn(0).getInt64(), tally.getColumn(1).getInt64(), tally.getColumn(2).getInt64(),
                tally.getColumn(3).getInt64(), tally.getColumn(4).getInt64() };
        return counts;
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

} // namespace quillon
