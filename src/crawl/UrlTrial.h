#pragma once

// What a scan's URL policy and exclusions make of one link, for the window's "test a URL" field:
// the same rewriting and refusals a crawl applies, on a link typed by hand.

#include "crawl/ScanOptions.h"

#include <string>
#include <string_view>

namespace quillon {

struct UrlTrial {
    enum class Outcome {
        Kept, // as typed (resolved)
        Rewritten, // to `url`
        Refused, // for `refusal`
    };
    enum class Refusal {
        None,
        NotWebAddress, // not an http or https address, nor a path with a root to resolve it against
        Excluded, // an exclusion pattern matches it
        Trap, // its path repeats a segment more than --max-repeats allows
    };
    Outcome outcome = Outcome::Kept;
    // The link as the crawl would look it up, fetch and list it.
    std::string url;
    Refusal refusal = Refusal::None;
    // Crawled for its links but not listed (a --no-list pattern matches it).
    bool unlisted = false;
};

// What `typed` becomes under `options`: resolved against `root` when it is a path or relative link,
// rewritten by the URL policy, then judged by the exclusions and the trap rule, in the crawl's order.
UrlTrial tryUrl(std::string_view typed, std::string_view root, const ScanOptions& options);

} // namespace quillon
