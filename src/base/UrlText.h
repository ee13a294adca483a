#pragma once

// URL syntax and bytes, the one place every layer takes them from: the split of an address into
// its components (and so where its authority lies), percent sequences written and read, and the
// bytes shown as %HH where they could do harm.

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The five components of a URI reference; an absent component differs from an empty one
// ("a?" has an empty query, "a" none).
struct UriParts {
    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

// The scheme `value` starts with, without its ":" and as written, or "" when it starts with none:
// a letter, then letters, digits, "+", "-" or ".", then ":" (so before any "/", "?" or "#").
std::string_view uriScheme(std::string_view value);

// Splits `reference` into its components (RFC 3986 appendix B, with the scheme rule above: a
// first segment whose text before ":" is no scheme is a path). The parts view `reference`.
UriParts splitUri(std::string_view reference);

// The authority of an absolute address ("scheme://authority", up to the first "/", "?" or "#");
// none when `url` has no scheme or no "//" after it.
std::optional<std::string_view> urlAuthority(std::string_view url);

// The offset in `url` where its authority ends, or 0 when urlAuthority finds none.
std::size_t authorityEnd(std::string_view url);

// The host and port of an authority: what follows its last "@", if any.
std::string_view hostAndPort(std::string_view authority);

// Appends "%HH" for `byte`, upper-case digits.
void appendPercentByte(std::string& out, unsigned char byte);

// `text` with every byte for which `encode(offset, byte)` holds written as %HH.
template <class Encode> std::string percentEncoded(std::string_view text, Encode encode)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (encode(i, byte))
            appendPercentByte(out, byte);
        else
            out += static_cast<char>(byte);
    }
    return out;
}

// The octet of the percent sequence "%HH" at `offset` of `text` (either case of digits), or -1
// when no whole sequence stands there.
int percentSequenceAt(std::string_view text, std::size_t offset);

// `text` with each whole percent sequence decoded; a "%" that starts none stays as it is.
std::string percentDecoded(std::string_view text);

// `text` with its control bytes (0x00 to 0x1F and 0x7F) as %HH, so that a line from the network
// stays one line and cannot drive a terminal.
std::string controlsAsPercent(std::string_view text);

} // namespace quillon
