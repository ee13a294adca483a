#pragma once

// The window's texts about where files go, failed scans, the store and the other windows, in the
// language in force. Kept apart from the shared text set: only the windows show them.

#include <string>

namespace quillon::gui {

struct WindowTexts {
    const char* sitemapSaved; // followed by the path of the file written
    const char* openFolder; // the button beside it
    const char* folderNotOpened; // no program opened it; followed by the folder
    const char* scanFailed; // the status once a scan could not start
    const char* storeUnavailable; // %1 the folder, %2 the reason
    const char* folderReadOnly; // the reason when the folder cannot be written
    const char* storeHeldElsewhere; // %1 the folder another window of the program works in
    const char* noBrowser; // F1 found no program to open the page; followed by the page
    const char* usage; // quillon --help
};

// The texts for `langue` ("english" gives English, anything else French).
const WindowTexts& windowTexts(const std::string& langue);
// The texts of the language in force.
const WindowTexts& windowTexts();

} // namespace quillon::gui
