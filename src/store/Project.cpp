/*
 * Keeps a project in one SQLite file. Opening first checks that the file is a project or a blank
 * one, then migrates its schema step by step to kProjectVersion in a single transaction. Writes
 * share one lazily opened transaction (write() opens it, commit() ends it). startScan,
 * setScanTime, endScan, setChoices and setRules commit at once; recordPage, addErrors, addRefused,
 * setCaseVariants and setRootOutcome leave their rows pending for the next commit or the
 * destructor. Frequent statements are prepared once through Impl::use, link lists are stored as
 * zlib-compressed varint-framed blobs, and Walk reads URL facts in URL order through one cursor.
 */
#include "store/Project.h"

#include "base/UtcNow.h"
#include "store/SqliteFailure.h"
#include "texts/ProjectTexts.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <utility>

namespace quillon {

namespace {

    // "QUIL": tells a project from any other SQLite file.
    constexpr int kApplicationId = 0x5155494C;
    // The busy timeout passed to every connection: how long an open or statement waits on a lock
    // held by another connection before failing.
    constexpr int kBusyTimeoutMs = 5000;

    // Version 1: the URLs as fetched and the scans. Version 2 added the owner's choices and the rules.
    constexpr const char* kSchemaV1[] = {
        "CREATE TABLE urls (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE, first_scan INTEGER NOT NULL DEFAULT 0,"
        " last_scan INTEGER NOT NULL DEFAULT 0, status INTEGER NOT NULL DEFAULT 0, etag TEXT, last_modified TEXT,"
        " date TEXT, fingerprint INTEGER, links BLOB, flags INTEGER NOT NULL DEFAULT 0,"
        " gone INTEGER NOT NULL DEFAULT 0)",
        "CREATE TABLE scans (id INTEGER PRIMARY KEY, started TEXT, ended TEXT, root TEXT NOT NULL, options TEXT,"
        " state TEXT NOT NULL, pages INTEGER NOT NULL DEFAULT 0, added INTEGER NOT NULL DEFAULT 0,"
        " gone INTEGER NOT NULL DEFAULT 0, changed INTEGER NOT NULL DEFAULT 0, unchanged INTEGER NOT NULL DEFAULT 0,"
        " failed INTEGER NOT NULL DEFAULT 0, root_final TEXT, root_failure TEXT, root_reason TEXT,"
        " case_variants BLOB)",
        // The running state, page by page: what each handled page was, the error lines, the links robots.txt refused.
        "CREATE TABLE scan_pages (scan INTEGER NOT NULL, url_id INTEGER NOT NULL, change INTEGER NOT NULL,"
        " left_out INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY (scan, url_id)) WITHOUT ROWID",
        "CREATE INDEX scan_pages_seq ON scan_pages (scan, seq)",
        "CREATE TABLE scan_errors (scan INTEGER NOT NULL, seq INTEGER NOT NULL, line TEXT NOT NULL,"
        " PRIMARY KEY (scan, seq)) WITHOUT ROWID",
        "CREATE TABLE scan_refused (scan INTEGER NOT NULL, url TEXT NOT NULL, PRIMARY KEY (scan, url)) WITHOUT ROWID",
        "CREATE INDEX urls_gone ON urls (gone)",
    };
    // Every added column is nullable except owner_set. Rows that existed before the migration
    // therefore get include, frequency and priority as NULL and owner_set as 0, meaning no owner's
    // choice.
    constexpr const char* kMigrateV2[] = {
        "ALTER TABLE urls ADD COLUMN include INTEGER",
        "ALTER TABLE urls ADD COLUMN frequency TEXT",
        "ALTER TABLE urls ADD COLUMN priority TEXT",
        "ALTER TABLE urls ADD COLUMN owner_set INTEGER NOT NULL DEFAULT 0",
        "CREATE TABLE rules (seq INTEGER PRIMARY KEY, rule TEXT NOT NULL)",
    };

    // Version 3: what was submitted to IndexNow, URL by URL, so that nothing is sent twice.
    void addSubmissions(SQLite::Database& db)
    {
        // The URL is the key without a rowid, so a URL has at most one submission row.
        db.exec("CREATE TABLE indexnow (url TEXT PRIMARY KEY, date TEXT NOT NULL, status INTEGER NOT NULL,"
                " fingerprint INTEGER, gone INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID");
    }

    // Version 4: the time of the scan in which each page's content last changed, its honest date and
    // source, and each scan's own time. Known fingerprints are dated by the last scan that read them:
    // never earlier than the change itself.
    void migrateToVersion4(SQLite::Database& db)
    {
        // strftime('%s', started) turns the scan's start text into Unix seconds. A URL whose
        // last_scan has no matching scan row gets NULL from the subquery, the same as a URL
        // without a fingerprint.
        for (const char* sql : {
                 "ALTER TABLE urls ADD COLUMN content_changed INTEGER",
                 "ALTER TABLE urls ADD COLUMN honest_date TEXT",
                 "ALTER TABLE urls ADD COLUMN date_source TEXT",
                 "ALTER TABLE scans ADD COLUMN time INTEGER",
                 "UPDATE urls SET content_changed=(SELECT CAST(strftime('%s', started) AS INTEGER) FROM scans"
                 " WHERE scans.id=urls.last_scan) WHERE fingerprint IS NOT NULL",
             })
            db.exec(sql);
    }

    // Version 5: what a resume needs besides the pages: the depth of each link a running scan admitted,
    // for a depth limit, and what a stopped scan had left out and counted. An older scan has none: its
    // pending pages count as depth 0, as they did.
    void migrateToVersion5(SQLite::Database& db)
    {
        // The three tables hold rows keyed by scan only for a resume. endScan empties all three
        // when a scan completes.
        db.exec("CREATE TABLE scan_depths (scan INTEGER NOT NULL, url TEXT NOT NULL, depth INTEGER NOT NULL,"
                " PRIMARY KEY (scan, url)) WITHOUT ROWID");
        db.exec("CREATE TABLE scan_left_out (scan INTEGER NOT NULL, url TEXT NOT NULL, reason TEXT NOT NULL,"
                " target TEXT NOT NULL, PRIMARY KEY (scan, url)) WITHOUT ROWID");
        db.exec("CREATE TABLE scan_counts (scan INTEGER PRIMARY KEY, rewritten INTEGER NOT NULL, traps INTEGER"
                " NOT NULL, too_deep INTEGER NOT NULL, unlisted INTEGER NOT NULL, unindexable INTEGER NOT NULL)");
    }

    // Bits of urls.flags: an HTML page marked nofollow stores 1|4 = 5.
    enum Flags { kHtml = 1, kNoindex = 2, kNofollow = 4 };

    // A NULL column reads as an empty string, so callers cannot tell NULL from an empty text.
    std::string text(const SQLite::Statement& statement, int index)
    {
        const SQLite::Column column = statement.getColumn(index);
        return column.isNull() ? std::string() : column.getString();
    }

    // What the first bytes of every SQLite file are.
    constexpr std::string_view kSqliteMagic { "SQLite format 3\0", 16 };

    enum class FileKind { Missing, Sqlite, Other };

    // A file that cannot be opened counts as Missing, the same as an absent one. A non-empty file
    // shorter than 16 bytes, or one with other leading bytes, is Other.
    FileKind kindOf(const std::string& fileName)
    {
        std::ifstream in(fileName, std::ios::binary);
        if (!in)
            return FileKind::Missing;
        char head[16] = {};
        in.read(head, sizeof head);
        const std::streamsize got = in.gcount();
        if (got == 0)
            return FileKind::Missing; // an empty file is a new project's
        return got == 16 && std::string_view(head, 16) == kSqliteMagic ? FileKind::Sqlite : FileKind::Other;
    }

    int pragmaInt(SQLite::Database& db, const char* sql)
    {
        SQLite::Statement query(db, sql);
        query.executeStep();
        return query.getColumn(0).getInt();
    }

    // Little-endian base 128: seven bits per byte, with the high bit set on every byte but the
    // last. 300 becomes 0xAC 0x02, and any value below 128 takes one byte.
    void putVarint(std::string& out, std::uint64_t value)
    {
        while (value >= 0x80) {
            out += static_cast<char>((value & 0x7F) | 0x80);
            value >>= 7;
        }
        out += static_cast<char>(value);
    }

    // Consumes bytes from the front of `in` and reports false if the input ends before a byte
    // without the high bit, or after ten bytes (shift 63 is the last).
    bool getVarint(std::string_view& in, std::uint64_t& value)
    {
        value = 0;
        for (int shift = 0; shift < 64 && !in.empty(); shift += 7) {
            const auto byte = static_cast<unsigned char>(in.front());
            in.remove_prefix(1);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return true;
        }
        return false;
    }

} // namespace

// Gives the word for each change kind; None and any value outside the enumerators give the empty
// string.
const char* changeWord(PageChange change)
{
    switch (change) {
    case PageChange::New:
        return "new";
    case PageChange::Gone:
        return "gone";
    case PageChange::Changed:
        return "changed";
    case PageChange::Unchanged:
        return "unchanged";
    case PageChange::Failed:
        return "failed";
    case PageChange::None:
        break;
    }
    return "";
}

// Blob layout: a varint of the raw size, then the zlib stream of the raw list. The raw list is a
// varint count, then for each link a varint length and its bytes. {"ab"} gives raw 01 02 'a' 'b',
// so the blob starts with 04. compressBound reserves the worst case, and the blob is then cut to
// the size compress2 reports.
std::string encodeLinks(const LinkList& links)
{
    std::string raw;
    putVarint(raw, links.size());
    for (const std::string_view link : links) {
        putVarint(raw, link.size());
        raw += link;
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string blob;
    putVarint(blob, raw.size());
    const std::size_t header = blob.size();
    blob.resize(header + size);
    if (compress2(reinterpret_cast<Bytef*>(blob.data() + header), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), Z_BEST_SPEED)
        != Z_OK)
        throw StoreError(0, "cannot compress a page's links");
    blob.resize(header + size);
    return blob;
}

// Reverses encodeLinks and throws StoreError on any inconsistency. Bytes left after the counted
// links are ignored.
LinkList decodeLinks(std::string_view blob)
{
    std::uint64_t rawSize = 0;
    // A page's links never pass the body's cap; a larger size is a damaged blob.
    if (!getVarint(blob, rawSize) || rawSize > (1ULL << 31))
        throw StoreError(0, "a page's stored links cannot be read");
    // The declared size allocates the whole output up front, which is why sizes over 2^31 are
    // refused first.
    std::string raw(static_cast<std::size_t>(rawSize), '\0');
    uLongf size = static_cast<uLongf>(rawSize);
    // uncompress must fill exactly the declared size: a shorter stream is treated as damage too.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(blob.data()),
            static_cast<uLong>(blob.size()))
            != Z_OK
        || size != rawSize)
        throw StoreError(0, "a page's stored links cannot be read");
    std::string_view in = raw;
    std::uint64_t count = 0;
    if (!getVarint(in, count))
        throw StoreError(0, "a page's stored links cannot be read");
    LinkList links;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t length = 0;
        // A length running past the remaining bytes means a truncated list.
        if (!getVarint(in, length) || length > in.size())
            throw StoreError(0, "a page's stored links cannot be read");
        links.push_back(in.substr(0, static_cast<std::size_t>(length)));
        in.remove_prefix(static_cast<std::size_t>(length));
    }
    return links;
}

// The connection and its state; Project reaches the database only through it.
struct Project::Impl {
    // Optional so the database can be opened after the read-only probe has passed.
    std::optional<SQLite::Database> db;
    // Keyed by the pointer, so lookups compare addresses, not SQL text. Every SQL string given to
    // use() must live as long as the Impl, as string literals do.
    std::map<const char*, SQLite::Statement> statements;
    // The open write transaction shared by successive writes, or none.
    std::optional<SQLite::Transaction> transaction;
    // The next page's place in the scan `seqScan`.
    std::int64_t seqScan = 0;
    // The seq the next recordPage gives within seqScan, kept in memory so the table is queried
    // only when the scan changes.
    std::int64_t nextSeq = 0;

    // A statement prepared once, reset and unbound for its next use.
    SQLite::Statement& use(const char* sql)
    {
        // try_emplace prepares the statement only on its first use. reset and clearBindings drop
        // the cursor and values left by the previous use, so no old parameter leaks into the next
        // run.
        SQLite::Statement& statement = statements.try_emplace(sql, *db, sql).first->second;
        statement.reset();
        statement.clearBindings();
        return statement;
    }
};

Project::Project(std::string fileName)
    : m_fileName(std::move(fileName))
    , m_impl(std::make_unique<Impl>())
{
    // A non-SQLite file is refused before SQLite opens it at all.
    const FileKind kind = kindOf(m_fileName);
    if (kind == FileKind::Other)
        throw ProjectRefusedError(0, messageProjetEtranger(m_fileName));
    try {
        if (kind == FileKind::Sqlite) {
            // Read only first: a refused file must not get so much as a journal.
            SQLite::Database probe(m_fileName, SQLite::OPEN_READONLY, kBusyTimeoutMs);
            const int application = pragmaInt(probe, "PRAGMA application_id");
            const int version = pragmaInt(probe, "PRAGMA user_version");
            const int objects = pragmaInt(probe, "SELECT COUNT(*) FROM sqlite_master");
            // Accepts this application's id, or a completely blank SQLite file (id 0, version 0,
            // no objects), which then becomes a project.
            if (application != kApplicationId && !(application == 0 && version == 0 && objects == 0))
                throw ProjectRefusedError(0, messageProjetEtranger(m_fileName));
            // A file from a newer schema is refused rather than migrated backwards.
            if (version > kProjectVersion)
                throw ProjectRefusedError(0, messageProjetRecent(m_fileName, version));
        }
        // OPEN_CREATE turns a missing or empty file into a new database at version 0, which the
        // migration then fills.
        m_impl->db.emplace(m_fileName, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
        SQLite::Database& db = *m_impl->db;
        // A kill loses only what was not committed; a power cut, at most the last commits.
        db.exec("PRAGMA journal_mode=WAL");
        db.exec("PRAGMA synchronous=NORMAL");
        // A negative cache_size is in KiB: -8192 allows about 8 MiB of page cache.
        db.exec("PRAGMA cache_size=-8192");
        const int version = pragmaInt(db, "PRAGMA user_version");
        // Each step runs for every version below it: a version 3 file runs only the steps for 4
        // and 5. All steps share one transaction, so a failure leaves the file at its old version.
        if (version < kProjectVersion) {
            SQLite::Transaction migration(db);
            if (version < 1) {
                for (const char* sql : kSchemaV1)
                    db.exec(sql);
            }
            if (version < 2) {
                for (const char* sql : kMigrateV2)
                    db.exec(sql);
            }
            if (version < 3)
                addSubmissions(db);
            if (version < 4)
                migrateToVersion4(db);
            if (version < 5)
                migrateToVersion5(db);
            // Also stamps older files, so a migrated project passes the application check next
            // time.
            db.exec("PRAGMA application_id=" + std::to_string(kApplicationId));
            db.exec("PRAGMA user_version=" + std::to_string(kProjectVersion));
            migration.commit();
        }
    } catch (const SQLite::Exception& e) {
        // Drops the connection before the error leaves the constructor.
        m_impl.reset();
        throwStoreError(e);
    }
}

// Commits whatever writes are still pending; a failure here is swallowed because a destructor must
// not throw.
Project::~Project()
{
    try {
        commit();
    } catch (...) {
        // What was not committed is lost, as after a kill.
    }
}

SQLite::Database& Project::database()
{
    return *m_impl->db;
}

// Opens a transaction only when none is open, so consecutive writes join the same one.
void Project::write()
{
    if (!m_impl->transaction)
        m_impl->transaction.emplace(*m_impl->db);
}

// Does nothing without an open transaction. On failure the transaction is released (rolled back)
// before the error is rethrown, so the next write opens a fresh one.
void Project::commit()
{
    if (!m_impl || !m_impl->transaction)
        return;
    try {
        m_impl->transaction->commit();
        m_impl->transaction.reset();
    } catch (const SQLite::Exception& e) {
        m_impl->transaction.reset();
        throwStoreError(e);
    }
}

std::int64_t Project::startScan(const std::string& root, const std::string& options)
{
    try {
        write();
        // Any scan still running is marked dropped, so only the new scan is running afterwards,
        // and lastScan skips the dropped ones.
        m_impl->use("UPDATE scans SET state='dropped' WHERE state='running'").exec();
        SQLite::Statement& insert
            = m_impl->use("INSERT INTO scans (started, root, options, state) VALUES (?, ?, ?, 'running')");
        insert.bind(1, utcNow());
        insert.bind(2, root);
        insert.bind(3, options);
        insert.exec();
        const std::int64_t id = m_impl->db->getLastInsertRowid();
        // Commits at once, together with any page writes still pending from before.
        commit();
        return id;
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

void Project::setScanTime(std::int64_t scan, std::int64_t time)
{
    try {
        write();
        SQLite::Statement& update = m_impl->use("UPDATE scans SET time=? WHERE id=?");
        update.bind(1, time);
        update.bind(2, scan);
        update.exec();
        commit();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// nullopt for an unknown scan, or for a scan whose time was never set.
std::optional<std::int64_t> Project::scanTime(std::int64_t scan)
{
    try {
        SQLite::Statement& query = m_impl->use("SELECT time FROM scans WHERE id=?");
        query.bind(1, scan);
        if (!query.executeStep() || query.getColumn(0).isNull())
            return std::nullopt;
        return query.getColumn(0).getInt64();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// Gives the newest running scan for this root and counts its recorded pages, which a resume can
// skip.
std::optional<UnfinishedScan> Project::unfinishedScan(const std::string& root)
{
    try {
        SQLite::Statement& query
            = m_impl->use("SELECT id, options FROM scans WHERE state='running' AND root=? ORDER BY id DESC LIMIT 1");
        query.bind(1, root);
        if (!query.executeStep())
            return std::nullopt;
        UnfinishedScan scan { query.getColumn(0).getInt64(), text(query, 1), 0 };
        SQLite::Statement& count = m_impl->use("SELECT COUNT(*) FROM scan_pages WHERE scan=?");
        count.bind(1, scan.id);
        count.executeStep();
        scan.pagesDone = count.getColumn(0).getInt64();
        return scan;
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

ChangeCounts Project::endScan(std::int64_t scan, bool completed)
{
    try {
        write();
        SQLite::Database& db = *m_impl->db;
        if (completed) {
            // Marks as gone, with this scan's id, every URL that was seen before (last_scan > 0),
            // was not seen in this scan, is not already gone and whose last scan still exists.
            // Completing scan 7: a URL last seen in scan 5 gets gone=7. Rows created only by
            // setChoices keep last_scan 0 and are never marked.
            SQLite::Statement gone(db,
                "UPDATE urls SET gone=? WHERE gone=0 AND last_scan<? AND last_scan>0 AND EXISTS"
                " (SELECT 1 FROM scans WHERE scans.id=urls.last_scan)");
            gone.bind(1, scan);
            gone.bind(2, scan);
            gone.exec();
        }
        ChangeCounts counts;
        SQLite::Statement query(db, "SELECT change, COUNT(*) FROM scan_pages WHERE scan=? GROUP BY change");
        query.bind(1, scan);
        while (query.executeStep()) {
            const std::int64_t n = query.getColumn(1).getInt64();
            // Gone and None rows in scan_pages are not counted here; gone is counted from the urls
            // table below.
            switch (static_cast<PageChange>(query.getColumn(0).getInt())) {
            case PageChange::New:
                counts.added = n;
                break;
            case PageChange::Changed:
                counts.changed = n;
                break;
            case PageChange::Unchanged:
                counts.unchanged = n;
                break;
            case PageChange::Failed:
                counts.failed = n;
                break;
            default:
                break;
            }
        }
        // Counts URLs marked by this scan. When the scan is not completed nothing was marked just
        // above, so only earlier marks carrying this id count.
        SQLite::Statement gone(db, "SELECT COUNT(*) FROM urls WHERE gone=?");
        gone.bind(1, scan);
        gone.executeStep();
        counts.gone = gone.getColumn(0).getInt64();
        SQLite::Statement update(db,
            "UPDATE scans SET ended=?, state=?, pages=(SELECT COUNT(*) FROM scan_pages WHERE scan=?), added=?, gone=?,"
            " changed=?, unchanged=?, failed=? WHERE id=?");
        update.bind(1, utcNow());
        // An unfinished scan stays running so that unfinishedScan finds it for a resume.
        update.bind(2, completed ? "completed" : "running");
        update.bind(3, scan);
        update.bind(4, counts.added);
        update.bind(5, counts.gone);
        update.bind(6, counts.changed);
        update.bind(7, counts.unchanged);
        update.bind(8, counts.failed);
        update.bind(9, scan);
        update.exec();
        // Runs only on completion: a stopped scan keeps its pages and its resume tables.
        if (completed) {
            // Only the last scan's pages are kept (its changes); the earlier ones would only grow the file.
            for (const char* sql : { "DELETE FROM scan_pages WHERE scan<>?", "DELETE FROM scan_errors WHERE scan<>?",
                     "DELETE FROM scan_refused WHERE scan<>?" }) {
                SQLite::Statement prune(db, sql);
                prune.bind(1, scan);
                prune.exec();
            }
            // These serve only a resume.
            for (const char* sql :
                { "DELETE FROM scan_depths", "DELETE FROM scan_left_out", "DELETE FROM scan_counts" })
                db.exec(sql);
        }
        commit();
        return counts;
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// nullopt for a URL never stored. NULL columns leave the defaults of RememberedUrl, and links are
// copied as the raw encoded blob, not decoded.
std::optional<RememberedUrl> Project::remembered(const std::string& url)
{
    try {
        SQLite::Statement& query
            = m_impl->use("SELECT first_scan, last_scan, status, etag, last_modified, date, fingerprint, links, flags,"
                          " gone, content_changed, honest_date, date_source FROM urls WHERE url=?");
        query.bind(1, url);
        if (!query.executeStep())
            return std::nullopt;
        RememberedUrl page;
        page.firstScan = query.getColumn(0).getInt64();
        page.lastScan = query.getColumn(1).getInt64();
        page.status = query.getColumn(2).getInt();
        page.etag = text(query, 3);
        page.lastModified = text(query, 4);
        page.date = text(query, 5);
        if (!query.getColumn(6).isNull())
            page.fingerprint = static_cast<std::uint64_t>(query.getColumn(6).getInt64());
        if (!query.getColumn(7).isNull()) {
            const SQLite::Column blob = query.getColumn(7);
            page.links.assign(static_cast<const char*>(blob.getBlob()), static_cast<std::size_t>(blob.getBytes()));
        }
        const int flags = query.getColumn(8).getInt();
        page.html = (flags & kHtml) != 0;
        page.noindex = (flags & kNoindex) != 0;
        page.nofollow = (flags & kNofollow) != 0;
        page.gone = query.getColumn(9).getInt64() != 0;
        if (!query.getColumn(10).isNull())
            page.contentChanged = query.getColumn(10).getInt64();
        page.honestDate = text(query, 11);
        page.dateSource = text(query, 12);
        return page;
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// Upserts the page and marks it in the scan, leaving both writes pending in the open transaction.
void Project::recordPage(
    std::int64_t scan, const std::string& url, const RememberedUrl& page, PageChange change, bool leftOut)
{
    try {
        write();
        // On conflict, first_scan is set only while it is 0, which is the case for a row created
        // by setChoices. gone is reset to 0 because the page was seen again. include, frequency,
        // priority and owner_set are not touched, so the owner's choices survive a scan.
        SQLite::Statement& upsert = m_impl->use(
            "INSERT INTO urls (url, first_scan, last_scan, status, etag, last_modified, date, fingerprint, links, "
            "flags,"
            " gone, content_changed, honest_date, date_source) VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, ?10,"
            " ?11, ?12) ON CONFLICT (url) DO UPDATE SET first_scan=CASE WHEN first_scan=0 THEN ?2 ELSE first_scan END,"
            " last_scan=?2, status=?3, etag=?4, last_modified=?5, date=?6, fingerprint=?7, links=?8, flags=?9, gone=0,"
            " content_changed=?10, honest_date=?11, date_source=?12");
        upsert.bind(1, url);
        upsert.bind(2, scan);
        upsert.bind(3, static_cast<std::int64_t>(page.status));
        upsert.bind(4, page.etag);
        upsert.bind(5, page.lastModified);
        upsert.bind(6, page.date);
        if (page.fingerprint)
            upsert.bind(7, static_cast<std::int64_t>(*page.fingerprint));
        else
            upsert.bind(7);
        // Empty links are stored as NULL, which remembered reads back as empty.
        if (page.links.empty())
            upsert.bind(8);
        else
            upsert.bind(8, page.links.data(), static_cast<int>(page.links.size()));
        upsert.bind(9, (page.html ? kHtml : 0) | (page.noindex ? kNoindex : 0) | (page.nofollow ? kNofollow : 0));
        if (page.contentChanged)
            upsert.bind(10, *page.contentChanged);
        else
            upsert.bind(10);
        // The honest date is kept only with a source; otherwise both are NULL, and eachHonestDate
        // skips the page.
        if (page.dateSource.empty()) {
            upsert.bind(11);
            upsert.bind(12);
        } else {
            upsert.bind(11, page.honestDate);
            upsert.bind(12, page.dateSource);
        }
        upsert.exec();
        // The page's place in the scan, counted here rather than in the table at every page.
        if (m_impl->seqScan != scan) {
            SQLite::Statement& last = m_impl->use("SELECT COALESCE(MAX(seq) + 1, 0) FROM scan_pages WHERE scan=?");
            last.bind(1, scan);
            last.executeStep();
            m_impl->nextSeq = last.getColumn(0).getInt64();
            // Reset so the read statement keeps no open cursor.
            last.reset();
            m_impl->seqScan = scan;
        }
        // Takes the id from the row just upserted. INSERT OR REPLACE keeps one row per page and
        // scan, so a page recorded twice in a scan takes the newer change and seq.
        SQLite::Statement& mark = m_impl->use(
            "INSERT OR REPLACE INTO scan_pages (scan, url_id, change, left_out, seq) SELECT ?1, id, ?2, ?3, ?5"
            " FROM urls WHERE url=?4");
        mark.bind(1, scan);
        mark.bind(2, static_cast<int>(change));
        mark.bind(3, leftOut ? 1 : 0);
        mark.bind(4, url);
        mark.bind(5, m_impl->nextSeq++);
        mark.exec();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

bool Project::pageDone(std::int64_t scan, const std::string& url)
{
    try {
        SQLite::Statement& query = m_impl->use(
            "SELECT 1 FROM scan_pages JOIN urls ON urls.id=scan_pages.url_id WHERE scan_pages.scan=? AND urls.url=?");
        query.bind(1, scan);
        query.bind(2, url);
        return query.executeStep();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// Numbers the lines from `first`. A seq already used in this scan is overwritten, and the writes
// stay pending.
void Project::addErrors(std::int64_t scan, std::int64_t first, const std::vector<std::string>& lines)
{
    try {
        write();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SQLite::Statement& insert
                = m_impl->use("INSERT OR REPLACE INTO scan_errors (scan, seq, line) VALUES (?, ?, ?)");
            insert.bind(1, scan);
            insert.bind(2, first + static_cast<std::int64_t>(i));
            insert.bind(3, lines[i]);
            insert.exec();
        }
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

void Project::addRefused(std::int64_t scan, const std::vector<std::string>& urls)
{
    try {
        write();
        for (const std::string& url : urls) {
            // A URL already refused in this scan is ignored, not duplicated.
            SQLite::Statement& insert = m_impl->use("INSERT OR IGNORE INTO scan_refused (scan, url) VALUES (?, ?)");
            insert.bind(1, scan);
            insert.bind(2, url);
            insert.exec();
        }
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// Flattens the groups as key, count, then members: {"a": ["A", "a"]} gives "a", "2", "A", "a".
// caseVariants reads that layout back.
void Project::setCaseVariants(std::int64_t scan, const std::map<std::string, std::vector<std::string>>& variants)
{
    LinkList flat;
    for (const auto& [key, group] : variants) {
        flat.push_back(key);
        flat.push_back(std::to_string(group.size()));
        for (const std::string& url : group)
            flat.push_back(url);
    }
    // Encoded before the try, so a compression failure leaves as StoreError from encodeLinks
    // without opening a transaction.
    const std::string blob = encodeLinks(flat);
    try {
        write();
        SQLite::Statement& update = m_impl->use("UPDATE scans SET case_variants=? WHERE id=?");
        update.bind(1, blob.data(), static_cast<int>(blob.size()));
        update.bind(2, scan);
        update.exec();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

void Project::setRootOutcome(std::int64_t scan, const RootOutcome& outcome)
{
    try {
        write();
        SQLite::Statement& update
            = m_impl->use("UPDATE scans SET root_final=?, root_failure=?, root_reason=? WHERE id=?");
        update.bind(1, outcome.finalUrl);
        update.bind(2, outcome.failure);
        update.bind(3, outcome.failureReason);
        update.bind(4, scan);
        update.exec();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

namespace {

    std::vector<std::string> column(SQLite::Database& db, const char* sql, std::int64_t scan)
    {
        std::vector<std::string> out;
        SQLite::Statement query(db, sql);
        query.bind(1, scan);
        while (query.executeStep())
            out.push_back(text(query, 0));
        return out;
    }

} // namespace

std::vector<std::string> Project::errors(std::int64_t scan)
{
    try {
        return column(*m_impl->db, "SELECT line FROM scan_errors WHERE scan=? ORDER BY seq", scan);
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

std::vector<std::string> Project::refused(std::int64_t scan)
{
    try {
        return column(*m_impl->db, "SELECT url FROM scan_refused WHERE scan=?", scan);
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

std::vector<std::string> Project::leftOut(std::int64_t scan)
{
    try {
        return column(*m_impl->db,
            "SELECT urls.url FROM scan_pages JOIN urls ON urls.id=scan_pages.url_id WHERE scan_pages.scan=? AND"
            " scan_pages.left_out=1",
            scan);
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// Reads back the layout setCaseVariants writes; a scan without variants, or with a NULL blob,
// gives an empty map.
std::map<std::string, std::vector<std::string>> Project::caseVariants(std::int64_t scan)
{
    std::string blob;
    try {
        SQLite::Statement query(*m_impl->db, "SELECT case_variants FROM scans WHERE id=?");
        query.bind(1, scan);
        if (query.executeStep() && !query.getColumn(0).isNull()) {
            const SQLite::Column column = query.getColumn(0);
            blob.assign(static_cast<const char*>(column.getBlob()), static_cast<std::size_t>(column.getBytes()));
        }
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
    std::map<std::string, std::vector<std::string>> variants;
    if (blob.empty())
        return variants;
    const LinkList flat = decodeLinks(blob);
    // Stops when fewer than two items remain. A count larger than what is left takes only the
    // remaining items.
    for (std::size_t i = 0; i + 1 < flat.size();) {
        std::vector<std::string>& group = variants[std::string(flat[i])];
        // std::stoul throws on a count that is not a number.
        const std::size_t count = std::stoul(std::string(flat[i + 1]));
        i += 2;
        for (std::size_t k = 0; k < count && i < flat.size(); ++k, ++i)
            group.emplace_back(flat[i]);
    }
    return variants;
}

RootOutcome Project::rootOutcome(std::int64_t scan)
{
    try {
        SQLite::Statement query(*m_impl->db, "SELECT root_final, root_failure, root_reason FROM scans WHERE id=?");
        query.bind(1, scan);
        if (!query.executeStep())
            return {};
        return { text(query, 0), text(query, 1), text(query, 2) };
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

std::vector<std::pair<PageChange, std::string>> Project::changes(std::int64_t scan)
{
    std::vector<std::pair<PageChange, std::string>> out;
    eachChange(scan, [&](PageChange change, const std::string& url) { out.emplace_back(change, url); });
    return out;
}

// Calls back first for the scan's pages in the order recorded, then once for each URL this scan
// marked gone, in id order.
void Project::eachChange(std::int64_t scan, const std::function<void(PageChange, const std::string&)>& change)
{
    try {
        SQLite::Statement pages(*m_impl->db,
            "SELECT scan_pages.change, urls.url FROM scan_pages JOIN urls ON urls.id=scan_pages.url_id"
            " WHERE scan_pages.scan=? ORDER BY scan_pages.seq");
        pages.bind(1, scan);
        while (pages.executeStep())
            change(static_cast<PageChange>(pages.getColumn(0).getInt()), text(pages, 1));
        SQLite::Statement gone(*m_impl->db, "SELECT url FROM urls WHERE gone=? ORDER BY id");
        gone.bind(1, scan);
        while (gone.executeStep())
            change(PageChange::Gone, text(gone, 0));
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// Only pages of the scan that carry a date source, in the order recorded.
void Project::eachHonestDate(std::int64_t scan,
    const std::function<void(const std::string& url, const std::string& date, const std::string& source)>& date)
{
    try {
        SQLite::Statement query(*m_impl->db,
            "SELECT urls.url, urls.honest_date, urls.date_source FROM scan_pages JOIN urls ON"
            " urls.id=scan_pages.url_id WHERE scan_pages.scan=? AND urls.date_source IS NOT NULL ORDER BY "
            "scan_pages.seq");
        query.bind(1, scan);
        while (query.executeStep())
            date(text(query, 0), text(query, 1), text(query, 2));
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// Only URLs with owner_set=1 appear: a URL never stored, or stored without an owner's choice, is
// missing from the map.
std::map<std::string, UrlChoice> Project::choicesFor(const std::vector<std::string>& urls)
{
    std::map<std::string, UrlChoice> choices;
    try {
        for (const std::string& url : urls) {
            SQLite::Statement& query
                = m_impl->use("SELECT include, frequency, priority FROM urls WHERE url=? AND owner_set=1");
            query.bind(1, url);
            if (query.executeStep()) {
                UrlChoice choice;
                choice.include = query.getColumn(0).getInt() != 0;
                choice.frequency = text(query, 1);
                choice.priority = text(query, 2);
                choice.ownerSet = true;
                choices.emplace(url, std::move(choice));
            }
        }
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
    return choices;
}

void Project::setChoice(const std::string& url, const UrlChoice& choice)
{
    setChoices({ { url, choice } });
}

// Writes all choices in one transaction and commits it together with any writes still pending.
void Project::setChoices(const std::vector<std::pair<std::string, UrlChoice>>& choices)
{
    try {
        write();
        for (const auto& [url, choice] : choices) {
            // A URL not yet scanned gets a row with first_scan and last_scan 0. recordPage later
            // fills it, and endScan never marks such a row gone.
            SQLite::Statement& upsert = m_impl->use(
                "INSERT INTO urls (url, include, frequency, priority, owner_set) VALUES (?1, ?2, ?3, ?4, ?5)"
                " ON CONFLICT (url) DO UPDATE SET include=?2, frequency=?3, priority=?4, owner_set=?5");
            upsert.bind(1, url);
            upsert.bind(2, choice.include ? 1 : 0);
            upsert.bind(3, choice.frequency);
            upsert.bind(4, choice.priority);
            upsert.bind(5, choice.ownerSet ? 1 : 0);
            upsert.exec();
        }
        commit();
    } catch (const SQLite::Exception& e) {
        // Drops the whole open transaction, including writes pending from earlier calls.
        if (m_impl->transaction)
            m_impl->transaction.reset();
        throwStoreError(e);
    }
}

// The highest scan id not dropped, running scans included; 0 when there is none.
std::int64_t Project::lastScan()
{
    try {
        SQLite::Statement& query = m_impl->use("SELECT COALESCE(MAX(id), 0) FROM scans WHERE state<>'dropped'");
        query.executeStep();
        const std::int64_t scan = query.getColumn(0).getInt64();
        query.reset();
        return scan;
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

// Holds the walk's one prepared statement, reused by every seek.
struct Project::Walk::Query {
    SQLite::Statement statement;
};

namespace {

    // Past this many steps forward, a search is cheaper than walking on.
    constexpr int kWalkSteps = 16;

} // namespace

Project::Walk::Walk(Project& project, std::int64_t scan)
    : m_project(project)
    , m_scan(scan)
{
}

Project::Walk::~Walk() = default;

// Releases the statement so that no cursor stays open on the database; the next factsOf seeks
// again.
void Project::Walk::finish()
{
    m_query.reset();
    m_valid = false;
}

void Project::Walk::seek(std::string_view url)
{
    try {
        if (!m_query) {
            // Prepared on the first seek. Each row gives a URL at or after the one asked, in URL
            // order, with the owner's choice, gone, this scan's change (NULL when the page was not
            // in the scan) and the row id.
            m_query.reset(new Query { SQLite::Statement(*m_project.m_impl->db,
                "SELECT url, owner_set, include, frequency, priority, gone,"
                " (SELECT change FROM scan_pages WHERE scan=?1 AND url_id=urls.id), id FROM urls WHERE url>=?2"
                " ORDER BY url") });
        }
        SQLite::Statement& query = m_query->statement;
        query.reset();
        query.bind(1, m_scan);
        query.bind(2, std::string(url));
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
    // Moves to the first row of the new search.
    step();
}

void Project::Walk::step()
{
    try {
        SQLite::Statement& query = m_query->statement;
        // When the rows run out, m_valid turns false and the facts of the last row stay unread.
        m_valid = query.executeStep();
        if (!m_valid)
            return;
        m_url = text(query, 0);
        // Cleared so nothing from the previous row carries over; owner is filled only when
        // owner_set is 1.
        m_facts = UrlFacts();
        if (query.getColumn(1).getInt() != 0) {
            UrlChoice choice;
            choice.include = query.getColumn(2).getInt() != 0;
            choice.frequency = text(query, 3);
            choice.priority = text(query, 4);
            choice.ownerSet = true;
            m_facts.owner = std::move(choice);
        }
        m_facts.gone = query.getColumn(5).getInt64() != 0;
        if (!query.getColumn(6).isNull())
            m_facts.change = static_cast<PageChange>(query.getColumn(6).getInt());
        m_facts.id = query.getColumn(7).getInt64();
    } catch (const SQLite::Exception& e) {
        m_valid = false;
        throwStoreError(e);
    }
}

// Reads the facts of one URL, cheaply when URLs are asked in ascending order.
Project::UrlFacts Project::Walk::factsOf(std::string_view url)
{
    // The walk stands on the first URL not below the last one asked: a URL further on is reached by
    // stepping, a few steps at most; one before it needs a search.
    if (!m_query || url < m_asked) {
        // After "d", asking "b" searches again, because the cursor only moves forward.
        seek(url);
    } else {
        // After "b", asking "d" steps through the rows below "d". After more than kWalkSteps steps
        // it searches instead.
        int steps = 0;
        while (m_valid && std::string_view(m_url) < url) {
            if (++steps > kWalkSteps) {
                seek(url);
                break;
            }
            step();
        }
    }
    // Remembered so that a later request below it is detected and searched.
    m_asked.assign(url);
    if (m_valid && m_url == url)
        return m_facts;
    // A URL not stored gives default facts.
    return {};
}

std::vector<std::string> Project::rules()
{
    std::vector<std::string> out;
    try {
        SQLite::Statement query(*m_impl->db, "SELECT rule FROM rules ORDER BY seq");
        while (query.executeStep())
            out.push_back(text(query, 0));
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
    return out;
}

// Replaces every rule in one committed transaction. After the DELETE the seq keys restart from 1,
// so rules() reads them back in the given order.
void Project::setRules(const std::vector<std::string>& rules)
{
    try {
        write();
        m_impl->db->exec("DELETE FROM rules");
        for (const std::string& rule : rules) {
            SQLite::Statement insert(*m_impl->db, "INSERT INTO rules (rule) VALUES (?)");
            insert.bind(1, rule);
            insert.exec();
        }
        commit();
    } catch (const SQLite::Exception& e) {
        throwStoreError(e);
    }
}

} // namespace quillon
