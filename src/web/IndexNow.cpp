/*
 * Builds and sends IndexNow submissions. It checks the key, derives the key file's address and the
 * submitted host from the site root, and verifies that the key file is served directly, without a
 * redirect, with the key as its body. It also serializes the JSON body. postIndexNow sends that
 * body in a loop and retries 429 and 5xx answers after Retry-After or a jittered back-off. The
 * waits run on the pacing's clock and poll its stop callback at least every 50 ms. The stop
 * callback is asked before each wait and again after it, so a stop means no further request goes
 * out.
 */
#include "web/IndexNow.h"

#include "base/AsciiCase.h"
#include "base/UrlText.h"
#include "texts/IndexNowTexts.h"
#include "web/HttpClient.h"
#include "web/SiteScope.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <random>
#include <thread>

namespace quillon {

namespace {

    // A body's bytes may not be UTF-8 (a URL as harvested); JSON needs them to be, so such bytes are escaped
    // as a URL would carry them.
    std::string utf8Safe(const std::string& url)
    {
        // Only bytes from 0x80 up are percent-encoded, so an all-ASCII URL comes back untouched
        // and a '%' already in it is not escaped again; a Latin-1 é stored as the single byte 0xE9
        // becomes its percent-escape.
        bool plain = true;
        for (const char c : url)
            plain = plain && static_cast<unsigned char>(c) < 0x80;
        if (plain)
            return url;
        return percentEncoded(url, [](std::size_t, unsigned char byte) { return byte >= 0x80; });
    }

    HttpResponse perform(HttpTransfer& transfer)
    {
        CURL* handle = transfer.handle();
        // A transfer with no curl handle is finished as CURLE_FAILED_INIT, so the caller always
        // gets an HttpResponse and curl is never run on a null handle.
        return transfer.finish(handle != nullptr ? curl_easy_perform(handle) : CURLE_FAILED_INIT);
    }

    bool cancelled(const IndexNowPacing& pacing)
    {
        // A null stop callback means the work is never cancelled.
        return pacing.stop && pacing.stop();
    }

    // Sleeps `span` of the pacing's clock in short real steps, so that a stop ends it soon.
    void wait(PaceClock::Clock::duration span, const IndexNowPacing& pacing)
    {
        const PaceClock steady;
        // Without a pacing clock a default PaceClock is used; realWait turns the clock's span into
        // real time, which a test clock can shorten.
        const PaceClock& clock = pacing.clock ? *pacing.clock : steady;
        const auto end = PaceClock::Clock::now() + clock.realWait(span);
        while (!cancelled(pacing)) {
            const auto now = PaceClock::Clock::now();
            if (now >= end)
                return;
            // Each sleep lasts at most 50 ms, so a stop ends the wait within about that much; a 4
            // s wait is about 80 sleeps, each followed by a stop check.
            std::this_thread::sleep_for(std::min<PaceClock::Clock::duration>(end - now, std::chrono::milliseconds(50)));
        }
    }

    double randomJitter()
    {
        // Each thread gets its own engine, seeded once, so concurrent submitters neither share nor
        // lock it.
        thread_local std::mt19937 engine { std::random_device {}() };
        return std::uniform_real_distribution<double>(-1.0, 1.0)(engine);
    }

} // namespace

bool validIndexNowKey(std::string_view key)
{
    // The length is checked first, so all_of cannot accept an empty key.
    if (key.size() < 8 || key.size() > 128)
        return false;
    return std::all_of(key.begin(), key.end(),
        [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; });
}

std::string indexNowKeyLocation(std::string_view root, std::string_view key)
{
    const UriParts parts = splitUri(root);
    std::string folder = std::string(parts.scheme.value_or(std::string_view())) + "://"
        + std::string(parts.authority.value_or(std::string_view())) + SiteScope(root).folder();
    // A slash is added only when missing, so the key's name never runs into the last path segment.
    if (!folder.ends_with('/'))
        folder += '/';
    return folder + std::string(key) + ".txt";
}

std::string indexNowHost(std::string_view root)
{
    const std::string_view authority = hostAndPort(urlAuthority(root).value_or(std::string_view()));
    // "[::1]:8080", "host:8080", "host".
    const std::size_t bracket = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
    const std::size_t colon = authority.find(':', bracket == std::string_view::npos ? 0 : bracket);
    std::string host(authority.substr(0, colon));
    for (char& c : host)
        c = asciiLowerChar(c);
    return host;
}

bool keyFileHolds(std::string_view body, std::string_view key)
{
    // The key must start the body, and only spaces, tabs, CR and LF may follow: 'abcd1234\n'
    // holds, while 'abcd12345' and ' abcd1234' do not.
    if (!body.starts_with(key))
        return false;
    const std::string_view rest = body.substr(key.size());
    return rest.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string indexNowBody(const std::string& host, const std::string& key, const std::string& keyLocation,
    const std::vector<std::string>& urls)
{
    // ordered_json writes the members in insertion order: host, key, keyLocation, urlList.
    nlohmann::ordered_json body;
    body["host"] = host;
    body["key"] = key;
    body["keyLocation"] = utf8Safe(keyLocation);
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& url : urls)
        list.push_back(utf8Safe(url));
    body["urlList"] = std::move(list);
    // dump() throws on invalid UTF-8 by default, which is why keyLocation and each URL pass
    // through utf8Safe first.
    return body.dump();
}

KeyFileCheck checkKeyFile(const std::string& location, const std::string& key, bool https)
{
    KeyFileCheck check;
    // Only http, or https when allowed, is fetched. Any other address is left Unread, with a
    // reason produced by failureReason from a refused response so it is worded like other
    // failures.
    if (!location.starts_with("http://") && !(https && location.starts_with("https://"))) {
        HttpResponse refused;
        refused.error = "not an http address";
        refused.cause = FailureCause::Other;
        check.reason = failureReason(refused);
        return check;
    }
    HttpTransfer transfer(location, false);
    const HttpResponse response = perform(transfer);
    if (!response.hops.empty()) {
        // A search engine asks for the file at its address: one that redirects is not there.
        check.reason = raisonCleRedirigee(response.hops.front().location);
        return check;
    }
    if (!response.ok) {
        check.reason = failureReason(response);
        // When failureReason has no words for the response, the raw error text is used, so the
        // reason is never left empty.
        if (check.reason.empty())
            check.reason = response.error;
        return check;
    }
    // This is reached only after a direct, successful fetch, so the verdict is Holds or Wrong,
    // never Unread.
    check.verdict = keyFileHolds(response.body, key) ? KeyFileCheck::Verdict::Holds : KeyFileCheck::Verdict::Wrong;
    return check;
}

IndexNowAnswer postIndexNow(const std::string& endpoint, const std::string& body, const IndexNowPacing& pacing)
{
    const HttpPostBody post { "application/json; charset=utf-8", body };
    IndexNowAnswer answer;
    // retry counts the waits already done and tries counts requests; with kIndexNowRetries at 3,
    // at most 4 requests are sent.
    for (int retry = 0;; ++retry) {
        HttpTransfer transfer(endpoint, post);
        const HttpResponse response = perform(transfer);
        ++answer.tries;
        answer.status = response.status;
        answer.accepted = response.status == 200 || response.status == 202;
        if (answer.accepted) {
            answer.reason.clear();
            return answer;
        }
        // Any HTTP status, or a Status cause, is worded by raisonRefusIndexNow from the code; a
        // transport failure with no status goes through failureReason.
        answer.reason = response.cause == FailureCause::Status || response.status > 0
            ? raisonRefusIndexNow(response.status)
            : failureReason(response);
        if (answer.reason.empty())
            answer.reason = response.error;
        const bool overloaded = response.status == 429 || (response.status >= 500 && response.status <= 599);
        // The loop ends on an answer that is not an overload, after the last allowed retry, or on
        // a stop, and returns the last answer's status and reason.
        if (!overloaded || retry >= kIndexNowRetries || cancelled(pacing))
            return answer;
        std::optional<std::chrono::seconds> asked;
        // Retry-After is read against the current time; when it is absent or retryAfterDelay
        // yields nothing, backoffDelay gets the 1-based retry number (1 for the first retry) and a
        // jitter from -1 to 1.
        if (!response.retryAfter.empty())
            asked = retryAfterDelay(response.retryAfter, std::time(nullptr));
        const PaceClock::Clock::duration delay = asked
            ? PaceClock::Clock::duration(*asked)
            : PaceClock::Clock::duration(backoffDelay(retry + 1, pacing.jitter ? pacing.jitter() : randomJitter()));
        wait(delay, pacing);
        // The stop is checked again after the wait, so a stop that arrives during it sends nothing
        // more.
        if (cancelled(pacing))
            return answer;
    }
}

} // namespace quillon
