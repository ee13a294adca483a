#pragma once

// The HTTP fetcher of a program that scans more than once with choices that change between scans
// (the window): a PrefetchingFetcher made anew with each scan's connections and politeness, which
// keeps what the crawl and the project told the one before.

#include "crawl/Fetcher.h"
#include "crawl/PrefetchingFetcher.h"
#include "web/Politeness.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class ChosenFetcher : public Fetcher {
public:
    ChosenFetcher();

    // The requests of the next scan go over `connections` with `politeness`. Between scans only.
    void choose(int connections, Politeness politeness);
    // The time the politeness reads when it names none (tests run back-offs faster); null: steady time.
    void setClock(std::shared_ptr<const PaceClock> clock) { m_clock = std::move(clock); }
    // The fetcher in use.
    const PrefetchingFetcher& current() const { return *m_fetcher; }

    int lookahead() const override { return m_fetcher->lookahead(); }
    void expect(const std::vector<std::string>& urls) override { m_fetcher->expect(urls); }
    std::optional<FetchedPage> fetch(const std::string& url, bool probeDate, const Waiting& waiting) override
    {
        return m_fetcher->fetch(url, probeDate, waiting);
    }
    void readFacts(bool on) override;
    void reset() override { m_fetcher->reset(); }
    void useCredentials(std::optional<SiteCredentials> credentials) override;
    void keepLinkTexts(bool keep) override;
    std::vector<std::string> failuresLeftBehind() override { return m_fetcher->failuresLeftBehind(); }
    std::optional<RobotsRules> fetchRobots(const std::string& url, const Waiting& waiting) override
    {
        return m_fetcher->fetchRobots(url, waiting);
    }
    std::string robotsFailure() const override { return m_fetcher->robotsFailure(); }
    void usePageMemory(PageMemory* memory) override;
    int failing() const override { return m_fetcher->failing(); }
    void resumeAfterFailures() override { m_fetcher->resumeAfterFailures(); }

private:
    std::unique_ptr<PrefetchingFetcher> m_fetcher;
    std::shared_ptr<const PaceClock> m_clock;
    // What the crawl and the project set, given again to a fetcher made anew.
    bool m_readFacts = false;
    bool m_linkTexts = false;
    std::optional<SiteCredentials> m_credentials;
    PageMemory* m_memory = nullptr;
};

} // namespace quillon
