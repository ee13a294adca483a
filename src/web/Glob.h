#pragma once

// Shell-style patterns for the user's exclusions.

#include <string_view>

namespace quillon {

// Whether `pattern` matches the whole of `text`: "*" stands for any run of bytes ("/" included),
// "?" for exactly one byte; every other byte stands for itself.
bool globMatches(std::string_view pattern, std::string_view text);

} // namespace quillon
