/*
 * Splits the root once into scheme, host with port and folder, then tests each resolved link
 * against those parts by text, with scheme and host compared regardless of ASCII letter case.
 */
#include "web/SiteScope.h"

#include "base/AsciiCase.h"
#include "web/UrlResolve.h"

namespace quillon {

SiteScope::SiteScope(std::string_view root)
{
    const UriParts parts = splitUri(root);
    m_scheme = parts.scheme.value_or(std::string_view());
    m_hasAuthority = parts.authority.has_value();
    m_hostPort = hostAndPort(parts.authority.value_or(std::string_view()));
    const std::string_view path = parts.path;
    const auto slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "/blog/index.html" gives the folder "/blog/", and "/blog" gives "/blog"; a path "a.html"
    // with no "/" gives an empty folder, because npos plus one wraps to 0.
    m_folder = last.find('.') == std::string_view::npos ? path : path.substr(0, slash + 1);
}

bool SiteScope::contains(std::string_view link) const
{
    const UriParts parts = splitUri(link);
    if (!parts.scheme || compareNoCase(*parts.scheme, m_scheme) != 0)
        return false;
    // A link with no authority is never on the site, and neither is any link when the root has no
    // authority.
    if (!parts.authority || !m_hasAuthority || compareNoCase(hostAndPort(*parts.authority), m_hostPort) != 0)
        return false;
    const std::string_view path = parts.path;
    if (!path.starts_with(m_folder))
        return false;
    // For the folder "/blog", "/blog2/x" fails because the next byte is "2", and "/blog/x" passes;
    // an empty folder, or one already ending in "/", takes every path it starts.
    return m_folder.empty() || m_folder.back() == '/' || path.size() == m_folder.size() || path[m_folder.size()] == '/';
}

} // namespace quillon
