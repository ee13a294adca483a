#pragma once

// The addresses that only the writing of the documents leaves out, beside those the scan left out:
// too long for a sitemap, and, in the advanced sitemap with a project, left out by a rule or the
// owner's choice.

#include "crawl/CrawlReport.h"
#include "crawl/ScanState.h"
#include "sitemap/ProjectRows.h"
#include "store/UrlStore.h"

#include <functional>

namespace quillon::cli {

// Adds them to the state's reasons and, when there is one, to the report. `choices` is the project's
// when the advanced sitemap is written with one, else null. `beforeRow` runs before each row is read
// (a stop may throw from it). Throws StoreError.
void addLeftOutAtWrite(UrlStore& store, ScanState& state, ProjectChoices* choices, CrawlReport* report,
    const std::function<void()>& beforeRow);

} // namespace quillon::cli
