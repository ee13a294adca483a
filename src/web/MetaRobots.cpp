/*
 * Scans raw HTML text, without building a tree, for <meta> elements whose name is robots or the
 * given product token, and ORs their noindex and nofollow directives into one MetaRobots.
 * readMetaRobots moves from '<' to '<', skipping comments and the raw text of script, style and
 * textarea elements. For each meta tag, readAttributes feeds every attribute to a callback that
 * keeps the name match and the content, and applyDirectives splits that content on commas. Flags
 * are only ever switched on, so the order of the meta tags does not change the result.
 */
#include "web/MetaRobots.h"

#include "base/AsciiCase.h"

#include <string>

namespace quillon {

namespace {

    bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }

    bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word)
    {
        // The case-insensitive comparison is made only when at least word.size() characters remain
        // from at.
        return text.size() - at >= word.size() && compareNoCase(text.substr(at, word.size()), word) == 0;
    }

    // Reads the attributes of a tag from `pos` (just after its name) to its ">"; `pos` ends past it.
    template <typename OnAttribute>
    void readAttributes(std::string_view html, std::size_t& pos, OnAttribute onAttribute)
    {
        const std::size_t n = html.size();
        while (pos < n) {
            // Slashes between attributes are skipped like spaces, so <meta name=robots /> still
            // reaches its '>'.
            while (pos < n && (isSpace(html[pos]) || html[pos] == '/'))
                ++pos;
            if (pos >= n)
                return;
            if (html[pos] == '>') {
                ++pos;
                return;
            }
            const std::size_t nameStart = pos;
            // A name ends at a space, '=', '>' or '/'; an attribute with no '=' is reported with
            // an empty value.
            while (pos < n && !isSpace(html[pos]) && html[pos] != '=' && html[pos] != '>' && html[pos] != '/')
                ++pos;
            const std::string_view name = html.substr(nameStart, pos - nameStart);
            while (pos < n && isSpace(html[pos]))
                ++pos;
            std::string_view value;
            if (pos < n && html[pos] == '=') {
                ++pos;
                while (pos < n && isSpace(html[pos]))
                    ++pos;
                // A quoted value runs to the matching quote and may hold spaces and '>'. An
                // unclosed quote takes the rest of the document and leaves pos at its end.
                if (pos < n && (html[pos] == '"' || html[pos] == '\'')) {
                    const char quote = html[pos++];
                    const auto close = html.find(quote, pos);
                    const std::size_t end = close == std::string_view::npos ? n : close;
                    value = html.substr(pos, end - pos);
                    pos = close == std::string_view::npos ? n : close + 1;
                } else {
                    // An unquoted value ends at a space or '>', so content=noindex> yields
                    // noindex.
                    const std::size_t valueStart = pos;
                    while (pos < n && !isSpace(html[pos]) && html[pos] != '>')
                        ++pos;
                    value = html.substr(valueStart, pos - valueStart);
                }
            }
            // The callback gets every attribute in written order, so in readMetaRobots a repeated
            // name or content attribute overrides the earlier one.
            onAttribute(name, value);
        }
    }

    // Whether a tag named `name` starts at `at` (just after its "<").
    bool tagAt(std::string_view html, std::size_t at, std::string_view name)
    {
        const std::size_t end = at + name.size();
        // The name must be followed by a space, '/', '>' or the end of the text, so <scripts> or
        // <metadata> do not match.
        return startsWithNoCase(html, at, name)
            && (end >= html.size() || isSpace(html[end]) || html[end] == '/' || html[end] == '>');
    }

    // Where the text of a script, style or textarea element opened at `at` (just after its "<") ends:
    // at its closing tag, or the end of the document. npos when no such element opens there. Their
    // text is no markup: a <meta> written in it is not an element of the page.
    std::size_t rawTextEnd(std::string_view html, std::size_t at)
    {
        for (const std::string_view name :
            { std::string_view("script"), std::string_view("style"), std::string_view("textarea") }) {
            if (!tagAt(html, at, name))
                continue;
            // Each '</' is tested for a close tag of the same name. The returned position is just
            // past '</', so the scan resumes at the close tag's name and nothing inside the raw
            // text is read as markup.
            for (std::size_t close = html.find("</", at); close != std::string_view::npos;
                 close = html.find("</", close + 2)) {
                if (tagAt(html, close + 2, name))
                    return close + 2;
            }
            // A raw-text element that is never closed takes in the rest of the document.
            return html.size();
        }
        return std::string_view::npos;
    }

    void applyDirectives(std::string_view content, MetaRobots& result)
    {
        std::size_t pos = 0;
        while (pos < content.size()) {
            // Each comma-separated word is trimmed and compared without regard to case, so
            // 'noindex, NOFOLLOW' sets both flags; other words, such as max-snippet:0, are
            // ignored.
            const auto end = content.find(',', pos);
            std::string_view word
                = content.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pos = end == std::string_view::npos ? content.size() : end + 1;
            while (!word.empty() && isSpace(word.front()))
                word.remove_prefix(1);
            while (!word.empty() && isSpace(word.back()))
                word.remove_suffix(1);
            if (compareNoCase(word, "noindex") == 0)
                result.noindex = true;
            else if (compareNoCase(word, "nofollow") == 0)
                result.nofollow = true;
            else if (compareNoCase(word, "none") == 0)
                result.noindex = result.nofollow = true;
        }
    }

} // namespace

MetaRobots readMetaRobots(std::string_view html, std::string_view productToken)
{
    MetaRobots result;
    std::size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        // A comment is skipped as a whole; an unclosed comment ends the scan, so no meta after it
        // is read.
        if (html.substr(pos, 4) == "<!--") {
            const auto close = html.find("-->", pos + 4);
            if (close == std::string_view::npos)
                break;
            pos = close + 3;
            continue;
        }
        // pos now sits just past '<', where the tag name starts.
        ++pos;
        if (const std::size_t end = rawTextEnd(html, pos); end != std::string_view::npos) {
            pos = end;
            continue;
        }
        // 'meta' must be followed by a space, '/' or '>'; a document that ends right after 'meta'
        // is rejected by the pos + 4 check.
        if (!startsWithNoCase(html, pos, "meta") || pos + 4 >= html.size()
            || !(isSpace(html[pos + 4]) || html[pos + 4] == '/' || html[pos + 4] == '>'))
            continue;
        pos += 4;
        bool named = false;
        std::string content;
        // The name match and the content are gathered independently of attribute order, so <meta
        // content="noindex" name="robots"> applies just as the usual order does.
        readAttributes(html, pos, [&](std::string_view name, std::string_view value) {
            if (compareNoCase(name, "name") == 0)
                named = compareNoCase(value, "robots") == 0 || compareNoCase(value, productToken) == 0;
            else if (compareNoCase(name, "content") == 0)
                content.assign(value);
        });
        // A matching meta with no content changes nothing, since an empty content holds no words.
        if (named)
            applyDirectives(content, result);
    }
    return result;
}

} // namespace quillon
