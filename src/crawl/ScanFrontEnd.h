#pragma once

// What the crawl engine tells the one who watches a scan, by role: the main window maps the roles
// onto its controls, the command line onto a progress line, the tests onto a record of calls.
// Every role does nothing by default, so a front end overrides only what it shows. Roles that
// show something show it at once: the engine keeps the thread between two waiting-event points.

#include <string>

namespace quillon {

class ScanFrontEnd {
public:
    virtual ~ScanFrontEnd() = default;

    // What the scan is doing now: receiving a page, processing it, "..." once it is over.
    virtual void showActivity(const std::string& /*text*/) { }
    // The page in hand: the address as typed at the launch, then each page's URL, and the
    // completion text at the end.
    virtual void showCurrentUrl(const std::string& /*text*/) { }
    // The site prefix of the scan.
    virtual void showSite(const std::string& /*site*/) { }
    // How far the page in hand has got, 0 to 100.
    virtual void showPageProgress(int /*percent*/) { }
    // After each page of the loop: the pages done and the URLs stored in all.
    virtual void showTotals(long long /*done*/, long long /*total*/) { }
    // The share of the stored URLs already handled, 0 to 100; back to 0 at each launch.
    virtual void showOverallProgress(int /*percent*/) { }
    // The scan log: emptied at the launch and at the end, one line per admitted link.
    virtual void clearLog() { }
    virtual void appendLog(const std::string& /*line*/) { }
    // Whether the sitemaps can be written now: false at the launch, true once a scan has ended.
    virtual void setSitemapsReady(bool /*ready*/) { }
    // The page in hand is done (its progress just reached 100), with the pages done and the URLs
    // stored in all after it (0 and 0 until a page of the loop is counted); the totals of a loop page follow.
    virtual void pageDone(long long /*done*/, long long /*total*/) { }
    // A message the user acknowledges before the engine goes on (a refused input).
    virtual void showMessage(const std::string& /*text*/) { }
    // A closing line of the scan's report, after the final log: the links robots.txt refused.
    virtual void showSummary(const std::string& /*line*/) { }
    // Advice on the scan's result, after the log: said where progress is said, not by a quiet run.
    virtual void showNotice(const std::string& /*text*/) { }
    // The failed requests of the scan, at its end when failures are recorded; returns once closed.
    virtual void showErrorReport() { }
    // Whether failed requests are recorded now; asked at each failure and at the end of a scan.
    virtual bool recordsFailures() { return false; }
    // Lets the window handle what waits (repaints, clicks, a close), then returns. Once at the
    // end of each page today; whoever waits on the network may call it too. A handler run here
    // may call Crawler::requestStop.
    virtual void handleWaitingEvents() { }
    // Whether the scan is to stop now, for a reason outside the event loop (a signal to the command
    // line). Asked at each point where a page can be left without half its work in the store: after
    // its fetch, after its date probe, after each admission stage and once it is done.
    virtual bool stopRequested() { return false; }
};

} // namespace quillon
