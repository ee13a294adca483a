#pragma once

// The main window as the scan's front end: each role of the crawl engine on the window's controls.

#include "crawl/ScanFrontEnd.h"

#include <string>

class TForm1;

class WindowFrontEnd : public quillon::ScanFrontEnd {
public:
    // `form` must outlive the adapter; its controls are built before a scan starts.
    explicit WindowFrontEnd(TForm1& form);

    void showActivity(const std::string& text) override;
    void showCurrentUrl(const std::string& text) override;
    void showSite(const std::string& text) override;
    void showTotals(long long done, long long total) override;
    void showPageProgress(int percent) override;
    void showOverallProgress(int percent) override;
    void clearLog() override;
    void appendLog(const std::string& line) override;
    void setSitemapsReady(bool ready) override;
    bool recordsFailures() override;
    void showMessage(const std::string& text) override;
    void showSummary(const std::string& line) override;
    void showNotice(const std::string& text) override;
    void handleWaitingEvents() override;
    void showErrorReport() override;

private:
    TForm1& m_form;
};
