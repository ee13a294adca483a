/*
 * Wraps gumbo's parse of a page so that its cost stays bounded. parseablePrefix first cuts the
 * input to kParsedBytes, then to where a linear tag scan counts more than kParsedDepth open
 * elements. The constructor parses only that prefix and the destructor frees the output. root and
 * attributeOf read the tree without owning any of it.
 */
#include "web/GumboDocument.h"

#include "base/AsciiCase.h"

#include <array>

namespace quillon {

namespace {

    bool isAsciiLetter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    bool isNameEnd(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
    }

    // Elements that never hold others, or that the parser closes by itself at their next sibling:
    // opening them leaves the depth as it was.
    bool opensNoLevel(std::string_view name)
    {
        static constexpr std::array<std::string_view, 22> names { "area", "base", "br", "col", "embed", "hr", "img",
            "input", "link", "meta", "source", "track", "wbr", "p", "li", "dt", "dd", "option", "tr", "td", "th",
            "param" };
        for (const std::string_view n : names) {
            if (compareNoCase(name, n) == 0)
                return true;
        }
        return false;
    }

    // Raw-text elements whose content holds no markup.
    bool isRawText(std::string_view name)
    {
        return compareNoCase(name, "script") == 0 || compareNoCase(name, "style") == 0
            || compareNoCase(name, "textarea") == 0 || compareNoCase(name, "title") == 0;
    }

    std::size_t findNoCase(std::string_view text, std::string_view word, std::size_t from)
    {
        for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
            if (compareNoCase(text.substr(i, word.size()), word) == 0)
                return i;
        }
        return std::string_view::npos;
    }

} // namespace

std::string_view parseablePrefix(std::string_view html)
{
    // Cutting first bounds every later search, the raw-text ones included, to kParsedBytes.
    html = html.substr(0, kParsedBytes);
    int depth = 0;
    std::size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        const std::size_t tag = pos;
        ++pos;
        // A comment's content is skipped whole; an unclosed comment stops the count, and the whole
        // prefix is kept.
        if (html.substr(tag, 4) == "<!--") {
            const std::size_t end = html.find("-->", tag + 4);
            if (end == std::string_view::npos)
                break;
            pos = end + 3;
            continue;
        }
        const bool closing = pos < html.size() && html[pos] == '/';
        if (closing)
            ++pos;
        // Only '<' or '</' followed by a letter starts a tag, so "a < b" and "<!DOCTYPE" are
        // passed over.
        if (pos >= html.size() || !isAsciiLetter(html[pos]))
            continue;
        const std::size_t nameStart = pos;
        while (pos < html.size() && !isNameEnd(html[pos]))
            ++pos;
        const std::string_view name = html.substr(nameStart, pos - nameStart);
        if (closing) {
            // Any end tag lowers the depth by one, never below zero, whatever its name.
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        // Tags inside script, style, textarea or title are not counted; without a closing tag the
        // rest of the prefix is kept as it is.
        if (isRawText(name)) {
            // Past the element's content: its closing tag, or the end.
            const std::size_t end = findNoCase(html, std::string("</") + std::string(name), pos);
            if (end == std::string_view::npos)
                break;
            pos = end;
            continue;
        }
        if (opensNoLevel(name))
            continue;
        // With kParsedDepth at 256, the 257th nested <div> raises depth to 257, and the cut falls
        // just before that tag.
        if (++depth > kParsedDepth)
            return html.substr(0, tag);
    }
    return html;
}

namespace {

    GumboOutput* parseWhole(std::string_view html)
    {
        return gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    }

} // namespace

GumboDocument::GumboDocument(std::string_view html)
    : m_output(parseWhole(parseablePrefix(html)))
{
}

GumboDocument::~GumboDocument()
{
    // Freed with the same options the parse used.
    if (m_output != nullptr)
        gumbo_destroy_output(&kGumboDefaultOptions, m_output);
}

const GumboNode* GumboDocument::root() const
{
    return m_output != nullptr ? m_output->root : nullptr;
}

const char* attributeOf(const GumboNode& node, const char* name)
{
    // Only elements and templates carry attributes; any other node gives null.
    if (node.type != GUMBO_NODE_ELEMENT && node.type != GUMBO_NODE_TEMPLATE)
        return nullptr;
    const GumboAttribute* attribute = gumbo_get_attribute(&node.v.element.attributes, name);
    return attribute != nullptr ? attribute->value : nullptr;
}

} // namespace quillon
