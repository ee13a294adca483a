/*
 * Records a scan in an SQLite file. begin drops and remakes the tables; recordRoot and recordFound
 * add addresses in the order they come; recordPage marks one fetched, with its status, failure and
 * redirect hops; recordLeftOut and recordChange fill two more tables; finish stores the run's
 * totals as facts. Impl prepares each statement once, keyed by the address of its SQL text, and
 * groups writes in transactions of kWritesPerCommit. Reads commit first, then turn the tables into
 * the rows of five views, which writeReportCsv writes as CSV under their headers. Every engine
 * error leaves as a StoreError.
 */
#include "crawl/CrawlReport.h"

#include "store/StoreError.h"
#include "texts/ReportTexts.h"
#include "web/HttpClient.h"
#include "web/UrlResolve.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace quillon {

namespace {

    // The drops come first so that begin, which runs the whole list, empties a previous scan. The
    // partial index on FetchSeq serves the Broken and Redirects views, which read only fetched
    // pages in fetch order.
    constexpr const char* kSchema[] = {
        "DROP TABLE IF EXISTS Pages",
        "DROP TABLE IF EXISTS Hops",
        "DROP TABLE IF EXISTS Facts",
        "DROP TABLE IF EXISTS LeftOut",
        "DROP TABLE IF EXISTS Changes",
        // Seq: the order the rows came in (found, or fetched for the root). Fetched: the answer is known.
        "CREATE TABLE Pages (Url TEXT PRIMARY KEY, Seq INTEGER NOT NULL, FoundOn TEXT NOT NULL DEFAULT '',"
        " LinkText TEXT NOT NULL DEFAULT '', Fetched INTEGER NOT NULL DEFAULT 0, Failed INTEGER NOT NULL DEFAULT 0,"
        " Status INTEGER NOT NULL DEFAULT 0, Kind TEXT NOT NULL DEFAULT '', Reason TEXT NOT NULL DEFAULT '',"
        " FinalUrl TEXT NOT NULL DEFAULT '', Hops INTEGER NOT NULL DEFAULT 0, Loop INTEGER NOT NULL DEFAULT 0,"
        " FetchSeq INTEGER NOT NULL DEFAULT 0)",
        "CREATE INDEX PagesFetchSeq ON Pages(FetchSeq) WHERE Fetched=1",
        "CREATE TABLE Hops (Url TEXT NOT NULL, N INTEGER NOT NULL, Status INTEGER NOT NULL, Location TEXT NOT NULL,"
        " PRIMARY KEY (Url, N)) WITHOUT ROWID",
        "CREATE TABLE Facts (Name TEXT PRIMARY KEY, Value) WITHOUT ROWID",
        "CREATE TABLE LeftOut (Reason TEXT NOT NULL, Url TEXT NOT NULL, Target TEXT NOT NULL)",
        "CREATE TABLE Changes (Change TEXT NOT NULL, Url TEXT NOT NULL)",
    };

    // Writes are grouped in transactions of this many statements: one per link would make the report
    // the crawl's bottleneck.
    constexpr int kWritesPerCommit = 2000;

    // None and Status give an empty kind, and the Summary view counts a page with an empty kind by
    // its status class. A page that failed on its status is therefore counted there, not under
    // failed. Other, and any cause not listed, give "other".
    std::string kindName(FailureCause cause)
    {
        switch (cause) {
        case FailureCause::None:
        case FailureCause::Status:
            return {};
        case FailureCause::CertificateNotTrusted:
            return "certificate_not_trusted";
        case FailureCause::ConnectionRefused:
            return "connection_refused";
        case FailureCause::NameNotResolved:
            return "name_not_resolved";
        case FailureCause::TimedOut:
            return "time_out";
        case FailureCause::ConnectionReset:
            return "connection_reset";
        case FailureCause::TlsFailed:
            return "tls_failed";
        case FailureCause::TooManyRedirects:
            return "too_many_redirects";
        case FailureCause::TooLarge:
            return "too_large";
        case FailureCause::Other:
            break;
        }
        return "other";
    }

    // Zero or less gives an empty field, as for a failure that got no answer.
    std::string statusText(long long status)
    {
        return status > 0 ? std::to_string(status) : std::string();
    }

    // Two decimals: 12.3456 gives "12.35".
    std::string decimal(double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

    // Throws the engine's refusal as a StoreError.
    [[noreturn]] void rethrow(const SQLite::Exception& e)
    {
        // The engine's error code is kept with the message.
        throw StoreError(e.getErrorCode(), std::string("crawl report: ") + e.what());
    }

} // namespace

// Changes, and any value not listed, give changes.csv.
const char* reportFileName(ReportView view)
{
    switch (view) {
    case ReportView::Summary:
        return "summary.csv";
    case ReportView::Broken:
        return "broken.csv";
    case ReportView::Redirects:
        return "redirects.csv";
    case ReportView::LeftOut:
        return "left-out.csv";
    case ReportView::Changes:
        break;
    }
    return "changes.csv";
}

// "site.s3db" gives "site-report.s3db" in the same folder. "data/site.db", whose extension is not
// .s3db, keeps its whole name and gives "data/site.db-report.s3db".
std::string reportFileFor(const std::string& storeFile)
{
    const std::filesystem::path store(storeFile);
    const std::string stem = store.extension() == ".s3db" ? store.stem().string() : store.filename().string();
    return (store.parent_path() / (stem + "-report.s3db")).string();
}

// Links and texts are paired by index, up to the shorter list. Empty texts and links that are not
// web links are skipped, and each link is resolved against the page. try_emplace keeps the first
// text for an address: links to one page with "Home" and then "Start" keep "Home".
LinkTexts linkTextsOf(const LinkList& links, const LinkList& texts, const std::string& pageUrl)
{
    LinkTexts byUrl;
    for (std::size_t i = 0; i < links.size() && i < texts.size(); ++i) {
        if (!texts[i].empty() && isWebLink(links[i]))
            byUrl.try_emplace(resolveReference(pageUrl, links[i]), texts[i]);
    }
    return byUrl;
}

// seq goes up on every insert attempt, even one the engine ignores, so Seq may have gaps. fetchSeq
// counts fetches only. running lets finish write the facts once per begin.
struct CrawlReport::Impl {
    std::optional<SQLite::Database> db;
    std::map<const char*, SQLite::Statement> statements;
    bool inTransaction = false;
    int writes = 0;
    std::int64_t seq = 0;
    std::int64_t fetchSeq = 0;
    int requests = 0;
    long long bytes = 0;
    long long failedRequests = 0;
    std::chrono::steady_clock::time_point started;
    bool running = false;

    SQLite::Statement& statement(const char* sql)
    {
        // A statement is prepared only the first time its text is asked for. reset and
        // clearBindings make a cached one start afresh, without the last step's rows or the last
        // values bound.
        SQLite::Statement& s = statements.try_emplace(sql, *db, sql).first->second;
        s.reset();
        s.clearBindings();
        return s;
    }

    // The first write opens a transaction, and the 2000th commits it, so no batch grows past
    // kWritesPerCommit writes.
    void wrote()
    {
        if (!inTransaction) {
            db->exec("BEGIN");
            inTransaction = true;
        }
        if (++writes >= kWritesPerCommit)
            commit();
    }

    void commit()
    {
        if (inTransaction) {
            db->exec("COMMIT");
            inTransaction = false;
        }
        // The count goes back to zero even when no transaction was open.
        writes = 0;
    }

    void fact(const char* name, const std::string& value)
    {
        SQLite::Statement& s = statement("INSERT OR REPLACE INTO Facts (Name, Value) VALUES (?, ?)");
        s.bind(1, name);
        s.bind(2, value);
        s.exec();
        wrote();
    }

    // A fact never written gives an empty string, which every caller reads as zero.
    std::string factOf(const char* name)
    {
        SQLite::Statement& s = statement("SELECT Value FROM Facts WHERE Name=?");
        s.bind(1, name);
        return s.executeStep() ? s.getColumn(0).getString() : std::string();
    }
};

CrawlReport::CrawlReport(std::string file)
    : m_file(std::move(file))
    , m_impl(std::make_unique<Impl>())
{
    try {
        // Waits up to 5000 ms for a lock held elsewhere before failing.
        m_impl->db.emplace(m_file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 5000);
        // A scratch record rebuilt at every scan: no sync per statement.
        m_impl->db->exec("PRAGMA synchronous=OFF");
        // A negative size is in KiB: about 4 MiB of page cache.
        m_impl->db->exec("PRAGMA cache_size=-4096");
        // Only a file without Pages gets the schema; an existing report keeps its rows until
        // begin.
        if (!m_impl->db->tableExists("Pages")) {
            for (const char* sql : kSchema)
                m_impl->db->exec(sql);
        }
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

CrawlReport::~CrawlReport()
{
    try {
        // Errors here are swallowed, since a destructor must not throw.
        m_impl->statements.clear();
        m_impl->commit();
    } catch (...) {
        // A report that cannot be completed is lost, not the program.
    }
}

void CrawlReport::begin()
{
    try {
        // The cached statements are finalized and pending writes committed before the tables are
        // dropped; a statement still open on a table can keep DROP TABLE from running.
        m_impl->statements.clear();
        m_impl->commit();
        for (const char* sql : kSchema)
            m_impl->db->exec(sql);
        // The totals start again at zero, and the clock starts for the seconds fact.
        m_impl->seq = 0;
        m_impl->fetchSeq = 0;
        m_impl->requests = 0;
        m_impl->bytes = 0;
        m_impl->failedRequests = 0;
        m_impl->started = std::chrono::steady_clock::now();
        m_impl->running = true;
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void CrawlReport::recordRoot(const std::string& url)
{
    try {
        // OR IGNORE: a root already recorded keeps its first Seq, though seq still moves on.
        SQLite::Statement& s = m_impl->statement("INSERT OR IGNORE INTO Pages (Url, Seq) VALUES (?, ?)");
        s.bind(1, url);
        s.bind(2, ++m_impl->seq);
        s.exec();
        m_impl->wrote();
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void CrawlReport::recordFound(const LinkList& admitted, const std::string& foundOn, const LinkTexts& texts)
{
    try {
        for (const std::string_view link : admitted) {
            const std::string url(link);
            const auto text = texts.find(url);
            // The first page where an address is found keeps it.
            SQLite::Statement& s
                = m_impl->statement("INSERT OR IGNORE INTO Pages (Url, Seq, FoundOn, LinkText) VALUES (?, ?, ?, ?)");
            s.bind(1, url);
            s.bind(2, ++m_impl->seq);
            s.bind(3, foundOn);
            // An address with no text gets an empty LinkText.
            s.bind(4, text != texts.end() ? text->second : std::string());
            s.exec();
            m_impl->wrote();
        }
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void CrawlReport::recordPage(const std::string& url, const FetchedPage& page)
{
    try {
        // Each hop's location resolved against the address it answered for: a loop comes back to one of them.
        std::vector<std::string> locations;
        std::set<std::string> seen = { url };
        bool loop = false;
        std::string at = url;
        // Each location is resolved against the address before it, and a repeat in seen marks a
        // loop. From A, hops to "/b" and then back to A give locations B and A, and A is already
        // in seen.
        for (const RedirectHop& hop : page.hops) {
            std::string next = resolveReference(at, hop.location);
            loop = loop || !seen.insert(next).second;
            locations.push_back(next);
            at = std::move(next);
        }
        const bool failed = !page.failure.empty();
        std::string kind = failed ? kindName(page.cause) : std::string();
        std::string reason = failed ? page.failureReason : std::string();
        // Only a failure for too many redirects becomes redirect_loop, and only when an address
        // came back.
        if (failed && page.cause == FailureCause::TooManyRedirects && loop) {
            kind = "redirect_loop";
            reason = reportText(ReportText::RedirectLoop);
        }
        // A redirection not followed names its target as the final address.
        const std::string finalUrl = !locations.empty() && failed ? locations.back() : page.finalUrl;

        // An upsert: a page found earlier keeps its Seq, FoundOn and LinkText, and gets the fetch
        // columns. A page never found, such as an address reached only by fetching, gets a fresh
        // Seq. Every call takes the next FetchSeq.
        SQLite::Statement& s = m_impl->statement(
            "INSERT INTO Pages (Url, Seq, Fetched, Failed, Status, Kind, Reason, FinalUrl, Hops, Loop, FetchSeq)"
            " VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) ON CONFLICT(Url) DO UPDATE SET Fetched=1,"
            " Failed=?3, Status=?4, Kind=?5, Reason=?6, FinalUrl=?7, Hops=?8, Loop=?9, FetchSeq=?10");
        s.bind(1, url);
        s.bind(2, ++m_impl->seq);
        s.bind(3, failed ? 1 : 0);
        s.bind(4, static_cast<std::int64_t>(page.status));
        s.bind(5, kind);
        s.bind(6, reason);
        s.bind(7, finalUrl);
        s.bind(8, static_cast<std::int64_t>(page.hops.size()));
        s.bind(9, loop ? 1 : 0);
        s.bind(10, ++m_impl->fetchSeq);
        s.exec();
        m_impl->wrote();
        // The page's earlier hops go first, so a page fetched again keeps no hop past its new
        // count.
        SQLite::Statement& clear = m_impl->statement("DELETE FROM Hops WHERE Url=?");
        clear.bind(1, url);
        clear.exec();
        for (std::size_t i = 0; i < page.hops.size(); ++i) {
            SQLite::Statement& h
                = m_impl->statement("INSERT OR REPLACE INTO Hops (Url, N, Status, Location) VALUES (?, ?, ?, ?)");
            h.bind(1, url);
            h.bind(2, static_cast<std::int64_t>(i + 1));
            h.bind(3, static_cast<std::int64_t>(page.hops[i].status));
            h.bind(4, locations[i]);
            h.exec();
            m_impl->wrote();
        }
        // Kept in memory until finish writes them as facts.
        m_impl->requests += page.requests;
        m_impl->bytes += page.bytes;
        // A failed fetch and a failed date probe count one each: up to two for a page.
        m_impl->failedRequests += (failed ? 1 : 0) + (page.probeFailure.empty() ? 0 : 1);
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void CrawlReport::recordRequests(int requests, long long bytes)
{
    // Only the totals change; nothing is written to the file.
    m_impl->requests += requests;
    m_impl->bytes += bytes;
}

void CrawlReport::recordLeftOut(const std::string& reason, const std::string& url, const std::string& target)
{
    try {
        SQLite::Statement& s = m_impl->statement("INSERT INTO LeftOut (Reason, Url, Target) VALUES (?, ?, ?)");
        s.bind(1, reason);
        s.bind(2, url);
        s.bind(3, target);
        s.exec();
        m_impl->wrote();
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void CrawlReport::forgetLeftOut(const std::string& reason)
{
    try {
        // Removes every row of that reason, whichever call recorded it.
        SQLite::Statement& s = m_impl->statement("DELETE FROM LeftOut WHERE Reason=?");
        s.bind(1, reason);
        s.exec();
        m_impl->wrote();
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void CrawlReport::recordChange(const std::string& change, const std::string& url)
{
    try {
        SQLite::Statement& s = m_impl->statement("INSERT INTO Changes (Change, Url) VALUES (?, ?)");
        s.bind(1, change);
        s.bind(2, url);
        s.exec();
        m_impl->wrote();
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void CrawlReport::finish()
{
    // Only the first finish after begin writes facts; a report never begun writes none.
    if (!m_impl->running)
        return;
    m_impl->running = false;
    try {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_impl->started;
        m_impl->fact("seconds", decimal(elapsed.count()));
        m_impl->fact("requests", std::to_string(m_impl->requests));
        m_impl->fact("bytes", std::to_string(m_impl->bytes));
        m_impl->fact("failed_requests", std::to_string(m_impl->failedRequests));
        m_impl->commit();
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

long long CrawlReport::brokenCount()
{
    try {
        // Pending writes are committed before counting.
        m_impl->commit();
        SQLite::Statement& s = m_impl->statement("SELECT COUNT(*) FROM Pages WHERE Fetched=1 AND Failed=1");
        return s.executeStep() ? s.getColumn(0).getInt64() : 0;
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

long long CrawlReport::failedRequests()
{
    try {
        const std::string value = m_impl->factOf("failed_requests");
        // Read from the facts, so zero until finish has run, whatever recordPage has counted.
        return value.empty() ? 0 : std::stoll(value);
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

std::vector<std::string> CrawlReport::header(ReportView view)
{
    // Each header lists the fields in the order rows gives them for that view.
    switch (view) {
    case ReportView::Summary:
        return { "measure", "value" };
    case ReportView::Broken:
        return { "url", "status", "found_on", "link_text", "reason" };
    case ReportView::Redirects:
        return { "start", "hops", "final", "count", "mark" };
    case ReportView::LeftOut:
        return { "reason", "url", "target" };
    case ReportView::Changes:
        break;
    }
    return { "change", "url" };
}

void CrawlReport::rows(ReportView view, const std::function<void(std::vector<std::string>&&)>& row)
{
    try {
        // Every view first ends the open transaction.
        m_impl->commit();
        switch (view) {
        case ReportView::Summary: {
            long long pages = 0;
            long long classes[4] = {};
            std::vector<std::pair<std::string, long long>> failedByReason;
            long long failed = 0;
            {
                SQLite::Statement& s = m_impl->statement(
                    "SELECT Kind, Reason, Status, COUNT(*) FROM Pages WHERE Fetched=1 GROUP BY Kind, Reason, Status"
                    " ORDER BY Kind, Reason, Status");
                std::map<std::string, long long> byReason;
                // Statuses 300 to 599 go to their class at index status / 100 - 2: 404 gives 2,
                // status_4xx, and 301 gives 1. Any other status without a kind, 0 and 200
                // included, counts as 2xx.
                while (s.executeStep()) {
                    const std::string kind = s.getColumn(0).getString();
                    const std::string reason = s.getColumn(1).getString();
                    const long long status = s.getColumn(2).getInt64();
                    const long long count = s.getColumn(3).getInt64();
                    pages += count;
                    if (!kind.empty()) {
                        // Failures are grouped by their reason text, not their kind, so two kinds
                        // with the same text share a row; the map sorts the reasons.
                        byReason[reason] += count;
                        failed += count;
                    } else if (status >= 300 && status <= 599) {
                        classes[status / 100 - 2] += count;
                    } else {
                        // A page read whole (or a fetcher that gives no status).
                        classes[0] += count;
                    }
                }
                failedByReason.assign(byReason.begin(), byReason.end());
            }
            const std::string secondsText = m_impl->factOf("seconds");
            // No seconds fact gives 0, and then zero pages per second. 100 pages in "12.35"
            // seconds give "8.10".
            const double seconds = secondsText.empty() ? 0.0 : std::stod(secondsText);
            row({ "pages", std::to_string(pages) });
            row({ "status_2xx", std::to_string(classes[0]) });
            row({ "status_3xx", std::to_string(classes[1]) });
            row({ "status_4xx", std::to_string(classes[2]) });
            row({ "status_5xx", std::to_string(classes[3]) });
            row({ "failed", std::to_string(failed) });
            for (auto& [reason, count] : failedByReason)
                row({ "failed: " + reason, std::to_string(count) });
            {
                SQLite::Statement& s
                    = m_impl->statement("SELECT Reason, COUNT(*) FROM LeftOut GROUP BY Reason ORDER BY Reason");
                while (s.executeStep())
                    row({ "left out: " + s.getColumn(0).getString(), std::to_string(s.getColumn(1).getInt64()) });
            }
            // Facts finish did not write show as zeros.
            row({ "seconds", secondsText.empty() ? "0.00" : secondsText });
            row({ "pages_per_second", decimal(seconds > 0 ? static_cast<double>(pages) / seconds : 0.0) });
            const std::string requests = m_impl->factOf("requests");
            const std::string bytes = m_impl->factOf("bytes");
            row({ "requests", requests.empty() ? "0" : requests });
            row({ "bytes", bytes.empty() ? "0" : bytes });
            const std::string failedRequests = m_impl->factOf("failed_requests");
            row({ "failed_requests", failedRequests.empty() ? "0" : failedRequests });
            break;
        }
        case ReportView::Broken: {
            // In fetch order; a status of zero shows as an empty field.
            SQLite::Statement& s = m_impl->statement("SELECT Url, Status, FoundOn, LinkText, Reason FROM Pages"
                                                     " WHERE Fetched=1 AND Failed=1 ORDER BY FetchSeq");
            while (s.executeStep()) {
                row({ s.getColumn(0).getString(), statusText(s.getColumn(1).getInt64()), s.getColumn(2).getString(),
                    s.getColumn(3).getString(), s.getColumn(4).getString() });
            }
            break;
        }
        case ReportView::Redirects: {
            // The hops of each page are read in one pass beside the pages, both in the same order.
            SQLite::Statement& s = m_impl->statement(
                "SELECT p.Url, p.FinalUrl, p.Hops, p.Loop, h.Status, h.Location FROM Pages p JOIN Hops h ON h.Url=p.Url"
                " WHERE p.Fetched=1 AND p.Hops>0 ORDER BY p.FetchSeq, h.N");
            std::vector<std::string> current;
            std::string currentUrl;
            // Hands over the row being built, if there is one, and starts an empty one.
            const auto flush = [&] {
                if (!current.empty())
                    row(std::move(current));
                current.clear();
            };
            while (s.executeStep()) {
                const std::string url = s.getColumn(0).getString();
                // A new row begins with the first joined row and each time the address changes.
                // Its mark is "loop" for a loop, "chain" for more than one hop, and empty for one
                // hop.
                if (current.empty() || url != currentUrl) {
                    flush();
                    currentUrl = url;
                    const long long hops = s.getColumn(2).getInt64();
                    const bool loop = s.getColumn(3).getInt() != 0;
                    current = { url, {}, s.getColumn(1).getString(), std::to_string(hops),
                        loop ? "loop" : (hops > 1 ? "chain" : "") };
                }
                std::string& hops = current[1];
                if (!hops.empty())
                    hops += "; ";
                hops += statusText(s.getColumn(4).getInt64()) + " " + s.getColumn(5).getString();
            }
            // The last page read is still being built after the loop.
            flush();
            break;
        }
        case ReportView::LeftOut: {
            // The order of the left-out file, whoever recorded them when: by address, robots.txt's last.
            SQLite::Statement& s
                = m_impl->statement("SELECT Reason, Url, Target FROM LeftOut ORDER BY Reason='robots-txt', Url, rowid");
            while (s.executeStep())
                row({ s.getColumn(0).getString(), s.getColumn(1).getString(), s.getColumn(2).getString() });
            break;
        }
        case ReportView::Changes: {
            // In the order the changes were recorded.
            SQLite::Statement& s = m_impl->statement("SELECT Change, Url FROM Changes ORDER BY rowid");
            while (s.executeStep())
                row({ s.getColumn(0).getString(), s.getColumn(1).getString() });
            break;
        }
        }
    } catch (const SQLite::Exception& e) {
        rethrow(e);
    }
}

void writeReportCsv(CrawlReport& report, ReportView view, const std::function<void(std::string_view)>& sink)
{
    // The header first, then each row, each one as a CSV record.
    sink(csvRecord(CrawlReport::header(view)));
    report.rows(view, [&](std::vector<std::string>&& fields) { sink(csvRecord(fields)); });
}

} // namespace quillon
