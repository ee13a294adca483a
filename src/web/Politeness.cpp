/*
 * Implements the pacing pieces declared in the header: a scaled test clock, Retry-After parsing,
 * the doubling back-off and the failure window. RatePacer's rate() takes the slowest of the cap,
 * the Crawl-delay and the refusal-lowered rate. started() moves the next allowed start on by one
 * interval of that rate. refused() halves it and remembers the rate to return to, and succeeded()
 * raises it again until it reaches that rate and the lowering is dropped.
 */
#include "web/Politeness.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace quillon {

namespace {

    using Seconds = std::chrono::duration<double>;

    // The starts kept to tell the rate of a scan without a cap.
    constexpr std::size_t kRateSample = 20;
    // A rate without cap or sample: what the first refusal halves.
    constexpr double kUnknownRate = 10.0;
    // After a refusal, each success at least a minute after the last change multiplies the lowered
    // rate by 1.1.
    constexpr auto kRecoveryStep = std::chrono::minutes(1);
    constexpr double kRecoveryFactor = 1.1;

    // Only called with a positive rate: 4 requests a second gives 250 ms.
    PaceClock::Clock::duration interval(double rate)
    {
        return std::chrono::duration_cast<PaceClock::Clock::duration>(Seconds(1.0 / rate));
    }

} // namespace

FastPaceClock::FastPaceClock(double factor)
    : m_factor(factor)
    , m_start(Clock::now())
{
}

PaceClock::Clock::time_point FastPaceClock::now() const
{
    // Elapsed steady time is scaled from construction: with factor 10, 3 s of real time reads as
    // 30 s.
    const auto real = Clock::now() - m_start;
    return m_start + std::chrono::duration_cast<Clock::duration>(real * m_factor);
}

PaceClock::Clock::duration FastPaceClock::realWait(Clock::duration span) const
{
    // The inverse scaling: a 30 s span of this clock sleeps 3 s of real time at factor 10.
    return std::chrono::duration_cast<Clock::duration>(span / m_factor);
}

std::optional<std::chrono::seconds> retryAfterDelay(std::string_view value, std::time_t now)
{
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    if (value.empty())
        return std::nullopt;
    if (value.find_first_not_of("0123456789") == std::string_view::npos) {
        // Any number of digits: a huge one is the cap, not an overflow.
        long long seconds = 0;
        for (const char c : value) {
            // The cap is checked after each digit, so "999999999999999999999" returns 120 s at its
            // third digit, long before any overflow.
            seconds = seconds * 10 + (c - '0');
            if (seconds > kMaxRetryAfter.count())
                return kMaxRetryAfter;
        }
        return std::chrono::seconds(seconds);
    }
    const std::string text(value);
    const std::time_t when = curl_getdate(text.c_str(), nullptr);
    if (when == -1)
        return std::nullopt;
    // A date already past asks for no wait.
    const long long seconds = std::clamp<long long>(static_cast<long long>(when) - now, 0, kMaxRetryAfter.count());
    return std::chrono::seconds(seconds);
}

std::chrono::milliseconds backoffDelay(int retry, double jitter)
{
    // Retry 1 gives no doubling (1000 ms), retry 4 gives 8000 ms, and retry 7 gives 64000 ms,
    // capped at 60000.
    const int doublings = std::clamp(retry, 1, 30) - 1;
    const double base = std::min(std::ldexp(1000.0, doublings), 1000.0 * static_cast<double>(kMaxBackoff.count()));
    const double spread = 1.0 + 0.2 * std::clamp(jitter, -1.0, 1.0);
    // Capped again after the jitter, so a 60 s base with positive jitter stays at 60 s; retry 3
    // with jitter 0.5 gives 4400 ms.
    const double ms = std::min(base * spread, 1000.0 * static_cast<double>(kMaxBackoff.count()));
    return std::chrono::milliseconds(static_cast<long long>(std::llround(ms)));
}

void RatePacer::reset()
{
    m_crawlDelay = 0;
    m_lowered = 0;
    m_ceiling = 0;
    m_next = {};
    m_starts.clear();
}

double RatePacer::rate() const
{
    // A zero cap means no cap, so any positive limit replaces it: cap 5 with a 2 s Crawl-delay
    // gives 0.5.
    double rate = m_cap;
    const auto slower = [&rate](double other) {
        if (other > 0 && (rate <= 0 || other < rate))
            rate = other;
    };
    if (m_crawlDelay > 0)
        slower(1.0 / m_crawlDelay);
    slower(m_lowered);
    return rate;
}

PaceClock::Clock::time_point RatePacer::nextStart(Clock::time_point now) const
{
    return rate() > 0 ? std::max(now, m_next) : now;
}

void RatePacer::started(Clock::time_point now)
{
    // Starts are sampled even without a rate, so refused() can estimate one.
    m_starts.push_back(now);
    if (m_starts.size() > kRateSample)
        m_starts.pop_front();
    const double r = rate();
    if (r <= 0)
        return;
    // At rate 2 the step is 500 ms: a start 30 ms late still schedules m_next + 500 ms, while a
    // start after a long pause schedules now + 450 ms.
    const auto step = interval(r);
    // One token: a start a little late keeps the schedule, so the rate does not drift below the cap,
    // but a pause earns no burst.
    m_next = std::max(m_next, now - step / 10) + step;
}

void RatePacer::refused(Clock::time_point now)
{
    double current = rate();
    if (current <= 0) {
        current = kUnknownRate;
        // Twenty starts spread over 9.5 s estimate 19 / 9.5 = 2 a second, which halves to 1.
        if (m_starts.size() >= 2 && m_starts.back() > m_starts.front()) {
            const double span = Seconds(m_starts.back() - m_starts.front()).count();
            current = static_cast<double>(m_starts.size() - 1) / span;
        }
    }
    // Only the first refusal sets the ceiling, so repeated refusals keep the rate from before them
    // as the target.
    if (m_ceiling <= 0)
        m_ceiling = current;
    m_lowered = std::max(kMinRate, current / 2);
    m_lastChange = now;
    // The next start waits for the slower rate.
    m_next = std::max(m_next, now + interval(m_lowered));
}

void RatePacer::succeeded(Clock::time_point now)
{
    if (m_lowered <= 0 || now - m_lastChange < kRecoveryStep)
        return;
    m_lowered *= kRecoveryFactor;
    m_lastChange = now;
    // Clearing both lets the cap and Crawl-delay govern again, and the next refusal sets a fresh
    // ceiling.
    if (m_lowered >= m_ceiling) {
        m_lowered = 0;
        m_ceiling = 0;
    }
}

void FailureWindow::add(bool failed)
{
    m_outcomes.push_back(failed);
    m_failures += failed ? 1 : 0;
    // The count is kept in step with the deque, dropping the oldest outcome once the window passes
    // 50 entries.
    if (m_outcomes.size() > kFailureWindow) {
        m_failures -= m_outcomes.front() ? 1 : 0;
        m_outcomes.pop_front();
    }
}

void FailureWindow::clear()
{
    m_outcomes.clear();
    m_failures = 0;
}

} // namespace quillon
