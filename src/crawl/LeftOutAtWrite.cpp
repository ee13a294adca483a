#include "LeftOutAtWrite.h"

#include "crawl/Indexability.h"
#include "sitemap/SitemapDocument.h"

#include <optional>

namespace quillon::cli {

void addLeftOutAtWrite(UrlStore& store, ScanState& state, ProjectChoices* choices, CrawlReport* report,
    const std::function<void()>& beforeRow)
{
    const auto judge = [&](const std::string& url) {
        if (state.leftOut.contains(url) || state.leftOutReasons.contains(url))
            return;
        std::optional<LeftOutReason> reason;
        if (locTooLong(url))
            reason = LeftOutReason::TooLong;
        else if (choices != nullptr && !choices->choicesFor({ url }).front().include)
            reason = LeftOutReason::Rule;
        if (!reason)
            return;
        state.leftOutReasons.emplace(url, LeftOut { *reason, {} });
        if (report != nullptr)
            report->recordLeftOut(leftOutWord(*reason), url, {});
    };
    judge(state.racinesite);
    UrlStore::RowCursor cursor(store);
    StoredUrl row;
    for (;;) {
        if (beforeRow)
            beforeRow();
        if (!cursor.next(row))
            break;
        judge(row.url);
    }
}

} // namespace quillon::cli
