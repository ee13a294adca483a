#pragma once

// Requests run concurrently over libcurl's multi interface, in a thread of the pool's own: at most
// N at once, over at most N connections kept alive and reused, with one DNS cache. Each request is
// set up afresh on an HttpTransfer (no cookie or header carries over; credentials go only to their
// site, and abortTransfers() ends these transfers too). A result waits in the pool until it is taken
// or dropped; a page's body is harvested as it ends and only its links and its robots directives
// are kept.
//
// A server may serve fewer connections than the pool opens: a request that fails as an overloaded
// server fails (refused, reset, timed out, 503, 429) while more than one connection was allowed halves
// the count (down to 1) and goes again at the lowered count, once per count. A request that failed on a
// kept-alive connection the server had silently dropped goes again once on a new connection.

#include "base/LinkList.h"
#include "web/HttpClient.h"
#include "web/MetaRobots.h"
#include "web/PageFacts.h"
#include "web/SiteCredentials.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quillon {

class HttpPool {
public:
    enum class Method { Get, Head };
    using Ticket = std::uint64_t;
    using Clock = std::chrono::steady_clock;

    struct Result {
        // The response; a page's body is already harvested into `links` and dropped.
        HttpResponse response;
        // A successful GET's links, as harvestLinks gives them, and its <meta name="robots"> directives.
        LinkList links;
        MetaRobots meta;
        // An HTML page's own facts, when its request asked for them.
        PageFacts facts;
    };

    struct Stats {
        long long requests = 0; // started
        long long connections = 0; // opened to carry them
    };

    // `connections`: the budget, at least 1. The thread starts with the first request.
    explicit HttpPool(int connections);
    // close().
    ~HttpPool();
    HttpPool(const HttpPool&) = delete;
    HttpPool& operator=(const HttpPool&) = delete;

    // The connections allowed now: the budget, or less once the server showed it serves fewer. It stays
    // lowered after close() for whoever reports the scan, and is back at the budget at the next request.
    int connections() const { return m_connections.load(); }
    int budget() const { return m_budget; }

    struct Request {
        std::string url;
        Method method;
        // Sent with the request when it is for their site; none when null.
        std::shared_ptr<const SiteCredentials> credentials = nullptr;
        // A GET whose body is kept whole (robots.txt) rather than harvested as a page's.
        bool keepBody = false;
        // A page's GET whose facts (its date, canonical, refresh) are read before its body is dropped.
        bool readFacts = false;
    };

    // Queues requests, in their order, behind the queued ones or, with `first`, ahead of them; each
    // starts as soon as fewer than N run. One ticket per request, in the same order.
    std::vector<Ticket> submit(const std::vector<Request>& requests, bool first = false);
    Ticket submit(Request request, bool first = false);
    // The ticket's result once its request has ended, waiting until `deadline` at most; nullopt
    // when it has not ended by then.
    std::optional<Result> take(Ticket ticket, Clock::time_point deadline);
    // Forgets a request: a queued one never starts, a running one is aborted, an ended one dropped.
    void drop(Ticket ticket);
    // Forgets every request as drop() does and closes the connections; the next request opens new
    // ones (and starts the thread again).
    void close();

    Stats stats() const;

private:
    struct Queued {
        Ticket ticket;
        Request request;
        // The connection count of the try that failed, 0 before any; and whether it goes on a new connection.
        int triedAt = 0;
        bool fresh = false;
    };

    // The thread: drives the transfers on the multi handle until close().
    void work(void* multi);
    // Hands an ended request's result to whoever still wants it.
    void publish(Ticket ticket, Result result);
    // Queues a failed request again, ahead of the others, unless it was dropped meanwhile.
    void retry(Queued queued);
    // Lowers the connection count to `count`, for the requests that start from now on.
    void lower(void* multi, int count);
    // Creates the multi handle if there is none; false when libcurl cannot.
    bool openLocked();
    void wakeLocked();

    const int m_budget;
    std::atomic<int> m_connections;
    // Created before the thread starts and cleaned up after it has ended; only the thread drives
    // transfers on it, the others only wake it, under the lock.
    void* m_multi = nullptr;

    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    std::deque<Queued> m_queue;
    // Started and not yet ended nor dropped.
    std::unordered_set<Ticket> m_running;
    // Dropped while running: the thread aborts them.
    std::unordered_set<Ticket> m_aborting;
    std::unordered_map<Ticket, Result> m_done;
    Ticket m_nextTicket = 1;
    bool m_stopping = false;
    std::thread m_thread;

    std::atomic<long long> m_requests { 0 };
    std::atomic<long long> m_opened { 0 };
};

} // namespace quillon
