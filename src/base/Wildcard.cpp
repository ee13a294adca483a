/*
 * Walks the pattern and the text together, remembering only the last "*" and where in the text it
 * began. On a mismatch it resumes just after that star, with the star taking one more byte.
 */
#include "base/Wildcard.h"

namespace quillon {

bool wildcardMatches(std::string_view pattern, std::string_view text, Wildcards flavour)
{
    const bool whole = flavour != Wildcards::PrefixStar;
    const bool question = flavour == Wildcards::WholeStarQuestion;
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starT = 0;
    while (true) {
        // PrefixStar succeeds once the pattern is used up, whatever text is left.
        if (p == pattern.size() && (!whole || t == text.size()))
            return true;
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < pattern.size() && t < text.size() && ((question && pattern[p] == '?') || pattern[p] == text[t])) {
            ++p;
            ++t;
            continue;
        }
        if (starP == std::string_view::npos || starT >= text.size())
            return false;
        p = starP + 1;
        t = ++starT;
    }
}

} // namespace quillon
