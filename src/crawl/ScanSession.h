#pragma once

// What a program scans with: the URL store, the scan state, the fetcher the program chose and the
// crawler over them. The window and the command line each build one and show it through their
// own front end.

#include "crawl/Crawler.h"
#include "crawl/Fetcher.h"
#include "crawl/ProjectScan.h"
#include "crawl/ScanFrontEnd.h"
#include "crawl/ScanState.h"
#include "store/UrlStore.h"

#include <memory>
#include <string>

namespace quillon {

class ScanSession {
public:
    // Opens the store `storeFile` (created when missing). `fetcher` must not be null; `frontEnd`
    // must outlive the session.
    ScanSession(const std::string& storeFile, std::unique_ptr<Fetcher> fetcher, ScanFrontEnd& frontEnd);
    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    UrlStore& store() { return m_store; }
    ScanState& state() { return m_state; }
    Crawler& crawler() { return m_crawler; }
    // Scans with a site's project from now on (null: without); `scan` must outlive its use.
    void useProject(ProjectScan* scan)
    {
        m_fetcher->usePageMemory(scan);
        m_crawler.useJournal(scan);
    }

private:
    UrlStore m_store;
    ScanState m_state;
    std::unique_ptr<Fetcher> m_fetcher;
    Crawler m_crawler;
};

} // namespace quillon
