#include "web/Harvest.h"

#include "base/AsciiCase.h"
#include "base/LinkSet.h"

#include <cstdint>
#include <string>
#include <utility>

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

    // `code` as UTF-8 when it is a valid code point (1 to 10FFFF, surrogates excluded).
    bool appendUtf8(std::string& out, std::uint32_t code)
    {
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    int digitValue(char c, bool hex)
    {
        if (hex)
            return hexDigitValue(c);
        return c >= '0' && c <= '9' ? c - '0' : -1;
    }

    // Decodes the character reference at the start of `text` (which begins with "&") into `out`;
    // returns its length, or 0 when it is not one this harvest decodes (it then stays as written).
    std::size_t decodeReference(std::string_view text, std::string& out)
    {
        static constexpr std::pair<std::string_view, char> named[] = {
            { "&amp;", '&' },
            { "&lt;", '<' },
            { "&gt;", '>' },
            { "&quot;", '"' },
            { "&apos;", '\'' },
        };
        for (const auto& [name, c] : named) {
            if (text.starts_with(name)) {
                out += c;
                return name.size();
            }
        }
        if (!text.starts_with("&#"))
            return 0;
        std::size_t i = 2;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        const std::size_t firstDigit = i;
        std::uint32_t code = 0;
        for (int d; i < text.size() && (d = digitValue(text[i], hex)) >= 0; ++i) {
            // Past the last code point the value is invalid whatever follows; stop growing it.
            if (code <= 0x10FFFF)
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        if (i == firstDigit || i >= text.size() || text[i] != ';')
            return 0;
        return appendUtf8(out, code) ? i + 1 : 0;
    }

    // A harvested value as a browser reads it: character references decoded, spaces, tabs, CR,
    // LF and form feeds trimmed at both ends, tabs, CR and LF inside dropped. The value is made in
    // `buffer`, which one harvest reuses for every value; the result views it.
    std::string_view cleanValue(std::string_view raw, std::string& buffer)
    {
        buffer.clear();
        for (std::size_t i = 0; i < raw.size();) {
            if (raw[i] == '&') {
                if (const std::size_t used = decodeReference(raw.substr(i), buffer)) {
                    i += used;
                    continue;
                }
            }
            buffer += raw[i++];
        }
        constexpr std::string_view edge = " \t\r\n\f";
        const auto first = buffer.find_first_not_of(edge);
        if (first == std::string::npos)
            return {};
        const auto last = buffer.find_last_not_of(edge);
        // Tabs, CR and LF inside go, the rest moving down in place.
        std::size_t kept = first;
        for (std::size_t i = first; i <= last; ++i) {
            const char c = buffer[i];
            if (c != '\t' && c != '\r' && c != '\n')
                buffer[kept++] = c;
        }
        return std::string_view(buffer).substr(first, kept - first);
    }

    // Index of the first "HREF" in any letter case starting at `from` or later, or npos.
    // "HREF" cannot overlap itself, so one forward pass is enough.
    std::size_t findHref(std::string_view body, std::size_t from)
    {
        const std::size_t n = body.size();
        for (std::size_t i = from; i + 4 <= n; ++i) {
            if (asciiUpperChar(body[i]) == 'H' && asciiUpperChar(body[i + 1]) == 'R'
                && asciiUpperChar(body[i + 2]) == 'E' && asciiUpperChar(body[i + 3]) == 'F')
                return i;
        }
        return std::string_view::npos;
    }

} // namespace

LinkList harvestLinks(std::string_view body)
{
    LinkList links;
    // The values already listed, compared as the repeat test compares them.
    LinkSet seen(links, LinkSet::Compare::IgnoringAsciiCase);
    std::string buffer;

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
        const char quote = body[p - 1];
        ++p;
        const std::size_t start = p;
        // Only the quote that opened the value closes it; the end of the text does too.
        while (p <= n && body[p - 1] != quote)
            ++p;
        const std::string_view value = cleanValue(body.substr(start - 1, p - start), buffer);
        if (value.empty())
            continue;
        // Listed first, then taken back if an equal value was listed before.
        links.push_back(value);
        if (!seen.insert(links.size() - 1))
            links.pop_back();
    }
    return links;
}

} // namespace quillon
