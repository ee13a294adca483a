#include "web/HttpClient.h"

#include "base/AsciiCase.h"
#include "base/CoreError.h"
#include "base/Settings.h"
#include "base/UrlText.h"
#include "texts/Textes.h"
#include "web/WebLimits.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <sys/stat.h>

namespace quillon {

namespace {

    struct EasyDeleter {
        void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
    };
    using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

    struct SlistDeleter {
        void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
    };
    using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

    std::mutex authorityMutex;
    // The system's bundle followed by the user's authorities, or null for libcurl's own settings.
    std::shared_ptr<const std::string> extraAuthorities;

    std::shared_ptr<const std::string> currentAuthorities()
    {
        const std::lock_guard lock(authorityMutex);
        return extraAuthorities;
    }

    bool readWholeFile(const std::string& path, std::string& bytes)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream buffer;
        buffer << in.rdbuf();
        bytes = std::move(buffer).str();
        return !in.bad();
    }

    // The largest certificate bundle read: the system's own are a few hundred kilobytes.
    constexpr off_t kMaxAuthorityBytes = 10 * 1000 * 1000;

    // Base64 as PEM writes it, white space ignored; nullopt when it is not.
    std::optional<std::string> decodeBase64(std::string_view text)
    {
        std::string bytes;
        unsigned int bits = 0;
        int count = 0;
        int padding = 0;
        for (const char c : text) {
            int value = -1;
            if (c >= 'A' && c <= 'Z')
                value = c - 'A';
            else if (c >= 'a' && c <= 'z')
                value = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                value = c - '0' + 52;
            else if (c == '+')
                value = 62;
            else if (c == '/')
                value = 63;
            else if (c == '=') {
                ++padding;
                ++count;
                continue;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            if (value < 0 || padding > 0)
                return std::nullopt;
            bits = (bits << 6) | static_cast<unsigned int>(value);
            if (++count % 4 == 0) {
                bytes += static_cast<char>((bits >> 16) & 0xFF);
                bytes += static_cast<char>((bits >> 8) & 0xFF);
                bytes += static_cast<char>(bits & 0xFF);
                bits = 0;
            }
        }
        if (count % 4 != 0 || padding > 2)
            return std::nullopt;
        if (padding > 0) {
            // The last group's bits, shifted as if the pads were zeros.
            bits <<= 6 * padding;
            bytes += static_cast<char>((bits >> 16) & 0xFF);
            if (padding == 1)
                bytes += static_cast<char>((bits >> 8) & 0xFF);
        }
        return bytes;
    }

    // Whether `der` is one whole DER element of the SEQUENCE type, as every PEM block's content is.
    bool wholeDerSequence(std::string_view der)
    {
        if (der.size() < 2 || static_cast<unsigned char>(der[0]) != 0x30)
            return false;
        const auto first = static_cast<unsigned char>(der[1]);
        std::size_t header = 2;
        std::size_t length = first;
        if (first & 0x80) {
            const std::size_t octets = first & 0x7F;
            if (octets == 0 || octets > 4 || der.size() < 2 + octets)
                return false;
            length = 0;
            for (std::size_t i = 0; i < octets; ++i)
                length = (length << 8) | static_cast<unsigned char>(der[2 + i]);
            header += octets;
        }
        return der.size() == header + length;
    }

    // Every "-----BEGIN X-----" block has its "-----END X-----", and base64 of one DER element between.
    // Text outside the blocks (comments) is allowed, as in the system's bundles.
    bool pemBlocksParse(std::string_view pem)
    {
        constexpr std::string_view kBegin = "-----BEGIN ";
        constexpr std::string_view kDashes = "-----";
        std::size_t at = 0;
        while ((at = pem.find(kBegin, at)) != std::string_view::npos) {
            const std::size_t labelStart = at + kBegin.size();
            const std::size_t labelEnd = pem.find(kDashes, labelStart);
            const std::size_t lineEnd = pem.find('\n', labelStart);
            if (labelEnd == std::string_view::npos || (lineEnd != std::string_view::npos && lineEnd < labelEnd))
                return false;
            const std::string end = "-----END " + std::string(pem.substr(labelStart, labelEnd - labelStart)) + "-----";
            const std::size_t bodyStart = labelEnd + kDashes.size();
            const std::size_t bodyEnd = pem.find(end, bodyStart);
            if (bodyEnd == std::string_view::npos)
                return false;
            const std::string_view body = pem.substr(bodyStart, bodyEnd - bodyStart);
            // Headers such as Proc-Type belong to encrypted keys, never to a certificate authority.
            if (body.find(kBegin) != std::string_view::npos || body.find(':') != std::string_view::npos)
                return false;
            const std::optional<std::string> der = decodeBase64(body);
            if (!der || !wholeDerSequence(*der))
                return false;
            at = bodyEnd + end.size();
        }
        return true;
    }

    // Read by every transfer's progress callback; written from a signal handler, hence lock-free.
    std::atomic<bool> transfersAborted { false };
    static_assert(std::atomic<bool>::is_always_lock_free);

    // libcurl calls this at least once a second, even while nothing arrives; non-zero aborts the transfer.
    int onProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept
    {
        return transfersAborted.load(std::memory_order_relaxed) ? 1 : 0;
    }

    // What the callbacks gather during one request. They only ever see the response being received:
    // everything is started afresh at each status line, so a redirection's headers never reach the result.
    struct Transfer {
        CURL* handle = nullptr;
        std::string body;
        bool lengthChecked = false;
        bool tooLarge = false;
        bool hasLastModified = false;
        std::string lastModified;
        std::string date;
        std::vector<std::string> linkHeaders;
        std::vector<std::string> robotsTags;
        std::string contentType;
        std::string etag;
        std::string retryAfter;
        std::string callbackError;
        // The redirections seen so far, and the status and Location of the response being received.
        std::vector<RedirectHop> hops;
        long status = 0;
        std::string location;
        long long received = 0;

        void newResponse()
        {
            keepHop();
            body.clear();
            lengthChecked = false;
            hasLastModified = false;
            lastModified.clear();
            date.clear();
            linkHeaders.clear();
            robotsTags.clear();
            contentType.clear();
            etag.clear();
            retryAfter.clear();
        }

        // The response just received was a redirection: it is a hop.
        void keepHop()
        {
            if (status >= 300 && status <= 399 && !location.empty())
                hops.push_back({ status, std::move(location) });
            status = 0;
            location.clear();
        }
    };

    // The status of a status line "HTTP/x yyy ...", 0 when it has none.
    long statusOf(std::string_view line)
    {
        const auto space = line.find(' ');
        long status = 0;
        for (std::size_t i = space == std::string_view::npos ? line.size() : space + 1;
             i < line.size() && line[i] >= '0' && line[i] <= '9' && status < 1000; ++i)
            status = status * 10 + (line[i] - '0');
        return status;
    }

    std::string_view trim(std::string_view s)
    {
        constexpr std::string_view space = " \t\r\n";
        const auto first = s.find_first_not_of(space);
        if (first == std::string_view::npos)
            return {};
        const auto last = s.find_last_not_of(space);
        return s.substr(first, last - first + 1);
    }

    // Makes room for `more` bytes in a body that stays within the cap. append() alone would double the
    // buffer past the cap, to twice it near the end; this doubles too, but goes straight to the cap once
    // half of it would be passed, so the last copy is of half the cap at most and nothing grows beyond it.
    void growFor(std::string& body, std::size_t more)
    {
        const std::size_t needed = body.size() + more;
        if (needed <= body.capacity())
            return;
        std::size_t next = std::max(body.capacity() * 2, needed);
        if (next > weblimits::kMaxBodyBytes / 2)
            next = weblimits::kMaxBodyBytes;
        body.reserve(next);
    }

    // The headers that tell what a page is for search engines; a hostile server sending thousands of
    // them keeps the first few only.
    void keepPageHeader(Transfer& transfer, std::string_view name, std::string_view value)
    {
        constexpr std::size_t kKeptValues = 16;
        if (compareNoCase(name, "date") == 0)
            transfer.date.assign(value);
        else if (compareNoCase(name, "link") == 0 && transfer.linkHeaders.size() < kKeptValues)
            transfer.linkHeaders.emplace_back(value);
        else if (compareNoCase(name, "x-robots-tag") == 0 && transfer.robotsTags.size() < kKeptValues)
            transfer.robotsTags.emplace_back(value);
    }

    // Returning anything but `count` makes libcurl abort the transfer; nothing may be thrown from here.
    std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) noexcept
    {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        try {
            const std::string_view line(data, bytes);
            if (line.starts_with("HTTP/")) {
                transfer->newResponse();
                transfer->status = statusOf(line);
                return bytes;
            }
            const auto colon = line.find(':');
            if (colon != std::string_view::npos && compareNoCase(line.substr(0, colon), "last-modified") == 0) {
                transfer->lastModified.assign(trim(line.substr(colon + 1)));
                transfer->hasLastModified = true;
            } else if (colon != std::string_view::npos && compareNoCase(line.substr(0, colon), "content-type") == 0) {
                transfer->contentType.assign(trim(line.substr(colon + 1)));
            } else if (colon != std::string_view::npos && compareNoCase(line.substr(0, colon), "etag") == 0) {
                transfer->etag.assign(trim(line.substr(colon + 1)));
            } else if (colon != std::string_view::npos && compareNoCase(line.substr(0, colon), "location") == 0) {
                transfer->location.assign(trim(line.substr(colon + 1)));
            } else if (colon != std::string_view::npos && compareNoCase(line.substr(0, colon), "retry-after") == 0) {
                transfer->retryAfter.assign(trim(line.substr(colon + 1)));
            } else if (colon != std::string_view::npos) {
                keepPageHeader(*transfer, line.substr(0, colon), trim(line.substr(colon + 1)));
            }
            return bytes;
        } catch (...) {
            transfer->callbackError = "cannot store a response header";
            return 0;
        }
    }

    std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) noexcept
    {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        transfer->received += static_cast<long long>(bytes);
        try {
            if (!transfer->lengthChecked) {
                // An announced length over the cap fails at once instead of after 64 MiB of reading.
                transfer->lengthChecked = true;
                curl_off_t announced = -1;
                if (curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK
                    && announced > 0) {
                    if (static_cast<std::uint64_t>(announced) > weblimits::kMaxBodyBytes) {
                        transfer->tooLarge = true;
                        return 0;
                    }
                    transfer->body.reserve(static_cast<std::size_t>(announced));
                }
            }
            std::string& body = transfer->body;
            if (bytes > weblimits::kMaxBodyBytes - body.size()) {
                transfer->tooLarge = true;
                return 0;
            }
            growFor(body, bytes);
            body.append(data, bytes);
            return bytes;
        } catch (...) {
            transfer->callbackError = "cannot store the response body";
            return 0;
        }
    }

    HttpResponse failure(const std::string& url, std::string error)
    {
        HttpResponse response;
        response.finalUrl = url;
        response.error = std::move(error);
        response.cause = FailureCause::Other;
        return response;
    }

    FailureCause causeOf(CURLcode result)
    {
        switch (result) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return FailureCause::CertificateNotTrusted;
        case CURLE_COULDNT_CONNECT:
            return FailureCause::ConnectionRefused;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return FailureCause::NameNotResolved;
        case CURLE_OPERATION_TIMEDOUT:
            return FailureCause::TimedOut;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return FailureCause::ConnectionReset;
        case CURLE_SSL_CONNECT_ERROR:
            return FailureCause::TlsFailed;
        case CURLE_TOO_MANY_REDIRECTS:
            return FailureCause::TooManyRedirects;
        default:
            return FailureCause::Other;
        }
    }

    // The bytes a request cannot carry: libcurl refuses controls, space and DEL, a NUL would end the
    // C string it is given (and with it the address), and bytes from 0x80 up are not URI characters.
    bool unsendable(unsigned char byte)
    {
        return byte <= 0x20 || byte >= 0x7F;
    }

    // The URL as the request sends it: every unsendable byte as %HH, as a browser does, so that a link is
    // never cut or refused for its bytes; the URL itself stays as harvested. In the host, bytes from 0x80
    // up stay for libcurl's international domain names, and an escape there fails the request as it should.
    std::string requestUrl(std::string_view url)
    {
        const std::size_t hostEnd = authorityEnd(url);
        return percentEncoded(url, [hostEnd](std::size_t i, unsigned char byte) {
            return unsendable(byte) && !(i < hostEnd && byte >= 0x80);
        });
    }

    // A header line carries no line break: a stored validator with one is not sent.
    bool headerSafe(std::string_view value)
    {
        return value.find_first_of("\r\n") == std::string_view::npos;
    }

    bool addValidators(HeaderList& headers, const RequestValidators& validators)
    {
        const std::pair<const char*, const std::string*> lines[]
            = { { "If-None-Match: ", &validators.etag }, { "If-Modified-Since: ", &validators.lastModified } };
        for (const auto& [name, value] : lines) {
            if (value->empty() || !headerSafe(*value))
                continue;
            curl_slist* longer = curl_slist_append(headers.get(), (name + *value).c_str());
            if (longer == nullptr)
                return false;
            (void)headers.release();
            headers.reset(longer);
        }
        return true;
    }

} // namespace

// Everything one request needs while libcurl works on it. It stays at one address for its life,
// since the handle's callbacks and error buffer point into it.
struct HttpTransfer::State {
    bool head = false;
    // The URL as given, and as the request sends it.
    std::string givenUrl;
    std::string url;
    std::string agent;
    Transfer transfer;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Held for the transfer's life: libcurl reads the blob without a copy.
    std::shared_ptr<const std::string> authorities;
    HeaderList headers;
    // Declared after what it points to, so that it goes first.
    EasyHandle easy;
    std::string setupError;
    // The request carries the root's credentials.
    bool withCredentials = false;
    // The request is conditional: a 304 is its answer, not a failure.
    bool conditional = false;
    // A POST's body, which libcurl reads without a copy.
    std::optional<HttpPostBody> post;

    // Configures the handle; false, with setupError, when it cannot be.
    bool setUp(const SiteCredentials* credentials, const RequestValidators* validators);
    HttpResponse finish(CURLcode result);
};

bool HttpTransfer::State::setUp(const SiteCredentials* credentials, const RequestValidators* validators)
{
    url = requestUrl(givenUrl);
    if (transfersAborted.load(std::memory_order_relaxed)) {
        setupError = "transfer aborted";
        return false;
    }
    if (!curlReady()) {
        setupError = "libcurl could not be initialised";
        return false;
    }
    agent = userAgent();
    headers.reset(curl_slist_append(nullptr, post ? "Accept: */*" : "Accept: text/html, */*"));
    if (headers && post) {
        // "Expect:" keeps libcurl from waiting for a 100 Continue before a large body.
        for (const std::string& line : { "Content-Type: " + post->contentType, std::string("Expect:") }) {
            curl_slist* longer = headerSafe(line) ? curl_slist_append(headers.get(), line.c_str()) : nullptr;
            if (longer == nullptr) {
                headers.reset();
                break;
            }
            (void)headers.release();
            headers.reset(longer);
        }
    }
    if (!headers) {
        setupError = "cannot build the request headers";
        return false;
    }
    if (validators != nullptr && !addValidators(headers, *validators)) {
        setupError = "cannot build the request headers";
        return false;
    }
    conditional = validators != nullptr && (!validators->etag.empty() || !validators->lastModified.empty());

    easy.reset(curl_easy_init());
    if (!easy) {
        setupError = "libcurl could not create a handle";
        return false;
    }
    CURL* h = easy.get();
    transfer.handle = h;

    // Any option that does not take is a failed request rather than a request with weaker settings.
    const CURLcode setup[] = {
        curl_easy_setopt(h, CURLOPT_URL, url.c_str()),
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer),
        // Only web pages: a link to file:// or any other scheme must not be read, directly or by redirection.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, weblimits::kMaxRedirects),
        curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str()),
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()),
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, weblimits::kConnectTimeoutSeconds),
        curl_easy_setopt(h, CURLOPT_TIMEOUT, weblimits::kTotalTimeoutSeconds),
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(h, CURLOPT_NOBODY, head ? 1L : 0L),
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader),
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer),
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody),
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer),
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress),
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L),
    };
    for (const CURLcode code : setup) {
        if (code != CURLE_OK) {
            setupError = std::string("cannot configure the request: ") + curl_easy_strerror(code);
            easy.reset();
            return false;
        }
    }
    if (post) {
        const CURLcode postSetup[] = {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post->body.size())),
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, post->body.data()),
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L),
        };
        for (const CURLcode code : postSetup) {
            if (code != CURLE_OK) {
                setupError = std::string("cannot configure the request: ") + curl_easy_strerror(code);
                easy.reset();
                return false;
            }
        }
    }
    // Without CURLOPT_UNRESTRICTED_AUTH, libcurl sends them to this host only, not after a
    // redirection to another host, port or scheme. libcurl keeps its own copies.
    if (credentials && credentials->appliesTo(givenUrl)) {
        if (curl_easy_setopt(h, CURLOPT_USERNAME, credentials->user.c_str()) != CURLE_OK
            || curl_easy_setopt(h, CURLOPT_PASSWORD, credentials->password.c_str()) != CURLE_OK) {
            setupError = "cannot configure the request's credentials";
            easy.reset();
            return false;
        }
        withCredentials = true;
    }
    authorities = currentAuthorities();
    if (authorities) {
        // The blob replaces libcurl's bundle file, which is why it starts with that bundle.
        curl_blob blob { const_cast<char*>(authorities->data()), authorities->size(), CURL_BLOB_NOCOPY };
        if (const CURLcode code = curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob); code != CURLE_OK) {
            setupError = std::string("cannot configure the request: ") + curl_easy_strerror(code);
            easy.reset();
            return false;
        }
    }
    return true;
}

HttpResponse HttpTransfer::State::finish(CURLcode result)
{
    if (!easy)
        return failure(givenUrl, setupError);
    CURL* h = easy.get();

    HttpResponse response;
    long status = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        status = 0;
    response.status = status == 0 ? -1 : status;
    long redirects = 0;
    char* effective = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK && redirects > 0
        && curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr) {
        // After a redirection on the site libcurl writes the credentials into the effective URL; as the
        // base of the page's links they would reach the store, the log and the sitemaps.
        response.finalUrl = withCredentials ? takeUserInfo(effective).root : std::string(effective);
    } else
        response.finalUrl = givenUrl;

    if (transfer.tooLarge) {
        response.error = "response body larger than the limit";
        response.cause = FailureCause::TooLarge;
    } else if (!transfer.callbackError.empty()) {
        response.error = transfer.callbackError;
        response.cause = FailureCause::Other;
    } else if (result != CURLE_OK) {
        response.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
        response.cause = causeOf(result);
    } else if (status == 304 && conditional) {
        response.notModified = true;
    } else if (status < 200 || status > 299) {
        response.error = "HTTP status " + std::to_string(status);
        response.cause = FailureCause::Status;
    } else {
        response.ok = true;
    }

    if (transfer.hasLastModified)
        response.lastModified = httpDate(transfer.lastModified);
    if (!transfer.date.empty())
        response.date = httpDate(transfer.date);
    response.linkHeaders = std::move(transfer.linkHeaders);
    response.robotsTags = std::move(transfer.robotsTags);
    response.contentType = std::move(transfer.contentType);
    response.etag = std::move(transfer.etag);
    response.lastModifiedText = std::move(transfer.lastModified);
    response.bytes = transfer.received;
    if (!head) {
        // A redirection not followed (one too many, or a loop) is the last hop.
        transfer.keepHop();
        response.hops = std::move(transfer.hops);
    }
    response.retryAfter = std::move(transfer.retryAfter);
    if (response.ok && !head)
        response.body = std::move(transfer.body);
    return response;
}

std::optional<std::int64_t> httpDate(const std::string& text)
{
    // Years before 1970 or after 9999 are no real modification date, and would not print as yyyy-mm-dd.
    // libcurl gives -1 for an unreadable text, and moves the last second of 1969 (and any date of
    // 1969 or before it reads) onto the epoch: 0 is a date only when the text is of 1970.
    constexpr std::time_t kLast = 253402300799; // 9999-12-31T23:59:59Z
    const std::time_t when = curl_getdate(text.c_str(), nullptr);
    if (when < 0 || when > kLast || (when == 0 && text.find("1970") == std::string::npos))
        return std::nullopt;
    return static_cast<std::int64_t>(when);
}

HttpTransfer::HttpTransfer(
    const std::string& url, bool head, const SiteCredentials* credentials, const RequestValidators* validators)
    : m_state(std::make_unique<State>())
{
    m_state->head = head;
    m_state->givenUrl = url;
    m_state->setUp(credentials, validators);
}

HttpTransfer::HttpTransfer(const std::string& url, const HttpPostBody& post)
    : m_state(std::make_unique<State>())
{
    m_state->givenUrl = url;
    m_state->post = post;
    m_state->setUp(nullptr, nullptr);
}

HttpTransfer::~HttpTransfer() = default;

CURL* HttpTransfer::handle() const
{
    return m_state->easy.get();
}

HttpResponse HttpTransfer::finish(CURLcode result)
{
    return m_state->finish(result);
}

std::string failureReason(const HttpResponse& response)
{
    switch (response.cause) {
    case FailureCause::None:
        return {};
    case FailureCause::Status:
        return txtcausestatut + std::to_string(response.status);
    case FailureCause::CertificateNotTrusted:
        return txtcausecertificat;
    case FailureCause::ConnectionRefused:
        return txtcauserefus;
    case FailureCause::NameNotResolved:
        return txtcausenom;
    case FailureCause::TimedOut:
        return txtcausedelai;
    case FailureCause::ConnectionReset:
        return txtcausecoupure;
    case FailureCause::TlsFailed:
        return txtcausetls;
    case FailureCause::TooManyRedirects:
        return txtcauseredirections;
    case FailureCause::TooLarge:
        return txtcausetaille;
    case FailureCause::Other:
        break;
    }
    return txtcauseautre + response.error;
}

bool curlReady()
{
    static std::once_flag once;
    static CURLcode initResult = CURLE_FAILED_INIT;
    std::call_once(once, [] { initResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return initResult == CURLE_OK;
}

namespace {

    std::mutex agentMutex;
    std::string chosenAgent;

} // namespace

void setUserAgent(std::string agent)
{
    const std::lock_guard lock(agentMutex);
    chosenAgent = std::move(agent);
}

std::string userAgent()
{
    {
        const std::lock_guard lock(agentMutex);
        if (!chosenAgent.empty())
            return chosenAgent;
    }
    const std::string_view homePage = settings::kHomePage;
    return homePage.empty() ? std::string("Mozilla/5.0 (compatible; quillon)")
                            : "Mozilla/5.0 (compatible; quillon - " + std::string(homePage) + ")";
}

void setExtraCertificateAuthority(const std::string& pemFile)
{
    if (pemFile.empty()) {
        const std::lock_guard lock(authorityMutex);
        extraAuthorities.reset();
        return;
    }
    // A device or a pipe could be read for ever, a huge file fill the memory: a bundle is a small file.
    struct stat st { };
    if (::stat(pemFile.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw CoreError(0, txtcacertnonfichier + pemFile);
    if (::stat(pemFile.c_str(), &st) == 0 && st.st_size > kMaxAuthorityBytes)
        throw CoreError(0, txtcacerttropgros + pemFile);
    std::string user;
    if (!readWholeFile(pemFile, user)) {
        const int error = errno;
        throw CoreError(error,
            "Cannot read the certificate authority \"" + pemFile + "\""
                + (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    }
    if (user.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        throw CoreError(0, "The file \"" + pemFile + "\" holds no PEM certificate");
    // One block that does not parse makes libcurl refuse the whole bundle, and every https request fail.
    if (!pemBlocksParse(user))
        throw CoreError(0, txtcacertbloc + pemFile);

    std::string bundle;
    if (curlReady()) {
        EasyHandle probe(curl_easy_init());
        char* systemBundle = nullptr;
        if (probe && curl_easy_getinfo(probe.get(), CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle)
            readWholeFile(systemBundle, bundle);
    }
    bundle += "\n";
    bundle += user;
    const std::lock_guard lock(authorityMutex);
    extraAuthorities = std::make_shared<const std::string>(std::move(bundle));
}

void abortTransfers() noexcept
{
    transfersAborted.store(true, std::memory_order_relaxed);
}

void allowTransfers() noexcept
{
    transfersAborted.store(false, std::memory_order_relaxed);
}

bool abortingTransfers() noexcept
{
    return transfersAborted.load(std::memory_order_relaxed);
}

} // namespace quillon
