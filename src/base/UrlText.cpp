/*
 * Reads URI syntax by slicing views of the caller's text, with no copies. uriScheme finds a
 * leading scheme, and splitUri peels off the scheme, authority, fragment and query in that order,
 * leaving the path. urlAuthority and authorityEnd stand on splitUri, so every caller reads an
 * address by one rule.
 */
#include "base/UrlText.h"

#include "base/AsciiCase.h"

namespace quillon {

namespace {

    bool isAlpha(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    bool isSchemeChar(char c)
    {
        return isAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    }

} // namespace

std::string_view uriScheme(std::string_view value)
{
    // A scheme must open with a letter, so "1a:b" has none.
    if (value.empty() || !isAlpha(value[0]))
        return {};
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == ':')
            return value.substr(0, i);
        if (!isSchemeChar(value[i]))
            return {};
    }
    return {};
}

UriParts splitUri(std::string_view reference)
{
    UriParts parts;
    std::string_view rest = reference;
    const std::string_view scheme = uriScheme(rest);
    if (!scheme.empty()) {
        parts.scheme = scheme;
        rest.remove_prefix(scheme.size() + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto end = rest.find_first_of("/?#");
        parts.authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    // The fragment is cut first so that a "?" after "#" stays in it: "/p#a?b" has fragment "a?b"
    // and no query.
    const auto hash = rest.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    const auto question = rest.find('?');
    if (question != std::string_view::npos) {
        parts.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    parts.path = rest;
    return parts;
}

std::optional<std::string_view> urlAuthority(std::string_view url)
{
    const UriParts parts = splitUri(url);
    if (!parts.scheme)
        return std::nullopt;
    return parts.authority;
}

std::size_t authorityEnd(std::string_view url)
{
    const std::optional<std::string_view> authority = urlAuthority(url);
    return authority ? static_cast<std::size_t>(authority->data() - url.data()) + authority->size() : 0;
}

std::string_view hostAndPort(std::string_view authority)
{
    // rfind keeps the last "@": "a@b@h:80" gives "h:80".
    const auto at = authority.rfind('@');
    return at == std::string_view::npos ? authority : authority.substr(at + 1);
}

void appendPercentByte(std::string& out, unsigned char byte)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[byte >> 4];
    out += hex[byte & 0x0F];
}

int percentSequenceAt(std::string_view text, std::size_t offset)
{
    // Both digits must lie inside `text`: "%4" at offset 0 gives -1, and "%41" gives 65.
    if (offset + 2 >= text.size() || text[offset] != '%')
        return -1;
    const int high = hexDigitValue(text[offset + 1]);
    const int low = hexDigitValue(text[offset + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int octet = percentSequenceAt(text, i);
        if (octet >= 0) {
            out += static_cast<char>(octet);
            // Skips the two digits. Decoded bytes are not read again, so "%2541" becomes "%41".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string controlsAsPercent(std::string_view text)
{
    return percentEncoded(text, [](std::size_t, unsigned char byte) { return byte < 0x20 || byte == 0x7F; });
}

} // namespace quillon
