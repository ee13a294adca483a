#pragma once

// The addresses that only the writing of the documents leaves out, beside those the scan left out:
// too long for a sitemap, and, in the advanced sitemap with a project, left out by a rule or the
// owner's choice. The command line and the window add them alike, so that their reports agree.

#include "crawl/CrawlReport.h"
#include "crawl/ScanState.h"
#include "sitemap/ProjectRows.h"
#include "store/UrlStore.h"

#include <functional>

namespace quillon {

// Adds them to the state's reasons and, when there is one, to the report. `choices` is the project's
// when the advanced sitemap is written with one, else null. The rules are judged afresh at each call
// (the reasons an earlier call gave by rule are withdrawn first), as the owner may have changed them
// since. `beforeRow` runs before each row is read (a stop may throw from it). Throws StoreError.
void addLeftOutAtWrite(UrlStore& store, ScanState& state, ProjectChoices* choices, CrawlReport* report,
    const std::function<void()>& beforeRow = {});

} // namespace quillon
