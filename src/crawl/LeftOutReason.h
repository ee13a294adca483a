#pragma once

// Why a URL of the scan is not in the documents: one list for every option that leaves pages out.

#include <string>

namespace quillon {

enum class LeftOutReason {
    Status, // its final answer was not a success
    Redirect, // it redirects (its target is a page of its own)
    NotHtml, // its answer is not HTML
    Canonical, // its canonical address is another one (the target)
    Noindex, // a <meta name="robots"> or an X-Robots-Tag keeps it out of search results
    Refresh, // a <meta http-equiv="refresh"> sends to another address (the target)
    RobotsTxt, // robots.txt refused the link
    Excluded, // an --exclude pattern matched it
    Rule, // a rule left it out
    TooLong, // longer than a sitemap's 2,048 characters
    Unlisted, // a --no-list pattern matched it: crawled, not listed
    TooDeep, // a link beyond --max-depth, never fetched
    Trap, // a link --max-repeats refused as a trap, never fetched
    NotHandled, // still pending when a limit or a stop ended the scan
};

// The reason's word in the left-out file and the counts, the same in every language: "canonical"...
const char* leftOutWord(LeftOutReason reason);

struct LeftOut {
    LeftOutReason reason;
    // The address it points to (canonical, refresh, redirect); empty for the others.
    std::string target;
};

} // namespace quillon
