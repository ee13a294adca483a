#pragma once

// The crawl engine: the scan launch, the link admission (nine stages), the recording,
// the crawl loop with the end of the scan, and the page progress.

#include "crawl/Fetcher.h"
#include "crawl/ScanFrontEnd.h"
#include "crawl/ScanState.h"
#include "store/UrlStore.h"

#include <array>
#include <string>
#include <vector>

namespace quillon {

// The seven file types of the check group, in item order.
inline constexpr int kFileTypeCount = 7;
using FileTypes = std::array<bool, kFileTypeCount>;
// The captions of the seven items: "html", "shtml", "php", "asp/aspx", "perl", "python", "xml".
extern const std::array<const char*, kFileTypeCount> kFileTypeCaptions;
// The six types ticked at start-up: all but "xml".
inline constexpr FileTypes kDefaultFileTypes = { true, true, true, true, true, true, false };

class Crawler : private FailureLog {
public:
    enum class Outcome {
        Completed, // the scan ran to its end
        Refused, // no type ticked or address without "http://" (the message was shown), or a scan
                 // already running (nothing done)
        Stopped, // requestStop() was called while the scan ran
    };

    // `fetcher` defaults to the libcurl fetcher. All references must outlive the crawler.
    Crawler(UrlStore& store, ScanState& state, ScanFrontEnd& frontEnd, Fetcher* fetcher = nullptr);

    // The scan launch with the typed address and the ticked types; runs the crawl loop to its end.
    // A store error stops the scan and propagates as StoreError.
    Outcome ButtonScan1Click(const std::string& editUrlScan, const FileTypes& ticked);

    // The crawl loop and the end of the scan.
    Outcome scan2();

    // videtable, then the table recreated and listeerreurs started afresh.
    void creetable();
    void videtable();

    // The admission stages, in place over `list` (a refused link is blanked).
    void stage1(std::vector<std::string>& list) const;
    void stage2(std::vector<std::string>& list) const;
    void stage3(std::vector<std::string>& list, const std::string& pageUrl) const;
    void stage4(std::vector<std::string>& list) const;
    void stage5(std::vector<std::string>& list) const;
    void stage6(std::vector<std::string>& list);
    void stage7(std::vector<std::string>& list) const;
    void stage8(std::vector<std::string>& list) const;
    void stage9(std::vector<std::string>& list) const;
    // All nine stages in a row.
    void filtreliens(std::vector<std::string>& list, const std::string& pageUrl);

    // Recording, first step: log lines and listeurls.
    void enregistreliensLog(const std::vector<std::string>& list);
    // Recording, second step: one insertion of every link.
    void enregistreliensInsert(const std::vector<std::string>& list);

    // Shows n% and, at 100, lets the front end handle its waiting events.
    void pourcentfaitdufichier(int n);

    // Asks a running scan to stop at its next event point (used when the window closes).
    void requestStop() { m_stopRequested = true; }
    // True from the launch until the handler returns.
    bool running() const { return m_running; }

    // The extensions the ticked types accept, in item order.
    static std::vector<std::string> extensionsFor(const FileTypes& ticked);

private:
    bool recording() override;
    void record(std::string line) override;

    UrlStore& m_store;
    ScanState& m_state;
    ScanFrontEnd& m_frontEnd;
    CurlFetcher m_curlFetcher;
    Fetcher& m_fetcher;
    bool m_stopRequested = false;
    bool m_running = false;
};

} // namespace quillon
