#include "web/Glob.h"

namespace quillon {

bool globMatches(std::string_view pattern, std::string_view text)
{
    // Greedy, returning to the last "*" on a mismatch: at most length(text) x length(pattern) steps,
    // so no pattern can make a link cost more than that.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starT = 0;
    while (t < text.size() || p < pattern.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < pattern.size() && t < text.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
            continue;
        }
        if (starP == std::string_view::npos || starT >= text.size())
            return false;
        p = starP + 1;
        t = ++starT;
    }
    return true;
}

} // namespace quillon
