#pragma once

// Helpers shared by the tests that talk to a loopback server.

#include "web/HttpPool.h"
#include "web/PageFetch.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace quillon::test {

// A failure log that keeps its lines; `on` is what recording() answers.
class RecordingLog : public FailureLog {
public:
    explicit RecordingLog(bool on = true)
        : on(on)
    {
    }
    bool recording() override { return on; }
    void record(std::string line) override { lines.push_back(std::move(line)); }

    bool on;
    std::vector<std::string> lines;
};

// Fixes "now" and the local zone for the life of a test; the zone is the one the suite runs in.
class FixedClock {
public:
    explicit FixedClock(std::time_t now)
    {
        ::setenv("TZ", "Europe/Paris", 1);
        ::tzset();
        setCurrentTimeForTesting([now] { return now; });
    }
    ~FixedClock() { setCurrentTimeForTesting(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// One request as the pool runs it, waited for; a GET keeps its body whole, as robots.txt's does.
inline HttpResponse poolRequest(const std::string& url, HttpPool::Method method = HttpPool::Method::Get)
{
    HttpPool pool(1);
    const HttpPool::Ticket ticket = pool.submit({ url, method, nullptr, true });
    for (;;) {
        if (std::optional<HttpPool::Result> result
            = pool.take(ticket, HttpPool::Clock::now() + std::chrono::seconds(1)))
            return std::move(result->response);
    }
}

} // namespace quillon::test
