#pragma once

// The HTTP requests over libcurl: one GET or HEAD on a handle of its own, which HttpPool drives over
// kept-alive connections. Every request is configured afresh: nothing (cookie, header) carries over
// from one to the next.

#include "web/SiteCredentials.h"

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// Why a request failed, as a user can act on it.
enum class FailureCause {
    None, // it did not fail
    Status, // the server answered a status outside 2xx
    CertificateNotTrusted,
    ConnectionRefused,
    NameNotResolved,
    TimedOut,
    ConnectionReset, // closed or reset under the request, or an answer cut short
    TlsFailed,
    TooManyRedirects,
    TooLarge, // a body over the size cap
    Other, // `error` says what
};

// One response of a followed redirection: its status and its Location header as sent.
struct RedirectHop {
    long status = 0;
    std::string location;
};

struct HttpResponse {
    // True when the request was carried out and the final response has a 2xx status
    // (and, for GET, the whole body arrived within the size cap).
    bool ok = false;
    // Status of the last response received; -1 when no status line came.
    long status = -1;
    // The body bytes (GET only).
    std::string body;
    // The final response's Last-Modified header as seconds since the epoch, if it had a readable one:
    // a date libcurl understands, from 1970 to 9999 (UTC).
    std::optional<std::int64_t> lastModified;
    // The final response's Date header as Last-Modified is read, if it had a readable one.
    std::optional<std::int64_t> date;
    // The values of the final response's Link and X-Robots-Tag headers, in their order.
    std::vector<std::string> linkHeaders;
    std::vector<std::string> robotsTags;
    // The final response's Content-Type header as sent, empty when it had none.
    std::string contentType;
    // The final response's Retry-After header as sent, empty when it had none.
    std::string retryAfter;
    // The URL of the final response: the URL asked when no redirection was followed (so, byte for
    // byte, as given), libcurl's effective URL after the redirections followed otherwise.
    std::string finalUrl;
    // What went wrong, for diagnostics only.
    std::string error;
    // The final response's ETag and Last-Modified headers as sent, for a later conditional request.
    std::string etag;
    std::string lastModifiedText;
    // A conditional request answered 304 Not Modified: not ok, and no failure either.
    bool notModified = false;
    FailureCause cause = FailureCause::None;
    // Every redirection answered on the way, in order (a GET's only): a 3xx with a Location.
    std::vector<RedirectHop> hops;
    // The body bytes received, the redirections' included.
    long long bytes = 0;
};

// Why `response` failed, in words of the language in force ("connection refused"...); empty when it
// did not fail.
std::string failureReason(const HttpResponse& response);

// An HTTP date ("Thu, 17 Dec 2026 10:04:00 GMT" and the older forms libcurl reads) as seconds since
// the epoch; nullopt when it is unreadable or not from 1970 to 9999 (UTC).
std::optional<std::int64_t> httpDate(const std::string& text);

// libcurl's global set-up, done once before any handle; false when it failed.
bool curlReady();

// The user agent sent with every request.
std::string userAgent();
// Replaces it (robots rules are still matched for the product token "quillon"); the empty text goes
// back to the default. Set before requests start.
void setUserAgent(std::string agent);

// Trusts the certificate authorities of the PEM file `pemFile` for https requests, besides the
// system's store; the empty text goes back to the system's store alone. Throws CoreError when the
// file cannot be read or holds no certificate. Set before requests start.
void setExtraCertificateAuthority(const std::string& pemFile);

// Makes every transfer in progress fail within about a second, and every later one at once, until
// allowTransfers(): how a stop asked by a signal reaches a request that waits on the network. Only
// sets a lock-free flag, so a signal handler may call it.
void abortTransfers() noexcept;
void allowTransfers() noexcept;
// Whether abortTransfers() was called since the last allowTransfers(): a failure seen now may be its doing.
bool abortingTransfers() noexcept;

// What a conditional request sends: If-None-Match with `etag`, If-Modified-Since with `lastModified`
// (each when not empty).
struct RequestValidators {
    std::string etag;
    std::string lastModified;
};

// What a POST sends: its body and the body's Content-Type.
struct HttpPostBody {
    std::string contentType;
    std::string body;
};

// One GET or HEAD (or POST) set up on its own easy handle: redirections, limits, user agent, certificates and
// abortTransfers() included. `credentials`, when given, go with the request only when `url` has their
// scheme, host and port; libcurl then keeps them from a redirection to any other host, port or
// scheme. They need only live through the constructor.
class HttpTransfer {
public:
    HttpTransfer(const std::string& url, bool head, const SiteCredentials* credentials = nullptr,
        const RequestValidators* validators = nullptr);
    // A POST of `post` to `url`, set up as the GET is but following no redirection: a redirected POST
    // would turn into a GET.
    HttpTransfer(const std::string& url, const HttpPostBody& post);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // The configured handle, to perform or to add to a multi handle; nullptr when the set-up failed.
    // A multi handle must let go of it before the transfer is destroyed.
    CURL* handle() const;
    // The response once libcurl has ended the transfer with `result` (or the failed set-up's).
    HttpResponse finish(CURLcode result);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace quillon
