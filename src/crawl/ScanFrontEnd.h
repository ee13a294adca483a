#pragma once

// What the crawl engine needs of the window that shows a scan. The main window, the command
// line and the tests implement it. Label setters show the new text at once.

#include <string>

namespace quillon {

class ScanFrontEnd {
public:
    virtual ~ScanFrontEnd() = default;

    virtual void setLabelTravail(const std::string& text) = 0;
    virtual void setLabelFichierencours(const std::string& text) = 0;
    virtual void setLabelSite(const std::string& text) = 0;
    virtual void setLabelTraites(const std::string& text) = 0;
    virtual void setLabelPourcent(const std::string& text) = 0;
    virtual void setProgressBarTotal(int position) = 0;
    virtual void clearMemo1() = 0;
    virtual void appendMemo1(const std::string& line) = 0;
    // Shows or hides ButtonCreeSitemap and ButtonCreeSitemapEvolue together.
    virtual void setSitemapButtonsVisible(bool visible) = 0;
    // The ticked state of CheckBoxMontreErreurs at this moment.
    virtual bool montreErreurs() = 0;
    // A modal message with an OK button.
    virtual void showMessage(const std::string& text) = 0;
    // Handles every waiting event, then returns.
    virtual void processEvents() = 0;
    // Opens the error report modally; returns when it is closed.
    virtual void showErrorReport() = 0;
};

} // namespace quillon
