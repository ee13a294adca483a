#include "web/Harvest.h"

#include "base/AsciiCase.h"
#include "base/LinkSet.h"

#include <algorithm>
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

    bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word)
    {
        if (at + word.size() > text.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (asciiUpperChar(text[at + i]) != asciiUpperChar(word[i]))
                return false;
        }
        return true;
    }

    bool endsName(std::string_view text, std::size_t at)
    {
        return at >= text.size() || isBlank(text[at]) || text[at] == '\t' || text[at] == '\f' || text[at] == '>'
            || text[at] == '/';
    }

    // How far back an attribute's element is looked for, and how far an element's text is read.
    constexpr std::size_t kTagReach = 4096;
    constexpr std::size_t kTextReach = 16384;

    // The index just past the '>' that ends the tag at or after `from`, quoted values skipped; `limit`
    // (at most the end of the text) when none comes before it.
    std::size_t tagEnd(std::string_view body, std::size_t from, std::size_t limit)
    {
        limit = std::min(limit, body.size());
        char quote = 0;
        for (std::size_t i = from; i < limit; ++i) {
            const char c = body[i];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (isQuote(c)) {
                quote = c;
            } else if (c == '>') {
                return i + 1;
            }
        }
        return limit;
    }

    // The raw value of the attribute `name` in the tag body[start, end), or nothing.
    std::string_view attributeIn(std::string_view body, std::size_t start, std::size_t end, std::string_view name)
    {
        for (std::size_t i = start; i + name.size() < end; ++i) {
            if (!startsWithNoCase(body, i, name) || !(isBlank(body[i - 1]) || body[i - 1] == '\t'))
                continue;
            std::size_t p = i + name.size();
            while (p < end && (isBlank(body[p]) || body[p] == '\t'))
                ++p;
            if (p >= end || body[p] != '=')
                continue;
            ++p;
            while (p < end && (isBlank(body[p]) || body[p] == '\t'))
                ++p;
            if (p >= end || !isQuote(body[p]))
                continue;
            const std::size_t close = body.find(body[p], p + 1);
            return body.substr(p + 1, (close == std::string_view::npos || close > end ? end : close) - p - 1);
        }
        return {};
    }

    // Appends `raw` to `out` as read: references decoded, every run of white space one space.
    void appendText(std::string_view raw, std::string& out)
    {
        std::string decoded;
        for (std::size_t i = 0; i < raw.size();) {
            if (raw[i] == '&') {
                if (const std::size_t used = decodeReference(raw.substr(i), decoded)) {
                    i += used;
                    continue;
                }
            }
            decoded += raw[i++];
        }
        for (const char c : decoded) {
            const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
            if (!space)
                out += c;
            else if (!out.empty() && out.back() != ' ')
                out += ' ';
        }
    }

    // `text` trimmed and cut to at most kMaxLinkText characters (UTF-8 sequences kept whole).
    void finishText(std::string& text)
    {
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        std::size_t characters = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > kMaxLinkText) {
                text.resize(i);
                while (!text.empty() && text.back() == ' ')
                    text.pop_back();
                return;
            }
        }
    }

    // The text of the link whose attribute starts at `attribute` and whose value ends before `valueEnd`.
    void linkText(std::string_view body, std::size_t attribute, std::size_t valueEnd, std::string& text)
    {
        text.clear();
        // The element: the last '<' before the attribute, whose tag (quoted values skipped) holds it.
        const std::size_t low = attribute > kTagReach ? attribute - kTagReach : 0;
        std::size_t open = attribute;
        while (open > low && body[open - 1] != '<')
            --open;
        if (open == 0 || body[open - 1] != '<' || tagEnd(body, open, attribute) < attribute)
            return;
        const std::size_t nameStart = open;
        const std::size_t end = tagEnd(body, std::min(valueEnd + 1, body.size()), valueEnd + kTagReach);
        if (startsWithNoCase(body, nameStart, "area") && endsName(body, nameStart + 4)) {
            appendText(attributeIn(body, nameStart, end, "alt"), text);
            finishText(text);
            return;
        }
        if (!startsWithNoCase(body, nameStart, "a") || !endsName(body, nameStart + 1))
            return;
        // The element's content up to its end tag or the next link, tags left out.
        const std::size_t limit = std::min(body.size(), end + kTextReach);
        std::string_view alt;
        bool haveAlt = false;
        for (std::size_t i = end; i < limit;) {
            const std::size_t lt = body.find('<', i);
            const std::size_t stop = lt == std::string_view::npos || lt > limit ? limit : lt;
            appendText(body.substr(i, stop - i), text);
            if (stop >= limit)
                break;
            if (startsWithNoCase(body, stop, "</a") && endsName(body, stop + 3))
                break;
            if (startsWithNoCase(body, stop, "<a") && endsName(body, stop + 2))
                break;
            const std::size_t close = tagEnd(body, stop + 1, limit);
            if (!haveAlt && startsWithNoCase(body, stop, "<img") && endsName(body, stop + 4)) {
                alt = attributeIn(body, stop + 1, close, "alt");
                haveAlt = true;
            }
            i = close;
        }
        finishText(text);
        if (text.empty() && haveAlt) {
            appendText(alt, text);
            finishText(text);
        }
    }

    LinkList harvest(std::string_view body, LinkList* texts)
    {
        LinkList links;
        // The values already listed, compared as the repeat test compares them.
        LinkSet seen(links, LinkSet::Compare::IgnoringAsciiCase);
        std::string buffer;
        std::string text;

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
            if (!seen.insert(links.size() - 1)) {
                links.pop_back();
            } else if (texts != nullptr) {
                linkText(body, found, p - 1, text);
                texts->push_back(text);
            }
        }
        return links;
    }

} // namespace

LinkList harvestLinks(std::string_view body)
{
    return harvest(body, nullptr);
}

LinkList harvestLinks(std::string_view body, LinkList& texts)
{
    texts.clear();
    return harvest(body, &texts);
}

} // namespace quillon
