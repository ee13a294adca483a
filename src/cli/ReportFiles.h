#pragma once

// The crawl report's CSV files that --report writes.

#include "crawl/CrawlReport.h"

#include <string>

namespace quillon::cli {

// The exit status of a scan that completed with broken links under --strict.
inline constexpr int kBrokenLinksStatus = 4;

// What keeps the report from being written in `folder` (created when missing, its parent existing),
// in the set of texts in force; empty when nothing does. Checked before the scan.
std::string reportFolderProblem(const std::string& folder);

// Writes summary.csv, broken.csv, redirects.csv, left-out.csv and changes.csv in `folder`, all or
// none. Throws std::exception on a failure.
void writeReportFiles(CrawlReport& report, const std::string& folder);

} // namespace quillon::cli
