/*
 * Counts the listed pages whose date is the scan's own day and turns that count into a notice,
 * doing it once from the store's rows and once from the honest dates map. It also names the honest
 * dates' file beside the store and writes the dates as CSV.
 */
#include "crawl/HonestDates.h"

#include "base/Csv.h"
#include "texts/Textes.h"
#include "web/PageFetch.h"

namespace quillon {

DateCount countStoredDates(UrlStore& store, const std::set<std::string>& leftOut, std::time_t scanTime)
{
    // Each stored date is compared whole against this local-day text, while the honest dates below
    // are matched by prefix against the UTC day.
    const std::string today = localDate(scanTime);
    DateCount count;
    UrlStore::RowCursor cursor(store);
    StoredUrl row;
    while (cursor.next(row)) {
        if (leftOut.contains(row.url))
            continue;
        // A page counts as listed even when it has no date, so `dated` can be lower than `pages`.
        ++count.pages;
        if (row.linklastmodified.empty())
            continue;
        ++count.dated;
        if (row.linklastmodified == today)
            ++count.today;
    }
    return count;
}

DateCount countHonestDates(
    const std::map<std::string, HonestDate>& dates, const std::set<std::string>& leftOut, std::time_t scanTime)
{
    const std::string today = w3cDate({ static_cast<std::int64_t>(scanTime), false });
    DateCount count;
    for (const auto& [url, date] : dates) {
        if (leftOut.contains(url))
            continue;
        ++count.pages;
        if (date.date.empty())
            continue;
        ++count.dated;
        // A change the project saw today is the page's true date, not the scan's.
        if (date.source != DateSource::ContentChange && date.date.starts_with(today))
            ++count.today;
    }
    return count;
}

std::string churnNotice(const DateCount& count)
{
    // The check stays in integers: with 100 dated pages, 80 of them today gives 400 <= 400 and no
    // notice, while 81 gives 405 > 400 and the notice.
    if (count.pages < kChurnMinPages || count.today * 5 <= count.dated * 4)
        return {};
    return messageDatesDuJour(count.today, count.dated);
}

std::string honestDatesFile(const std::string& storeFile)
{
    return storeFile + ".dates";
}

std::string honestDatesCsv(const std::map<std::string, HonestDate>& dates)
{
    std::string csv = "url,date,source\r\n";
    for (const auto& [url, date] : dates)
        appendCsvRecord(csv, { url, date.date, dateSourceWord(date.source) });
    return csv;
}

} // namespace quillon
