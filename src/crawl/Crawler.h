#pragma once

// The crawl engine: the scan launch, the crawl loop with the end of the scan, and the one page
// pipeline both run (fetch, admission, recording, mark-done) with its progress.

#include "crawl/CrawlReport.h"
#include "crawl/Fetcher.h"
#include "crawl/FileTypes.h"
#include "crawl/LinkAdmission.h"
#include "crawl/ScanFrontEnd.h"
#include "crawl/ScanJournal.h"
#include "crawl/ScanOptions.h"
#include "crawl/ScanState.h"
#include "store/UrlStore.h"
#include "web/PageFetch.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillon {

class Crawler : private FailureLog {
public:
    enum class Outcome {
        Completed, // the scan ran to its end
        Refused, // no type ticked or an address without "http://": the message was shown
        Disallowed, // robots.txt could not be read or disallows the root: the message was shown,
                    // nothing was crawled
        AlreadyRunning, // a launch while a scan runs (from its waiting events): nothing was done
        Stopped, // requestStop() was called, or the front end asked to stop, while the scan ran
        Interrupted, // requestInterrupt() was called while the scan ran: it ended there
        // The scan ran to its end (or was interrupted), but its start page could not be read or its
        // final URL is off the site: after the end of the scan, the message said which.
        StartFailed,
        // The site failed too often and the scan was stopped there, as requestInterrupt() stops it.
        Paused,
        // --max-pages or --max-time ended the scan as requestInterrupt() does; the message said which.
        LimitReached,
    };

    // All references must outlive the crawler; the program chooses the fetcher (see ScanSession).
    Crawler(UrlStore& store, ScanState& state, ScanFrontEnd& frontEnd, Fetcher& fetcher);
    // A copy would share the references, and its fetcher might be the other crawler's.
    Crawler(const Crawler&) = delete;
    Crawler& operator=(const Crawler&) = delete;

    // The scan launch with the typed address, the ticked types and the scan's choices: the root
    // page, then the crawl loop to the end of the scan. User information typed in the address is
    // taken out first and goes to the fetcher as credentials only. A store error stops the scan and
    // propagates as StoreError.
    Outcome ButtonScan1Click(const std::string& editUrlScan, const FileTypes& ticked, const ScanOptions& options = {});

    // The same launch continuing the unfinished scan the journal holds: no page it handled is fetched
    // again. Without one to continue, a new scan starts.
    Outcome resumeScan(const std::string& editUrlScan, const FileTypes& ticked, const ScanOptions& options = {});
    // A site's project to write the scan down in, or none (the default).
    void useJournal(ScanJournal* journal) { m_journal = journal; }

    // videtable, then the table recreated and listeerreurs started afresh.
    void creetable();
    void videtable();

    // Asks a running scan to stop at its next event point, the end of a page or a wait for one, and
    // show nothing more (used when the window closes). The page awaited stays pending.
    void requestStop() { m_stop = Stop::Close; }
    // The same, but the scan then ends as a scan that ran out of pages there: the sitemaps can be
    // written of the pages handled so far (the stop button); the pending ones join leftOut.
    void requestInterrupt()
    {
        if (m_stop == Stop::None)
            m_stop = Stop::Interrupt;
    }
    // Where the scans from now on keep their report; none when null. It must outlive the scans.
    void setReport(CrawlReport* report) { m_report = report; }
    // True from the launch until the handler returns.
    bool running() const { return m_running; }

    // The message the launch refuses this input with (txtselectionnez, txtidentifiantsmalformes, then
    // txtadresseinvalide), or the
    // empty text when it takes it: for a front end that checks its input before the store is touched.
    static std::string refusal(const std::string& editUrlScan, const FileTypes& ticked, const ScanOptions& options);

private:
    // The points of a page's handling that can show its progress, and what sets the root page
    // apart from a page of the loop (defined in Crawler.cpp).
    enum class Step;
    struct PageKind;
    static const PageKind kRootPage;
    static const PageKind kLoopPage;

    enum class Stop { None, Close, Interrupt };

    // The launch, new or resumed.
    Outcome launch(const std::string& editUrlScan, const FileTypes& ticked, const ScanOptions& options, bool resume);
    // What a resumed scan takes back from the journal and the store before its loop.
    void restoreScan();
    // The crawl loop and the end of the scan.
    Outcome scan2();
    // How a scan asked to stop ends.
    Outcome stopped();
    // With a project, before a stop (not a limit's): the pages the fetcher had in hand (their requests
    // sent or queued) are taken in the crawl's order as their answers come, for two seconds at most, so
    // that a resume asks for none of them again. No other page is asked for.
    void takePagesInFlight();
    // After a page: with the site failing too often, asks whether to go on; false when the scan is to stop.
    bool goOnAfterFailures();
    // The limit the scan has reached ("pages : 500"), or the empty text.
    std::string reachedLimit() const;
    // The depth of the page `url`: 0 for the root and any page not recorded.
    int depthOf(const std::string& url) const;
    // The end of the scan: the completion (or the stop) text, the sitemap buttons, the error report
    // and the sorted log.
    void endScan(const std::string& currentText);
    // After the log: the honest dates kept beside the store, and the notice when most dates are today's.
    void reportDates();
    // After the dates: the reasons pages were left out, counted (the URL policy's refusals among
    // them) and given to the report.
    void reportLeftOut();
    // Once the journal ended the scan: its changes given to the report.
    void reportChanges();
    enum class RobotsVerdict { Allowed, Disallowed, Stopped };
    // Reads the site's robots.txt when the scan obeys it; Disallowed (with its message shown) when
    // the file cannot be read or disallows the root, so that nothing is crawled; Stopped when a stop
    // was asked while it was awaited.
    RobotsVerdict applyRobotsRules();
    // What the scan's choices make of the page in hand's response: its links dropped (nofollow, or
    // an extensionless answer that is not HTML), the page left out of the sitemaps (noindex, the same).
    void applyChoices(const PageKind& page, FetchedPage& fetched);
    // With --indexable, a page of the loop search engines would not index joins leftOut with its
    // reason, and the addresses it sends to join its links.
    void applyIndexable(const FetchedPage& fetched, LinkList& links);
    // After the end of the scan: the message of a start page that failed, if it did.
    Outcome reportStart();
    // One page, root or loop, from its fetch to its end; false when a stop was asked while it was
    // awaited or handled. A page left before its recording leaves nothing of it in the store but, at
    // most, its date: it stays pending.
    bool handlePage(const PageKind& page);
    // Handles the waiting events while a page is awaited; false once a stop is asked.
    bool whileWaiting();
    // Whether a stop was asked, by requestStop(), requestInterrupt() or the front end.
    bool stopAsked();
    // The step that follows admission stage `stage` (1 to 9).
    static Step afterStage(int stage);
    // Shows the progress that `page` marks after `step`, if any.
    void reached(const PageKind& page, Step step);
    // Shows n% and, at 100, ends the page: the front end hears it and handles its waiting events.
    void pourcentfaitdufichier(int n);
    // Recording, first step: log lines, and the links moved to the end of listeurls.
    void enregistreliensLog(LinkList&& links);
    // Recording, second step: one insertion of every link, read from listeurls from entry `first` on
    // (with addressesInStore, from the page's links); false, with nothing inserted, when a stop was
    // asked meanwhile.
    bool enregistreliensInsert(std::size_t first);
    // With addressesInStore: keeps the order of the page's case variants that the store cannot give.
    void recordCaseVariants(const LinkList& links);

    bool recording() override;
    void record(std::string line) override;

    UrlStore& m_store;
    ScanState& m_state;
    ScanFrontEnd& m_frontEnd;
    Fetcher& m_fetcher;
    LinkAdmission m_admission;
    ScanOptions m_options;
    std::optional<RobotsRules> m_robots;
    UrlPolicy m_policy;
    // With a depth limit, the depth of every admitted link (a resumed scan gets them back from its journal).
    std::unordered_map<std::string, int> m_depths;
    std::chrono::steady_clock::time_point m_launched;
    // With addressesInStore, the admitted links of the page in hand, between their log and their insert.
    LinkList m_pageLinks;
    Stop m_stop = Stop::None;
    // Until when takePagesInFlight() takes pages, while it does.
    std::optional<std::chrono::steady_clock::time_point> m_inFlightUntil;
    // While a page fetched with a project is handled.
    bool m_handlingFetched = false;
    bool m_running = false;
    // The root page's final URL and, when its fetch failed, its error line.
    std::string m_rootFinalUrl;
    std::string m_rootFailure;
    std::string m_rootFailureReason;
    ScanJournal* m_journal = nullptr;
    // When the scan began: the day its dates are compared with, the time honest dates are judged at.
    std::time_t m_scanTime = 0;
    CrawlReport* m_report = nullptr;
};

} // namespace quillon
