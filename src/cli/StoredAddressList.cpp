/*
 * Lists a scan's addresses: the store's rows in case-insensitive URL order, plus the scan's prefix
 * from listeurls, skipping those left out. next hands out one group at a time. fillGroup gathers
 * the rows that are equal but for case, replaces them by the scan's recorded case variants when
 * there are several, and keeps one row read ahead in m_ahead. restart resets the cursor and every
 * piece of read state.
 */
#include "StoredAddressList.h"

#include "base/AsciiCase.h"

#include <utility>

namespace quillon::cli {

StoredAddressList::StoredAddressList(UrlStore& store, const ScanState& state)
    : m_store(store)
    , m_cursor(store, UrlStore::RowCursor::Order::UrlNoCase)
    , m_state(state)
{
}

void StoredAddressList::restart()
{
    m_cursor.restart();
    m_group.clear();
    m_nextInGroup = 0;
    m_ahead.reset();
    m_prefixGiven = false;
}

bool StoredAddressList::next(std::string_view& url)
{
    // A group whose URLs were all left out is empty, so the loop fills again until a URL comes or
    // the rows end.
    while (m_nextInGroup == m_group.size()) {
        if (!fillGroup())
            return false;
    }
    url = m_group[m_nextInGroup++];
    return true;
}

bool StoredAddressList::fillGroup()
{
    m_group.clear();
    m_nextInGroup = 0;
    // The prefix stays in listeurls unless the scan left it out; it was listed first, so it sorts
    // before the rows equal to it.
    const bool prefixDue = !m_prefixGiven && !m_state.listeurls.empty();
    StoredUrl row;
    if (m_ahead) {
        row = std::move(*m_ahead);
        m_ahead.reset();
    } else if (!m_cursor.next(row)) {
        if (!prefixDue)
            return false;
        m_group.emplace_back(m_state.listeurls.front());
        m_prefixGiven = true;
        return true;
    }
    // Example: with the prefix "a/b" and the next row "A/B", the two compare equal, so the prefix
    // is given alone and the row is kept for the next call.
    if (prefixDue && compareNoCase(row.url, m_state.listeurls.front()) >= 0) {
        m_group.emplace_back(m_state.listeurls.front());
        m_prefixGiven = true;
        m_ahead = std::move(row);
        return true;
    }

    std::vector<std::string> variants { std::move(row.url) };
    StoredUrl more;
    while (m_cursor.next(more)) {
        if (compareNoCase(more.url, variants.front()) != 0) {
            m_ahead = std::move(more);
            break;
        }
        variants.push_back(std::move(more.url));
    }
    // A lone spelling is kept as stored; the recorded variants replace the group only when the
    // store holds several.
    if (variants.size() > 1) {
        const auto recorded = m_state.caseVariants.find(asciiLower(variants.front()));
        if (recorded != m_state.caseVariants.end())
            variants = recorded->second;
    }
    for (std::string& url : variants) {
        if (!m_state.leftOut.contains(url))
            m_group.push_back(std::move(url));
    }
    return true;
}

long long StoredAddressList::count()
{
    // Every URL left out is a row's, but for the prefix, which listeurls no longer holds then.
    long long leftOutRows = 0;
    for (const std::string& url : m_state.leftOut)
        leftOutRows += url != m_state.racinesite ? 1 : 0;
    // Example: 1 address in listeurls, 10 rows, and leftOut holding two rows' URLs gives 1 + 10 -
    // 2 = 9.
    return static_cast<long long>(m_state.listeurls.size()) + m_store.countAll() - leftOutRows;
}

} // namespace quillon::cli
