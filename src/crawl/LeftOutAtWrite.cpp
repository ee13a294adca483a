/*
 * Adds the reasons that only writing the documents gives: a URL too long for a sitemap, or one the
 * project's choices leave out as Rule. It judges the site root and then every stored row, reading
 * the rows through one cursor.
 */
#include "crawl/LeftOutAtWrite.h"

#include "crawl/Indexability.h"
#include "sitemap/SitemapDocument.h"

#include <map>
#include <optional>

namespace quillon {

void addLeftOutAtWrite(UrlStore& store, ScanState& state, ProjectChoices* choices, CrawlReport* report,
    const std::function<void()>& beforeRow)
{
    // Only this function gives the rule's reason.
    std::erase_if(state.leftOutReasons, [](const auto& entry) { return entry.second.reason == LeftOutReason::Rule; });
    if (report != nullptr)
        report->forgetLeftOut(leftOutWord(LeftOutReason::Rule));
    // One walk for the pass: a choice asked per address would prepare its own query each time.
    std::optional<ProjectChoices::Walk> walk;
    if (choices != nullptr)
        walk.emplace(*choices);
    const auto judge = [&](const std::string& url) {
        // A URL the scan left out, or one already given a reason, keeps what it has. TooLong is
        // tested before the choice, so an overlong URL is reported as TooLong, never as Rule.
        if (state.leftOut.contains(url) || state.leftOutReasons.contains(url))
            return;
        std::optional<LeftOutReason> reason;
        if (locTooLong(url))
            reason = LeftOutReason::TooLong;
        else if (walk && !walk->choiceOf(url).include)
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
        // beforeRow also runs before the final read that finds no row, so it runs once more than
        // there are rows.
        if (beforeRow)
            beforeRow();
        if (!cursor.next(row))
            break;
        judge(row.url);
    }
}

} // namespace quillon
