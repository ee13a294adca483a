#pragma once

// The IndexNow protocol: the key and its file on the site, the JSON body of a submission and its POST,
// with the retries of an overloaded endpoint's answers.

#include "web/Politeness.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr const char* kIndexNowEndpoint = "https://api.indexnow.org/indexnow";
// The most URLs one request may carry.
inline constexpr std::size_t kIndexNowBatch = 10000;
// Tries after the first of a request answered 429 or 5xx.
inline constexpr int kIndexNowRetries = 3;

// 8 to 128 characters of a-z, A-Z, 0-9 and "-".
bool validIndexNowKey(std::string_view key);

// The address of the key file: the folder of the site's root `root` (as the sitemap's parts are
// addressed), then KEY.txt.
std::string indexNowKeyLocation(std::string_view root, std::string_view key);

// The host the submission names: the root's, in lower case, without its port.
std::string indexNowHost(std::string_view root);

// Whether the key file's `body` holds exactly `key`; line breaks, spaces and tabs after it are allowed,
// nothing before it.
bool keyFileHolds(std::string_view body, std::string_view key);

// The JSON body of one submission: host, key, keyLocation and urlList.
std::string indexNowBody(const std::string& host, const std::string& key, const std::string& keyLocation,
    const std::vector<std::string>& urls);

// What the fetch of the key file found.
struct KeyFileCheck {
    enum class Verdict { Holds, Unread, Wrong };
    Verdict verdict = Verdict::Unread;
    // Why it could not be read, in words of the language in force; empty otherwise.
    std::string reason;
};

// Fetches the key file at `location` (http, or https when `https` is allowed) and checks its body.
KeyFileCheck checkKeyFile(const std::string& location, const std::string& key, bool https);

// How the retries wait: on the pace clock (a test's faster one), until it is asked to stop.
struct IndexNowPacing {
    // Null: steady time.
    std::shared_ptr<const PaceClock> clock;
    // A number from -1 to 1 for each back-off's jitter; null: a random one.
    std::function<double()> jitter;
    // Asked during the waits (from the submitting thread): true ends them and sends nothing more. Null: never.
    std::function<bool()> stop;
};

// The endpoint's answer to one submission.
struct IndexNowAnswer {
    // 200 or 202.
    bool accepted = false;
    // The last answer's status; -1 without one.
    long status = -1;
    // The requests sent, retries included.
    int tries = 0;
    // Why the last request failed, in words; empty when accepted.
    std::string reason;
};

// POSTs `body` (JSON) to `endpoint`; a 429 or 5xx goes again, at most kIndexNowRetries times, after its
// Retry-After (at most kMaxRetryAfter) or a doubling back-off from 1 s.
IndexNowAnswer postIndexNow(const std::string& endpoint, const std::string& body, const IndexNowPacing& pacing);

} // namespace quillon
