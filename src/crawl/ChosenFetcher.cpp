/*
 * Holds one PrefetchingFetcher and makes it anew at each choose, with that scan's connections and
 * politeness. Each setting the crawl gives through this wrapper is kept in a field and given again
 * to the new fetcher, so a change of connections between scans loses none of them.
 */
#include "crawl/ChosenFetcher.h"

#include <utility>

namespace quillon {

ChosenFetcher::ChosenFetcher()
    : m_fetcher(std::make_unique<PrefetchingFetcher>())
{
}

void ChosenFetcher::choose(int connections, Politeness politeness)
{
    // A politeness that names no clock takes the one setClock gave, which may itself be null.
    if (!politeness.clock)
        politeness.clock = m_clock;
    // The old fetcher is destroyed before the new one is made, so the two never exist at once.
    m_fetcher.reset();
    m_fetcher = std::make_unique<PrefetchingFetcher>(connections, std::move(politeness));
    m_fetcher->readFacts(m_readFacts);
    m_fetcher->keepLinkTexts(m_linkTexts);
    m_fetcher->useCredentials(m_credentials);
    m_fetcher->usePageMemory(m_memory);
}

void ChosenFetcher::readFacts(bool on)
{
    m_readFacts = on;
    m_fetcher->readFacts(on);
}

void ChosenFetcher::useCredentials(std::optional<SiteCredentials> credentials)
{
    // A copy is kept for the next choose; the current fetcher gets the argument itself.
    m_credentials = credentials;
    m_fetcher->useCredentials(std::move(credentials));
}

void ChosenFetcher::keepLinkTexts(bool keep)
{
    m_linkTexts = keep;
    m_fetcher->keepLinkTexts(keep);
}

void ChosenFetcher::usePageMemory(PageMemory* memory)
{
    m_memory = memory;
    m_fetcher->usePageMemory(memory);
}

} // namespace quillon
