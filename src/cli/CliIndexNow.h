#pragma once

// quillon-cli's IndexNow submission (--indexnow), after the scan and its documents.

#include "CliOptions.h"
#include "CliProject.h"

#include <string>

namespace quillon::cli {

// The exit status of a run whose documents were written but whose IndexNow submission was not made
// whole: the key file unread or not holding the key, or a batch refused or failed.
inline constexpr int kIndexNowStatus = 5;

// Submits the project's changes for the site at `root` as the options ask, and says the outcome on
// standard error (a success only without --quiet). Returns 0, or kIndexNowStatus.
int submitToIndexNow(const CliOptions& options, CliProject& project, const std::string& root);

} // namespace quillon::cli
