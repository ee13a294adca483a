#pragma once

// The scan's on/off choices in one table: the window's Options menu builds its checkable actions
// from it and remembers them under its keys, the command line takes its options from it.

#include "crawl/ScanOptions.h"

#include <array>
#include <string>
#include <string_view>

namespace quillon {

struct ScanChoice {
    // The window's menu action (its object name).
    const char* action;
    // Where the window remembers it between runs.
    const char* settingsKey;
    // The command line's option, which takes no value; empty when the command line sets it otherwise.
    const char* option;
    // The menu's caption in the language in force.
    const std::string* caption;
    // The choice it sets.
    bool ScanOptions::*flag;
};

extern const std::array<ScanChoice, 5> kScanChoices;

// The choice the command-line option `option` sets; null for any other option.
const ScanChoice* scanChoiceForOption(std::string_view option);

} // namespace quillon
