/*
 * Builds a scan session, whose store, state, fetcher and crawler are created and destroyed
 * together.
 */
#include "crawl/ScanSession.h"

#include <stdexcept>
#include <utility>

namespace quillon {

namespace {

    Fetcher& present(const std::unique_ptr<Fetcher>& fetcher)
    {
        if (!fetcher)
            throw std::invalid_argument("a scan session needs a fetcher");
        return *fetcher;
    }

} // namespace

// Members initialise in declaration order, so m_fetcher already holds the fetcher when present
// checks it; a null fetcher throws before the crawler is built.
ScanSession::ScanSession(const std::string& storeFile, std::unique_ptr<Fetcher> fetcher, ScanFrontEnd& frontEnd)
    : m_store(storeFile)
    , m_fetcher(std::move(fetcher))
    , m_crawler(m_store, m_state, frontEnd, present(m_fetcher))
{
}

} // namespace quillon
