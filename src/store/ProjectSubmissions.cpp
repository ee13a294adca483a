/*
 * Reads and writes the IndexNow bookkeeping. It finds which scan last completed, and reads a page
 * of URLs joined with that scan's left-out flag and the last accepted submission. It also records
 * a new accepted batch. submissionRows pages by id, so the last id of one page can be passed as
 * afterId to get the next.
 */
#include "store/ProjectSubmissions.h"

#include "store/SqliteFailure.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace quillon {

namespace {

    // SQLite stores integers as signed 64-bit values, so a fingerprint above 2^63 comes back
    // negative and the cast restores the same bits. NULL gives no fingerprint.
    std::optional<std::uint64_t> fingerprintAt(const SQLite::Statement& query, int index)
    {
        const SQLite::Column column = query.getColumn(index);
        if (column.isNull())
            return std::nullopt;
        return static_cast<std::uint64_t>(column.getInt64());
    }

} // namespace

std::int64_t lastCompletedScan(Project& project)
{
    try {
        project.commit();
        // MAX over no completed scans is NULL, which COALESCE turns into 0. The aggregate always
        // yields one row.
        SQLite::Statement query(project.database(), "SELECT COALESCE(MAX(id), 0) FROM scans WHERE state='completed'");
        query.executeStep();
        return query.getColumn(0).getInt64();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

std::vector<SubmissionRow> submissionRows(Project& project, std::int64_t scan, std::int64_t afterId, std::size_t limit)
{
    std::vector<SubmissionRow> rows;
    try {
        project.commit();
        // Both joins are LEFT joins. A URL with no scan_pages row for this scan reads as not left
        // out. A URL never submitted reads as not sent, with no fingerprint and not gone.
        SQLite::Statement query(project.database(),
            "SELECT urls.id, urls.url, urls.status, urls.fingerprint, urls.gone, COALESCE(scan_pages.left_out, 0),"
            " indexnow.url IS NOT NULL, indexnow.fingerprint, COALESCE(indexnow.gone, 0)"
            " FROM urls LEFT JOIN scan_pages ON scan_pages.scan=?1 AND scan_pages.url_id=urls.id"
            " LEFT JOIN indexnow ON indexnow.url=urls.url"
            " WHERE urls.id>?2 AND urls.last_scan>0 ORDER BY urls.id LIMIT ?3");
        query.bind(1, scan);
        query.bind(2, afterId);
        query.bind(3, static_cast<std::int64_t>(limit));
        while (query.executeStep()) {
            SubmissionRow row;
            row.id = query.getColumn(0).getInt64();
            row.url = query.getColumn(1).getString();
            row.status = static_cast<long>(query.getColumn(2).getInt64());
            row.fingerprint = fingerprintAt(query, 3);
            row.gone = query.getColumn(4).getInt64() != 0;
            row.leftOut = query.getColumn(5).getInt() != 0;
            row.sent = query.getColumn(6).getInt() != 0;
            row.sentFingerprint = fingerprintAt(query, 7);
            row.sentGone = query.getColumn(8).getInt() != 0;
            rows.push_back(std::move(row));
        }
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
    return rows;
}

void recordSubmissions(Project& project, const std::vector<SubmittedUrl>& urls, const std::string& date, long status)
{
    try {
        project.commit();
        SQLite::Transaction transaction(project.database());
        SQLite::Statement upsert(project.database(),
            "INSERT OR REPLACE INTO indexnow (url, date, status, fingerprint, gone) VALUES (?, ?, ?, ?, ?)");
        for (const SubmittedUrl& url : urls) {
            upsert.reset();
            upsert.bind(1, url.url);
            upsert.bind(2, date);
            upsert.bind(3, static_cast<std::int64_t>(status));
            // The fingerprint's bits go in as a signed integer; for example, 2^64-1 is stored as
            // -1. A missing fingerprint is stored as NULL.
            if (url.fingerprint)
                upsert.bind(4, static_cast<std::int64_t>(*url.fingerprint));
            else
                upsert.bind(4);
            upsert.bind(5, url.gone ? 1 : 0);
            upsert.exec();
        }
        transaction.commit();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

} // namespace quillon
