#pragma once

// Whole documents of the sitemap writer's entries, whatever their size, for tests that compare bytes.

#include "sitemap/SitemapDocument.h"

#include <string>
#include <vector>

namespace quillon::test {

inline std::string wholeDocument(const SitemapEntries& entries)
{
    return urlsetDocument(entries.blocks, 0, entries.blocks.size());
}

inline std::string documentSimple(const LinkList& urls)
{
    return wholeDocument(simpleEntries(urls));
}

inline std::string documentEvolue(const std::vector<AdvancedRow>& rows)
{
    return wholeDocument(evolueEntries(rows));
}

} // namespace quillon::test
