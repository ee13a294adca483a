#pragma once

// The crawl report's texts in the language in force (see Textes.h), kept apart from the interface's
// main set.

#include <string>

namespace quillon {

enum class ReportText {
    RedirectLoop, // a failure's reason
    WindowTitle,
    Summary,
    Broken,
    Redirects,
    LeftOut,
    Changes,
    Filter,
    Export,
    Close,
    FailedCount, // followed by the number of failed requests
    OpenReport,
    ReportFolder, // followed by the folder: --report cannot write there
    ReportWriteFailed, // followed by the reason
    Measure,
    Value,
    Loop,
    Chain,
};

// The text `id` in the language in force.
std::string reportText(ReportText id);

// A summary measure's name ("pages", "status_4xx", "failed: time-out"...) as the window shows it.
std::string reportMeasureName(const std::string& measure);

} // namespace quillon
