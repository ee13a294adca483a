/*
 * Resolves a reference against a base. Both texts are split by splitUri, and each part of the
 * result is taken from the reference or the base. Dot segments are removed from every path that
 * comes from the reference or from a merge. The parts are then joined again without a fragment.
 * isWebLink screens harvested values before they are resolved.
 */
#include "web/UrlResolve.h"

#include "base/AsciiCase.h"

namespace quillon {

namespace {

    // RFC 3986 section 5.2.3.
    std::string merge(const UriParts& base, std::string_view path)
    {
        if (base.authority && base.path.empty())
            return "/" + std::string(path);
        const auto slash = base.path.rfind('/');
        if (slash == std::string_view::npos)
            return std::string(path);
        return std::string(base.path.substr(0, slash + 1)) + std::string(path);
    }

    // Removes the last segment and its preceding "/" (if any) from `output`.
    void dropLastSegment(std::string& output)
    {
        const auto slash = output.rfind('/');
        // "/a/b" becomes "/a", and "a", which has no "/", becomes empty.
        output.resize(slash == std::string::npos ? 0 : slash);
    }

} // namespace

bool isWebLink(std::string_view value)
{
    if (value.empty() || value[0] == '#')
        return false;
    const std::string_view scheme = uriScheme(value);
    return scheme.empty() || compareNoCase(scheme, "http") == 0 || compareNoCase(scheme, "https") == 0;
}

std::string removeDotSegments(std::string_view input)
{
    // The input buffer is a moving view; every step consumes at least one character of it.
    std::string output;
    output.reserve(input.size());
    // Traced on "/a/b/../c/./d": "/a" and "/b" are copied, "/../" drops "/b", "/c" is copied,
    // "/./" shrinks to "/d", and the output is "/a/c/d".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            // Replacing "/." with "/" keeps a trailing slash, so "/a/." gives "/a/".
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastSegment(output);
        } else if (input == "/..") {
            input = "/";
            dropLastSegment(output);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 so that a leading "/" stays with its segment and is copied
            // with it.
            const auto next = input.find('/', 1);
            const std::string_view segment = input.substr(0, next);
            output += segment;
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

std::string resolveReference(std::string_view baseText, std::string_view reference)
{
    const UriParts base = splitUri(baseText);
    const UriParts ref = splitUri(reference);

    std::optional<std::string_view> scheme;
    std::optional<std::string_view> authority;
    std::string path;
    std::optional<std::string_view> query;
    if (ref.scheme) {
        scheme = ref.scheme;
        authority = ref.authority;
        path = removeDotSegments(ref.path);
        query = ref.query;
    } else {
        if (ref.authority) {
            authority = ref.authority;
            path = removeDotSegments(ref.path);
            query = ref.query;
        } else {
            if (ref.path.empty()) {
                path = base.path;
                query = ref.query ? ref.query : base.query;
            } else {
                path = removeDotSegments(ref.path.starts_with('/') ? std::string(ref.path) : merge(base, ref.path));
                query = ref.query;
            }
            authority = base.authority;
        }
        scheme = base.scheme;
    }

    // RFC 3986 section 5.3, less the fragment.
    std::string result;
    result.reserve(reference.size() + baseText.size());
    // When neither text has a scheme, the result has none and stays a relative reference.
    if (scheme) {
        result += *scheme;
        result += ':';
    }
    if (authority) {
        result += "//";
        result += *authority;
    }
    result += path;
    if (query) {
        result += '?';
        result += *query;
    }
    return result;
}

} // namespace quillon
