#pragma once

// Names read out by assistive tools for the controls that have no caption of their own (for the
// labels that show a value, their description), in the language in force. They are display strings
// only; nothing is compared with them.

#include <string>

namespace quillon::gui {

struct AccessibleNames {
    const char* journal; // Memo1 of the main window: the scan log
    const char* progression; // ProgressBarTotal
    const char* pourcentage; // LabelPourcent
    const char* activite; // LabelTravail
    const char* fichiersErreurs; // Memo1 of the error report
    const char* nombreErreurs; // Labelnbreerreurs
};

// The names for `langue` ("english" gives English, anything else French).
const AccessibleNames& accessibleNames(const std::string& langue);

} // namespace quillon::gui
