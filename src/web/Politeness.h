#pragma once

// How gently the pool treats a site: a cap on the request rate (a token bucket of one token, shared by
// every connection), retries of the answers an overloaded server gives, after its Retry-After or a
// doubling back-off, with the rate halved at each of them and brought back slowly, and a window of the
// last requests that says when the site fails too often to go on.

#include <chrono>
#include <cstddef>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace quillon {

inline constexpr int kMaxRetries = 10;
// The slowest the site's rate goes when it keeps refusing: one request in 5 s.
inline constexpr double kMinRate = 0.2;
inline constexpr std::chrono::seconds kMaxRetryAfter { 120 };
inline constexpr std::chrono::seconds kMaxBackoff { 60 };
// The safeguard's window: more than half of it failed pauses the scan.
inline constexpr std::size_t kFailureWindow = 50;

// The time the pacing and the retries read: steady time, or a test's faster one, so that a test does
// not wait minutes for a back-off.
class PaceClock {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~PaceClock() = default;
    virtual Clock::time_point now() const { return Clock::now(); }
    // The real time the pool sleeps for `span` of this clock's time.
    virtual Clock::duration realWait(Clock::duration span) const { return span; }
};

// A clock `factor` times faster than steady time.
class FastPaceClock : public PaceClock {
public:
    explicit FastPaceClock(double factor);
    Clock::time_point now() const override;
    Clock::duration realWait(Clock::duration span) const override;

private:
    double m_factor;
    Clock::time_point m_start;
};

struct Politeness {
    // Requests a second to the site; 0: no cap.
    double maxRate = 0;
    // Tries after the first of a request refused as by an overloaded server (0 to kMaxRetries).
    int retries = 0;
    // Null: steady time.
    std::shared_ptr<const PaceClock> clock;
    // A number from -1 to 1 for each back-off's jitter; null: a random one.
    std::function<double()> jitter;
};

// The wait a Retry-After value asks for (delay-seconds or an HTTP date, compared with `now`), at most
// kMaxRetryAfter; nullopt when the value is neither.
std::optional<std::chrono::seconds> retryAfterDelay(std::string_view value, std::time_t now);

// The back-off before retry `retry` (1 for the first): 1 s doubled at each retry, times 1 + 0.2 x
// `jitter` (-1 to 1), at most kMaxBackoff.
std::chrono::milliseconds backoffDelay(int retry, double jitter);

// The request rate: the user's cap, the site's Crawl-delay, and the rate lowered by refusals; the
// slowest wins.
class RatePacer {
public:
    using Clock = PaceClock::Clock;

    // `rate` requests a second, 0 for none.
    void setCap(double rate) { m_cap = rate; }
    // Seconds between two requests, 0 for none.
    void setCrawlDelay(double seconds) { m_crawlDelay = seconds; }
    // Forgets the refusals and the Crawl-delay (a new scan); the cap stays.
    void reset();

    // The requests a second allowed now; 0 when nothing limits them.
    double rate() const;
    // When the next request may start: `now` or later.
    Clock::time_point nextStart(Clock::time_point now) const;
    // A request starts at `now`: it takes the token.
    void started(Clock::time_point now);
    // The site answered as an overloaded one: the rate halves, not below kMinRate.
    void refused(Clock::time_point now);
    // A request succeeded: after a refusal, the rate comes back by 10 % a minute at most.
    void succeeded(Clock::time_point now);

private:
    double m_cap = 0;
    double m_crawlDelay = 0;
    // The rate refusals lowered to, and the rate it comes back to; 0 when none lowered it.
    double m_lowered = 0;
    double m_ceiling = 0;
    Clock::time_point m_lastChange {};
    Clock::time_point m_next {};
    // The last starts, to tell the rate of a scan without a cap when a refusal halves it.
    std::deque<Clock::time_point> m_starts;
};

// The outcomes of the last kFailureWindow requests, tries included.
class FailureWindow {
public:
    void add(bool failed);
    void clear();
    int failures() const { return m_failures; }
    // More than half of the window failed.
    bool tripped() const { return static_cast<std::size_t>(m_failures) * 2 > kFailureWindow; }

private:
    std::deque<bool> m_outcomes;
    int m_failures = 0;
};

} // namespace quillon
