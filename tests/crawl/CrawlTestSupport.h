#pragma once

// What the crawl tests share: a front end that writes down every call in order and a crawler over a
// store of its own (the sites they scan are FixtureSites).

#include "crawl/Crawler.h"
#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanFrontEnd.h"
#include "crawl/ScanSession.h"
#include "store/UrlStore.h"

#include "FixtureSite.h"
#include "TempDir.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quillon::test {

// Records each role the engine calls, in call order, as the main window's control that shows it:
// "Name=value", or "Name" for calls without a value. The page-done role is not recorded, nor are
// the waiting events handled while a page is awaited (their number depends on the network's pace):
// those are only counted, in `waits`.
class RecordingFrontEnd : public ScanFrontEnd {
public:
    std::vector<std::string> calls;
    std::vector<std::string> memo;
    bool errorsTicked = false;
    bool buttonsVisible = false;
    int waits = 0;
    // Runs inside handleWaitingEvents at the end of a page, as the window's waiting events would.
    std::function<void()> onProcessEvents;
    // Runs inside handleWaitingEvents while a page is awaited.
    std::function<void()> onWait;

    void showActivity(const std::string& text) override { calls.push_back("LabelTravail=" + text); }
    void showCurrentUrl(const std::string& text) override { calls.push_back("LabelFichierencours=" + text); }
    void showSite(const std::string& site) override { calls.push_back("LabelSite=" + site); }
    void showPageProgress(int percent) override { calls.push_back("LabelPourcent=" + std::to_string(percent) + "%"); }
    void showTotals(long long done, long long total) override
    {
        calls.push_back("LabelTraites=" + std::to_string(done) + " / " + std::to_string(total));
    }
    void showOverallProgress(int percent) override { calls.push_back("ProgressBarTotal=" + std::to_string(percent)); }
    void clearLog() override
    {
        calls.push_back("clearMemo1");
        memo.clear();
    }
    void appendLog(const std::string& line) override
    {
        calls.push_back("Memo1+=" + line);
        memo.push_back(line);
    }
    void setSitemapsReady(bool ready) override
    {
        calls.push_back(ready ? "SitemapButtons=visible" : "SitemapButtons=hidden");
        buttonsVisible = ready;
    }
    bool recordsFailures() override { return errorsTicked; }
    void showMessage(const std::string& text) override { calls.push_back("showMessage=" + text); }
    void pageDone(long long, long long) override { m_pageDone = true; }
    void handleWaitingEvents() override
    {
        if (!m_pageDone) {
            ++waits;
            if (onWait)
                onWait();
            return;
        }
        m_pageDone = false;
        calls.push_back("processEvents");
        if (onProcessEvents)
            onProcessEvents();
    }
    void showErrorReport() override { calls.push_back("showErrorReport"); }
    void showSummary(const std::string& line) override { calls.push_back("summary=" + line); }

    // The calls that start with `prefix`, prefix removed.
    std::vector<std::string> valuesOf(const std::string& prefix) const
    {
        std::vector<std::string> values;
        for (const std::string& call : calls) {
            if (call.starts_with(prefix))
                values.push_back(call.substr(prefix.size()));
        }
        return values;
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

private:
    bool m_pageDone = false;
};

// A crawler over a fresh store in a temporary folder, its state and a recording front end.
struct CrawlerOnTempStore {
    // The stored URLs in Id order.
    std::vector<std::string> storedUrls()
    {
        std::vector<std::string> urls;
        for (const StoredUrl& row : m_store.allRows())
            urls.push_back(row.url);
        return urls;
    }

    TempDir m_dir;
    RecordingFrontEnd m_frontEnd;
    ScanSession m_session { m_dir.file("quillon.s3db"), std::make_unique<PrefetchingFetcher>(), m_frontEnd };
    UrlStore& m_store = m_session.store();
    ScanState& m_state = m_session.state();
    Crawler& m_crawler = m_session.crawler();
};

} // namespace quillon::test
