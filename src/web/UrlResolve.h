#pragma once

// Links resolved as RFC 3986 (sections 5.2.2 to 5.2.4) says, on the text as written: letter case,
// percent sequences, bytes a URI cannot hold and the port are never changed.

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

// Whether a harvested value is worth resolving: not empty, not a fragment alone ("#top"), and
// either without a scheme or with http or https in any letter case.
bool isWebLink(std::string_view value);

// RFC 3986 section 5.2.4: "." and ".." segments removed from `path`.
std::string removeDotSegments(std::string_view path);

// `reference` resolved against `base` (RFC 3986 section 5.2.2, strict: a reference with a scheme
// is absolute even when it is the base's), without the fragment of the result.
std::string resolveReference(std::string_view base, std::string_view reference);

// The host and port of an authority: what follows its last "@", if any.
std::string_view hostAndPort(std::string_view authority);

} // namespace quillon
