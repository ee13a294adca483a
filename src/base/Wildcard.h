#pragma once

// The one wildcard matcher, in the two flavours the link rules need.

#include <string_view>

namespace quillon {

enum class Wildcards {
    // robots.txt rules: "*" stands for any run of bytes and the pattern matches a start of the text.
    // (A rule's closing "$" is the caller's: it asks for WholeStar instead.)
    PrefixStar,
    // The same "*", the pattern matching the whole text.
    WholeStar,
    // Exclusion globs: "*" for any run of bytes ("/" included), "?" for exactly one byte, the
    // pattern matching the whole text.
    WholeStarQuestion,
};

// Whether `pattern` matches `text` as `flavour` reads it; every other byte stands for itself.
// Greedy, returning to the last "*" on a mismatch: at most length(text) x length(pattern) steps,
// so no pattern can make a link cost more than that.
bool wildcardMatches(std::string_view pattern, std::string_view text, Wildcards flavour);

} // namespace quillon
