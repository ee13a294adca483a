// The link resolution (RFC 3986 section 5.2) and the site test over any reference, base and root.

#include "FuzzCheck.h"

#include "web/SiteScope.h"
#include "web/UrlResolve.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using quillon::fuzz::check;

// Whether a path has a complete "." or ".." segment.
bool hasDotSegment(std::string_view path)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (segment == "." || segment == "..")
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

void checkDotRemoval(std::string_view path)
{
    const std::string removed = quillon::removeDotSegments(path);
    check(removed.size() <= path.size(), "removeDotSegments makes a path longer");
    check(!hasDotSegment(removed), "removeDotSegments leaves a dot segment");
    check(quillon::removeDotSegments(removed) == removed, "removeDotSegments changes its own result");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    FuzzedDataProvider input(data, size);
    const std::string reference = input.ConsumeRandomLengthString(4096);
    const std::string base = input.ConsumeRandomLengthString(4096);
    const std::string root = input.ConsumeRemainingBytesAsString();

    checkDotRemoval(reference);
    checkDotRemoval(splitUri(base).path);
    isWebLink(reference);

    const UriParts ref = splitUri(reference);
    const UriParts from = splitUri(base);
    const std::string resolved = resolveReference(base, reference);
    check(resolved.find('#') == std::string::npos, "a resolved link keeps a fragment");
    if (ref.scheme)
        check(resolved.starts_with(std::string(*ref.scheme) + ":"), "a link with a scheme loses it");
    else if (from.scheme)
        check(resolved.starts_with(std::string(*from.scheme) + ":"), "a relative link does not take the base's scheme");

    // A relative path on a base with a host keeps that host, and its path is free of dot segments.
    if (!ref.scheme && !ref.authority && !ref.path.empty() && from.scheme && from.authority) {
        const UriParts out = splitUri(resolved);
        check(out.scheme == from.scheme && out.authority == from.authority, "a relative link leaves the base's host");
        check(!hasDotSegment(out.path), "a resolved path keeps a dot segment");
        check(out.query == ref.query, "a relative link loses its query");
    }

    // Under a root that names a folder ("/" at the end of a clean path), a relative path that does not
    // climb stays on the site.
    const UriParts site = splitUri(root);
    const SiteScope scope(root);
    if (site.scheme && site.authority && (site.path.empty() || site.path.ends_with('/')) && !hasDotSegment(site.path)
        && !reference.empty() && uriScheme(reference).empty() && !reference.starts_with('/') && !ref.path.empty()
        && !hasDotSegment(ref.path)) {
        check(scope.contains(resolveReference(root, reference)), "a relative link of a folder root leaves the site");
    }
    if (scope.contains(resolved)) {
        const UriParts on = splitUri(resolved);
        check(on.scheme && on.authority && on.path.starts_with(scope.folder()),
            "a link on the site is not under its folder");
    }
    return 0;
}
