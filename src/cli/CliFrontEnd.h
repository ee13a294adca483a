#pragma once

// The scan's front end on a terminal: progress on standard error, messages on standard error.

#include "crawl/ScanFrontEnd.h"
#include "crawl/ScanState.h"

#include <cstdio>
#include <string>

namespace quillon::cli {

class CliFrontEnd : public ScanFrontEnd {
public:
    // `terminal`: standard error is a terminal, so the progress line is redrawn in place;
    // otherwise one line is written per handled page. `quiet` writes no progress at all.
    // `width`: the terminal's columns, 0 when unknown; a longer line is cut so that it never wraps.
    CliFrontEnd(
        const ScanState& state, bool recordErrors, bool quiet, bool terminal, int width = 0, std::FILE* out = stderr);

    void setLabelTravail(const std::string&) override { }
    void setLabelFichierencours(const std::string& text) override;
    void setLabelSite(const std::string&) override { }
    void setLabelTraites(const std::string& text) override;
    void setLabelPourcent(const std::string& text) override;
    void setProgressBarTotal(int) override { }
    void clearMemo1() override { }
    void appendMemo1(const std::string&) override { }
    void setSitemapButtonsVisible(bool) override { }
    bool montreErreurs() override { return m_recordErrors; }
    void showMessage(const std::string& text) override;
    void processEvents() override;
    void showErrorReport() override { }

    // Ends a progress line left open on the terminal.
    void finish();

private:
    void redraw();
    void write(const std::string& text);

    const ScanState& m_state;
    bool m_recordErrors;
    bool m_quiet;
    bool m_terminal;
    int m_width;
    std::FILE* m_out;
    std::string m_current;
    std::string m_traites;
    std::string m_pourcent;
    bool m_lineOpen = false;
};

// `text` with its control bytes shown as "?", so that a page's links cannot drive the terminal.
std::string printable(const std::string& text);

} // namespace quillon::cli
