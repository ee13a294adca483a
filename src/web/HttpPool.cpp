#include "web/HttpPool.h"

#include "web/ContentType.h"
#include "web/Harvest.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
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
    void harvest(HttpPool::Result& result, bool readFacts)
    {
        try {
            result.links = harvestLinks(result.response.body);
            result.meta = readMetaRobots(result.response.body);
            if (readFacts && isHtmlContentType(result.response.contentType))
                result.facts = readPageFacts(result.response.body);
        } catch (...) {
            // Out of memory while harvesting: the page counts as failed, with no status, as a
            // blocking fetch would report it.
            result.links.clear();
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

} // namespace

HttpPool::HttpPool(int connections)
    : m_budget(std::max(connections, 1))
    , m_connections(m_budget)
{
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
    if (m_running.contains(queued.ticket) && !m_stopping)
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
            while (
                active.size() + starting.size() < static_cast<std::size_t>(m_connections.load()) && !m_queue.empty()) {
                m_running.insert(m_queue.front().ticket);
                starting.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
        }

        for (Queued& queued : starting) {
            const Request& request = queued.request;
            auto transfer = std::make_unique<HttpTransfer>(
                request.url, request.method == Method::Head, request.credentials.get());
            CURL* handle = transfer->handle();
            if (handle == nullptr) {
                publish(queued.ticket, { transfer->finish(CURLE_FAILED_INIT), {}, {}, {} });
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
            Result result { transfer->finish(code), {}, {}, {} };
            transfer.reset();
            if (connects == 0 && failedOnReuse(code) && !queued.fresh) {
                queued.fresh = true;
                retry(std::move(queued));
                continue;
            }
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
            if (queued.request.method == Method::Get && !queued.request.keepBody && result.response.ok)
                harvest(result, queued.request.readFacts);
            publish(queued.ticket, std::move(result));
        }

        // An ended request frees a connection for the next queued one: start it before waiting.
        if (!ended)
            curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }

    for (auto it = active.begin(); it != active.end();)
        it = remove(it);
}

} // namespace quillon
