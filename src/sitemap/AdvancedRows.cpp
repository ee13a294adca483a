/*
 * Turns the stored URLs into advanced sitemap rows, skipping the left-out ones and, given a date
 * map, putting each row's honest date, or an empty one, in place of its stored date.
 */
#include "sitemap/AdvancedRows.h"

#include <utility>

namespace quillon {

std::vector<AdvancedRow> advancedRows(
    UrlStore& store, const std::set<std::string>& leftOut, const std::map<std::string, HonestDate>* honestDates)
{
    std::vector<StoredUrl> stored = store.allRows();
    std::vector<AdvancedRow> rows;
    rows.reserve(stored.size());
    for (StoredUrl& row : stored) {
        if (leftOut.contains(row.url))
            continue;
        rows.push_back(defaultAdvancedRow(std::move(row.url), std::move(row.linklastmodified)));
        if (honestDates) {
            // Looks the URL up through rows.back() because row.url was moved from on the line
            // before.
            const auto honest = honestDates->find(rows.back().url);
            rows.back().date = honest != honestDates->end() ? honest->second.date : std::string();
        }
    }
    return rows;
}

} // namespace quillon
