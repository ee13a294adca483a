#include "web/HttpPool.h"

#include "web/ContentFingerprint.h"
#include "web/ContentType.h"
#include "web/Harvest.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <utility>

namespace quillon {

namespace {

    CURLM* multiOf(void* multi)
    {
        return static_cast<CURLM*>(multi);
    }

    HttpPool::Result failed(const std::string& url, std::string error)
    {
        HttpPool::Result result;
        result.response.finalUrl = url;
        result.response.error = std::move(error);
        return result;
    }

    // A GET keeps its links and directives, not its body: a page waiting to be taken costs its links only.
    void harvest(HttpPool::Result& result, bool readFacts, bool fingerprint, bool linkTexts)
    {
        try {
            if (fingerprint)
                result.fingerprint = contentFingerprint(result.response.body);
            result.links
                = linkTexts ? harvestLinks(result.response.body, result.texts) : harvestLinks(result.response.body);
            result.meta = readMetaRobots(result.response.body);
            if (readFacts && isHtmlContentType(result.response.contentType))
                result.facts = readPageFacts(result.response.body);
        } catch (...) {
            // Out of memory while harvesting: the page counts as failed, with no status, as a
            // blocking fetch would report it.
            result.links.clear();
            result.texts.clear();
            result.response.ok = false;
            result.response.status = -1;
            result.response.error = "cannot harvest the page";
        }
        std::string().swap(result.response.body);
    }

    // A connection reset or closed under the request.
    bool droppedConnection(CURLcode code)
    {
        return code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR;
    }

    // How a kept-alive connection that the server dropped without a word fails when it is reused: not
    // at all, an answer cut short, or garbage from a half-closed connection.
    bool failedOnReuse(CURLcode code)
    {
        return droppedConnection(code) || code == CURLE_PARTIAL_FILE || code == CURLE_WEIRD_SERVER_REPLY;
    }

    // How a server that serves fewer connections than it is sent turns the others away.
    bool overloaded(CURLcode code, long status)
    {
        switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            return true;
        case CURLE_OK:
            return status == 503 || status == 429;
        default:
            return droppedConnection(code);
        }
    }

    // How long the thread sleeps when nothing wakes it; a wake-up or network activity ends it sooner.
    constexpr int kIdlePollMs = 1000;

    // What a retry goes again for: an overloaded server's answer, a time-out or a reset.
    bool retryable(CURLcode code, long status)
    {
        if (code == CURLE_OK)
            return status == 503 || status == 429;
        return code == CURLE_OPERATION_TIMEDOUT || droppedConnection(code);
    }

    // A try the safeguard counts as the site failing: no answer, a server error, or too many requests.
    bool siteFailed(const HttpResponse& response)
    {
        return !response.ok && (response.status < 0 || response.status >= 500 || response.status == 429);
    }

    std::shared_ptr<const PaceClock> clockOf(const Politeness& politeness)
    {
        return politeness.clock ? politeness.clock : std::make_shared<const PaceClock>();
    }

} // namespace

HttpPool::HttpPool(int connections, Politeness politeness)
    : m_budget(std::max(connections, 1))
    , m_politeness(std::move(politeness))
    , m_clock(clockOf(m_politeness))
    , m_connections(m_budget)
{
    m_pacer.setCap(m_politeness.maxRate);
}

HttpPool::~HttpPool()
{
    close();
}

bool HttpPool::openLocked()
{
    if (m_multi != nullptr)
        return true;
    if (!curlReady())
        return false;
    CURLM* multi = curl_multi_init();
    if (multi == nullptr)
        return false;
    m_multi = multi;
    // A new scan starts at the whole budget again.
    lower(multi, m_budget);
    return true;
}

void HttpPool::lower(void* handle, int count)
{
    CURLM* multi = multiOf(handle);
    m_connections = count;
    // No more connections than requests allowed at once, and all of them kept for reuse.
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(count));
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(count));
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, static_cast<long>(count));
}

void HttpPool::close()
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_running.clear();
        m_aborting.clear();
        m_done.clear();
        m_delayed.clear();
        m_pacer.reset();
        m_failures.clear();
        m_wanted = 0;
        m_stopping = true;
        wakeLocked();
    }
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard lock(m_mutex);
    if (m_multi != nullptr)
        curl_multi_cleanup(multiOf(m_multi));
    m_multi = nullptr;
    m_stopping = false;
}

std::vector<HttpPool::Ticket> HttpPool::submit(const std::vector<Request>& requests, bool first)
{
    std::vector<Ticket> tickets;
    tickets.reserve(requests.size());
    const std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < requests.size(); ++i)
        tickets.push_back(m_nextTicket++);
    if (!openLocked()) {
        for (std::size_t i = 0; i < tickets.size(); ++i)
            m_done.emplace(tickets[i], failed(requests[i].url, "libcurl could not be initialised"));
        m_ended.notify_all();
        return tickets;
    }
    // All at once under the lock, so that the thread never starts a later one before an earlier one.
    std::vector<Queued> queued;
    for (std::size_t i = 0; i < requests.size(); ++i)
        queued.push_back({ tickets[i], requests[i] });
    m_queue.insert(first ? m_queue.begin() : m_queue.end(), std::make_move_iterator(queued.begin()),
        std::make_move_iterator(queued.end()));
    if (!m_thread.joinable())
        m_thread = std::thread([this, multi = multiOf(m_multi)] { work(multi); });
    wakeLocked();
    return tickets;
}

HttpPool::Ticket HttpPool::submit(Request request, bool first)
{
    return submit(std::vector<Request> { std::move(request) }, first).front();
}

std::optional<HttpPool::Result> HttpPool::take(Ticket ticket, Clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // While the safeguard holds the others, the request awaited still starts.
    if (m_wanted != ticket) {
        m_wanted = ticket;
        if (m_failures.tripped())
            wakeLocked();
    }
    if (!m_ended.wait_until(lock, deadline, [&] { return m_done.contains(ticket); }))
        return std::nullopt;
    const auto it = m_done.find(ticket);
    Result result = std::move(it->second);
    m_done.erase(it);
    return result;
}

void HttpPool::drop(Ticket ticket)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_queue, [&](const Queued& queued) { return queued.ticket == ticket; });
    std::erase_if(m_delayed, [&](const Queued& queued) { return queued.ticket == ticket; });
    if (m_running.erase(ticket) != 0) {
        m_aborting.insert(ticket);
        wakeLocked();
    }
    m_done.erase(ticket);
}

HttpPool::Stats HttpPool::stats() const
{
    return { m_requests.load(), m_opened.load() };
}

void HttpPool::setCrawlDelay(double seconds)
{
    const std::lock_guard lock(m_mutex);
    m_pacer.setCrawlDelay(seconds);
}

int HttpPool::failing() const
{
    const std::lock_guard lock(m_mutex);
    return m_failures.tripped() ? m_failures.failures() : 0;
}

void HttpPool::resumeAfterFailures()
{
    const std::lock_guard lock(m_mutex);
    m_failures.clear();
    wakeLocked();
}

std::optional<HttpPool::Clock::duration> HttpPool::weigh(
    const Queued& queued, const HttpResponse& response, bool refused)
{
    if (m_politeness.retries <= 0)
        return std::nullopt;
    const auto now = m_clock->now();
    const std::lock_guard lock(m_mutex);
    m_failures.add(siteFailed(response));
    if (!refused) {
        if (response.ok)
            m_pacer.succeeded(now);
        return std::nullopt;
    }
    m_pacer.refused(now);
    if (queued.tries > m_politeness.retries)
        return std::nullopt;
    if (const auto asked = retryAfterDelay(response.retryAfter, std::time(nullptr)))
        return *asked;
    double jitter = 0;
    if (m_politeness.jitter) {
        jitter = m_politeness.jitter();
    } else {
        thread_local std::mt19937 random { std::random_device {}() };
        jitter = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
    }
    return backoffDelay(queued.tries, jitter);
}

std::vector<HttpPool::Queued> HttpPool::startableLocked(std::size_t slots, Clock::duration& wait)
{
    std::vector<Queued> starting;
    const auto now = m_clock->now();
    wait = std::chrono::milliseconds(kIdlePollMs);
    if (!m_delayed.empty()) {
        // The retries whose wait is over go first, the earliest due first.
        std::stable_sort(
            m_delayed.begin(), m_delayed.end(), [](const Queued& a, const Queued& b) { return a.due < b.due; });
        auto due = m_delayed.begin();
        while (due != m_delayed.end() && due->due <= now)
            ++due;
        m_queue.insert(m_queue.begin(), std::make_move_iterator(m_delayed.begin()), std::make_move_iterator(due));
        m_delayed.erase(m_delayed.begin(), due);
        if (!m_delayed.empty())
            wait = std::min(wait, m_clock->realWait(m_delayed.front().due - now));
    }
    const bool held = m_failures.tripped();
    while (starting.size() < slots && !m_queue.empty()) {
        auto next = m_queue.begin();
        if (held) {
            next = std::find_if(
                m_queue.begin(), m_queue.end(), [&](const Queued& queued) { return queued.ticket == m_wanted; });
            if (next == m_queue.end())
                break;
        }
        if (const auto start = m_pacer.nextStart(now); start > now) {
            wait = std::min(wait, m_clock->realWait(start - now));
            break;
        }
        m_pacer.started(now);
        m_running.insert(next->ticket);
        starting.push_back(std::move(*next));
        m_queue.erase(next);
    }
    return starting;
}

void HttpPool::wakeLocked()
{
    // Under the lock, the handle cannot be cleaned up meanwhile.
    if (m_multi != nullptr)
        curl_multi_wakeup(multiOf(m_multi));
}

void HttpPool::publish(Ticket ticket, Result result)
{
    const std::lock_guard lock(m_mutex);
    // A request dropped while it ran is no longer wanted.
    if (m_running.erase(ticket) == 0)
        return;
    m_done.emplace(ticket, std::move(result));
    m_ended.notify_all();
}

void HttpPool::retry(Queued queued)
{
    const std::lock_guard lock(m_mutex);
    if (!m_running.contains(queued.ticket) || m_stopping)
        return;
    if (queued.due != Clock::time_point {})
        m_delayed.push_back(std::move(queued));
    else
        m_queue.push_front(std::move(queued));
}

void HttpPool::work(void* handle)
{
    // The thread's view of one running request: the connection count it started at, and whether
    // others ran beside it then.
    struct Active {
        Queued queued;
        int startedAt;
        bool crowded;
        std::unique_ptr<HttpTransfer> transfer;
    };
    CURLM* multi = multiOf(handle);
    std::unordered_map<CURL*, Active> active;
    const auto remove = [&](std::unordered_map<CURL*, Active>::iterator it) {
        curl_multi_remove_handle(multi, it->first);
        return active.erase(it);
    };

    for (;;) {
        std::vector<Queued> starting;
        Clock::duration wait {};
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            if (!m_aborting.empty()) {
                // Removing a running handle aborts its transfer and closes its connection.
                for (auto it = active.begin(); it != active.end();) {
                    if (m_aborting.contains(it->second.queued.ticket))
                        it = remove(it);
                    else
                        ++it;
                }
                m_aborting.clear();
            }
            const auto allowed = static_cast<std::size_t>(m_connections.load());
            starting = startableLocked(allowed > active.size() ? allowed - active.size() : 0, wait);
        }

        for (Queued& queued : starting) {
            const Request& request = queued.request;
            auto transfer = std::make_unique<HttpTransfer>(
                request.url, request.method == Method::Head, request.credentials.get(), request.validators.get());
            CURL* handle = transfer->handle();
            if (handle == nullptr) {
                publish(queued.ticket, { transfer->finish(CURLE_FAILED_INIT), {}, {}, {}, {}, 1, {} });
                continue;
            }
            // A retry after a dropped kept-alive connection must not get another one of the same kind.
            if (queued.fresh)
                curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
            if (curl_multi_add_handle(multi, handle) != CURLM_OK) {
                publish(queued.ticket, failed(request.url, "cannot start the request"));
                continue;
            }
            ++m_requests;
            const bool crowded = !active.empty();
            active.emplace(handle, Active { std::move(queued), m_connections.load(), crowded, std::move(transfer) });
        }

        int running = 0;
        curl_multi_perform(multi, &running);

        bool ended = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            ended = true;
            // The message does not outlive the removal of its handle.
            CURL* handle = message->easy_handle;
            const CURLcode code = message->data.result;
            const auto it = active.find(handle);
            if (it == active.end())
                continue;
            long connects = 0;
            if (curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &connects) == CURLE_OK)
                m_opened += connects;
            Queued queued = std::move(it->second.queued);
            const int startedAt = it->second.startedAt;
            const bool crowded = it->second.crowded;
            std::unique_ptr<HttpTransfer> transfer = std::move(it->second.transfer);
            remove(it);
            Result result { transfer->finish(code), {}, {}, {}, {}, 1, {} };
            transfer.reset();
            if (connects == 0 && failedOnReuse(code) && !queued.fresh) {
                queued.fresh = true;
                retry(std::move(queued));
                continue;
            }
            const std::optional<Clock::duration> again
                = weigh(queued, result.response, retryable(code, result.response.status));
            if (overloaded(code, result.response.status)) {
                // The first failure at a count lowers it, when it ran beside others: a lone request that
                // fails says nothing of how many connections the server serves. The others of the same
                // count go again at the lower one.
                if (startedAt > 1 && startedAt == m_connections.load() && (crowded || !active.empty()))
                    lower(multi, startedAt / 2);
                if (startedAt > m_connections.load()) {
                    retry(std::move(queued));
                    continue;
                }
            }
            if (again) {
                ++queued.tries;
                queued.due = m_clock->now() + *again;
                retry(std::move(queued));
                continue;
            }
            result.tries = queued.tries;
            if (queued.request.method == Method::Get && !queued.request.keepBody && result.response.ok)
                harvest(result, queued.request.readFacts, queued.request.fingerprint, queued.request.linkTexts);
            publish(queued.ticket, std::move(result));
        }

        // An ended request frees a connection for the next queued one: start it before waiting.
        if (!ended) {
            // Up to the next token or retry, rounded up so that the wait is never a busy loop.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
            curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp<long long>(ms, 1, kIdlePollMs)), nullptr);
        }
    }

    for (auto it = active.begin(); it != active.end();)
        it = remove(it);
}

} // namespace quillon
