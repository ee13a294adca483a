#pragma once

// The advanced sitemap's rows of a scan, made in one place for the editor and the command line.

#include "sitemap/SitemapDocument.h"
#include "store/UrlStore.h"
#include "web/HonestDate.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillon {

// Every stored URL, in store order, as defaultAdvancedRow makes it from the stored URL and date;
// the URLs in `leftOut` (those the scan left out of the sitemaps) excepted. With `honestDates`, a
// row's date is its honest one (none when the scan did not date it). Throws StoreError.
std::vector<AdvancedRow> advancedRows(UrlStore& store, const std::set<std::string>& leftOut,
    const std::map<std::string, HonestDate>* honestDates = nullptr);

} // namespace quillon
