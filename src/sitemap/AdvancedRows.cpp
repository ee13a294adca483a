#include "sitemap/AdvancedRows.h"

#include <utility>

namespace quillon {

std::vector<AdvancedRow> advancedRows(UrlStore& store, const std::set<std::string>& leftOut)
{
    std::vector<StoredUrl> stored = store.allRows();
    std::vector<AdvancedRow> rows;
    rows.reserve(stored.size());
    for (StoredUrl& row : stored) {
        if (!leftOut.contains(row.url))
            rows.push_back(defaultAdvancedRow(std::move(row.url), std::move(row.linklastmodified)));
    }
    return rows;
}

} // namespace quillon
