#pragma once

// Where a scan writes down, page by page, what a later scan resumes from: a site's project. The
// crawl engine calls it on the scan's thread; without one, a scan remembers nothing.

#include "crawl/FileTypes.h"
#include "crawl/ScanOptions.h"
#include "crawl/ScanState.h"

#include <ctime>
#include <functional>
#include <string>

namespace quillon {

class ScanJournal {
public:
    // The root page's outcome, which decides how a scan ends.
    struct Root {
        std::string finalUrl;
        std::string failure;
        std::string failureReason;
    };

    virtual ~ScanJournal() = default;
    // Whether an unfinished scan of `state.racinesite` with these choices can be continued: its root
    // page was handled.
    virtual bool canResume(const ScanState& state, const FileTypes& ticked, const ScanOptions& options) = 0;
    // A new scan begins (the unfinished one, if any, is dropped).
    virtual void scanStarted(const ScanState& state, const FileTypes& ticked, const ScanOptions& options) = 0;
    // The unfinished scan continues: what its pages left in the scan state comes back, and its root's outcome.
    virtual Root resumed(ScanState& state) = 0;
    // Whether the scan being continued had handled `url` (the store may not have heard it).
    virtual bool handled(const std::string& url) = 0;
    // A page is handled, just before the store marks it done; `root` for the root page. What the
    // page left in the state (error lines, refusals, left-out) is written down with it.
    virtual void pageHandled(const std::string& url, const ScanState& state, const Root* root) = 0;
    // Under a depth limit: the links a page admitted, each at `depth`, written down before the store
    // holds them.
    virtual void linksAdmitted(const LinkList& links, int depth) = 0;
    // The depths the scan being continued wrote down, one link at a time.
    virtual void eachDepth(const std::function<void(const std::string& url, int depth)>& depth) = 0;
    // The scan ended: ran to its end (`completed`), or stopped and can be resumed, with what it left
    // out and counted so far in `state`.
    virtual void scanEnded(const ScanState& state, bool completed) = 0;
    // The honest date of the page `url` just fetched as `page`, judged at `scanTime` with what the
    // project remembers of it (the time its content last changed; a 304's date as last judged), and
    // kept with the page.
    virtual HonestDate honestDate(const std::string& url, const FetchedPage& page, std::time_t scanTime) = 0;
    // The pages new, gone or changed since the scan before, once the scan ended: (change's word, url).
    virtual void eachChange(const std::function<void(const char* change, const std::string& url)>& change) = 0;
};

} // namespace quillon
