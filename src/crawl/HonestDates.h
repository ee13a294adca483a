#pragma once

// What a scan does with its pages' dates beyond the store: the honest dates kept beside the store,
// and the notice that most dates are the scan's own day.

#include "store/UrlStore.h"
#include "web/HonestDate.h"

#include <ctime>
#include <map>
#include <set>
#include <string>

namespace quillon {

// How many of the dates a sitemap would write are the scan's own day.
struct DateCount {
    long long pages = 0; // the pages listed
    long long dated = 0; // those with a date
    long long today = 0; // those dated the scan's own day
};

// Below this many pages a site that changed today says nothing of its dates.
inline constexpr long long kChurnMinPages = 20;

// The store's dates of the rows not in `leftOut`, against the local day of `scanTime`. Throws StoreError.
DateCount countStoredDates(UrlStore& store, const std::set<std::string>& leftOut, std::time_t scanTime);
// The honest dates of the pages not in `leftOut`, against the UTC day of `scanTime`, as they are written.
DateCount countHonestDates(
    const std::map<std::string, HonestDate>& dates, const std::set<std::string>& leftOut, std::time_t scanTime);

// The notice (messageDatesDuJour) when at least kChurnMinPages pages are listed and more than 80 % of
// the dates are the scan's day; empty otherwise.
std::string churnNotice(const DateCount& count);

// The file beside the store that keeps the honest dates: the store's name with ".dates" appended.
std::string honestDatesFile(const std::string& storeFile);
// The honest dates as CSV (RFC 4180, CR LF): "url,date,source", one line per page in URL order.
std::string honestDatesCsv(const std::map<std::string, HonestDate>& dates);

} // namespace quillon
