#pragma once

// The scan's front end on a terminal: progress on standard error, messages on standard error.

#include "crawl/ScanFrontEnd.h"

#include <cstdio>
#include <string>

namespace quillon::cli {

class CliFrontEnd : public ScanFrontEnd {
public:
    // The progress counts the root page with the table's pages, as the summary does.
    // `terminal`: standard error is a terminal, so the progress line is redrawn in place;
    // otherwise one line is written per handled page. `quiet` writes no progress at all.
    // `width`: the terminal's columns, 0 when unknown; a longer line is cut so that it never wraps.
    CliFrontEnd(bool recordErrors, bool quiet, bool terminal, int width = 0, std::FILE* out = stderr);

    void showCurrentUrl(const std::string& text) override;
    void showPageProgress(int percent) override;
    void showTotals(long long done, long long total) override;
    void pageDone(long long done, long long total) override;
    void showMessage(const std::string& text) override;
    void showSummary(const std::string& line) override;
    void showNotice(const std::string& text) override;
    bool recordsFailures() override { return m_recordErrors; }
    // A stop signal came (see StopSignals).
    bool stopRequested() override;

    // Ends a progress line left open on the terminal.
    void finish();

private:
    void redraw();
    // The progress line as shown on the terminal, cut to its width.
    std::string progressLine() const;
    void write(const std::string& text);

    bool m_recordErrors;
    bool m_quiet;
    bool m_terminal;
    int m_width;
    std::FILE* m_out;
    std::string m_current;
    std::string m_totals;
    std::string m_percent;
    bool m_lineOpen = false;
};

} // namespace quillon::cli
