#include "web/Harvest.h"

#include "web/AsciiCase.h"

#include <unordered_set>

namespace quillon {

namespace {

    // NUL, LF, CR and space; a tab is deliberately not one of them.
    bool isBlank(char c)
    {
        return c == '\0' || c == '\n' || c == '\r' || c == ' ';
    }

    bool isQuote(char c)
    {
        return c == '"' || c == '\'';
    }

    char upper(char c)
    {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }

    // Index of the first "HREF" in any letter case starting at `from` or later, or npos.
    // "HREF" cannot overlap itself, so one forward pass is enough.
    std::size_t findHref(std::string_view body, std::size_t from)
    {
        const std::size_t n = body.size();
        for (std::size_t i = from; i + 4 <= n; ++i) {
            if (upper(body[i]) == 'H' && upper(body[i + 1]) == 'R' && upper(body[i + 2]) == 'E'
                && upper(body[i + 3]) == 'F')
                return i;
        }
        return std::string_view::npos;
    }

} // namespace

std::vector<std::string> harvestLinks(std::string_view body)
{
    std::vector<std::string> links;
    std::unordered_set<std::string> seen; // ASCII-folded values already listed

    // Positions count from 1 as in the harvest's rules; past the end at(p) is -1, which matches nothing.
    const std::size_t n = body.size();
    auto at = [&](std::size_t p) -> int { return p >= 1 && p <= n ? static_cast<unsigned char>(body[p - 1]) : -1; };
    auto blankAt = [&](std::size_t p) { return p <= n && isBlank(body[p - 1]); };
    auto quoteAt = [&](std::size_t p) { return p <= n && isQuote(body[p - 1]); };

    std::size_t p = 0;
    for (;;) {
        // The search for position p + 1 or later starts at index p.
        const std::size_t found = findHref(body, p);
        if (found == std::string_view::npos)
            break;
        p = found + 1 + 4;
        // The skips stop one short of the end: the last character always goes to the test.
        while (p < n && blankAt(p))
            ++p;
        if (at(p) != '=')
            continue;
        ++p;
        while (p < n && blankAt(p))
            ++p;
        if (!quoteAt(p))
            continue;
        ++p;
        const std::size_t start = p;
        // Either kind of quote closes the value; the end of the text does too.
        while (p <= n && !isQuote(body[p - 1]))
            ++p;
        if (p == start)
            continue;
        std::string value(body.substr(start - 1, p - start));
        if (seen.insert(asciiLower(value)).second)
            links.push_back(std::move(value));
    }
    return links;
}

} // namespace quillon
