#pragma once

// What a scan saw, kept beside the store in an SQLite file of its own, one row per address: the
// first page where it was found with the link's text, its answer (status, failure in words, the
// redirections followed), and the scan's counts. Nothing of it is held in memory, so a site of a
// million pages costs the file only. The report's views are read back as rows of texts, the same
// for the window's tables and the command line's CSV files.

#include "base/Csv.h"
#include "base/LinkList.h"
#include "web/PageFetch.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

enum class ReportView { Summary, Broken, Redirects, LeftOut, Changes };

inline constexpr std::array<ReportView, 5> kReportViews
    = { ReportView::Summary, ReportView::Broken, ReportView::Redirects, ReportView::LeftOut, ReportView::Changes };

// "summary.csv", "broken.csv", "redirects.csv", "left-out.csv", "changes.csv".
const char* reportFileName(ReportView view);

// The report file of the store `storeFile`: "quillon.s3db" gives "quillon-report.s3db" beside it.
std::string reportFileFor(const std::string& storeFile);

// The links of one page with their texts, by resolved address (the first text of an address wins).
using LinkTexts = std::unordered_map<std::string, std::string>;

// The texts of the harvested `links` (`texts` at the same indexes) by the address each resolves to
// from `pageUrl`; links without text are left out.
LinkTexts linkTextsOf(const LinkList& links, const LinkList& texts, const std::string& pageUrl);

class CrawlReport {
public:
    // Opens (or creates) `file`; the empty name gives a temporary file of the engine's, removed when the
    // report goes. Nothing is written before begin(). Throws StoreError.
    explicit CrawlReport(std::string file);
    ~CrawlReport();
    CrawlReport(const CrawlReport&) = delete;
    CrawlReport& operator=(const CrawlReport&) = delete;

    const std::string& file() const { return m_file; }

    // A scan starts: the former report is emptied and the clock started.
    void begin();
    // The root page as typed (it was found on no page).
    void recordRoot(const std::string& url);
    // `admitted`, the new addresses the page `foundOn` links to, each with its text in `texts`.
    void recordFound(const LinkList& admitted, const std::string& foundOn, const LinkTexts& texts);
    // The answer to the page `url`.
    void recordPage(const std::string& url, const FetchedPage& page);
    // Requests outside the pages (robots.txt).
    void recordRequests(int requests, long long bytes);
    // The seams of the views that other parts of the program feed: a page left out of the sitemaps
    // with its reason (and the address it points to, if any), a page new, gone or changed since the last scan.
    void recordLeftOut(const std::string& reason, const std::string& url, const std::string& target);
    void recordChange(const std::string& change, const std::string& url);
    // Withdraws the pages left out for `reason`, to be judged again.
    void forgetLeftOut(const std::string& reason);
    // The scan is over: the clock stopped and everything written to the file.
    void finish();

    // The pages whose request failed.
    long long brokenCount();
    // The failed requests of the last scan (GETs and HEADs), as its error report counts them.
    long long failedRequests();
    // A view's column names, as the CSV header row has them.
    static std::vector<std::string> header(ReportView view);
    // A view's rows, in the crawl's order.
    void rows(ReportView view, const std::function<void(std::vector<std::string>&&)>& row);

private:
    struct Impl;
    std::string m_file;
    std::unique_ptr<Impl> m_impl;
};

// A view as a CSV file (UTF-8, header row first), handed over in pieces.
void writeReportCsv(CrawlReport& report, ReportView view, const std::function<void(std::string_view)>& sink);

} // namespace quillon
