#pragma once

// The simple sitemap's addresses read back from the store after a scan that kept them there.

#include "crawl/ScanState.h"
#include "sitemap/SitemapFiles.h"
#include "store/UrlStore.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon::cli {

// The addresses of a scan run with addressesInStore, in the order listeurls would have had at its
// end: what listeurls kept of the site prefix, and every row of the store, sorted with ASCII letters
// compared without case (the prefix before its equals, a page's case variants in their page order),
// the left-out ones taken away. Reads one group of case variants at a time, never the whole list.
class StoredAddressList : public SitemapUrlSource {
public:
    StoredAddressList(UrlStore& store, const ScanState& state);

    void restart() override;
    bool next(std::string_view& url) override;

    // How many addresses the list gives.
    long long count();

private:
    // The next addresses into m_group; false after the last.
    bool fillGroup();

    UrlStore& m_store;
    UrlStore::RowCursor m_cursor;
    const ScanState& m_state;
    std::vector<std::string> m_group;
    std::size_t m_nextInGroup = 0;
    // A row read past the group before it.
    std::optional<StoredUrl> m_ahead;
    bool m_prefixGiven = false;
};

} // namespace quillon::cli
