/*
 * Cuts and joins URL text at its "/" and "." characters alone. transformeavecracinesite and
 * extensionfichier both start from repertoirecourantdelapage, and the former climbs with
 * repertoiresanspagearriere.
 */
#include "web/UrlPaths.h"

#include "base/AsciiCase.h"

#include <algorithm>

namespace quillon {

std::string repertoiresanspagearriere(std::string_view s)
{
    const auto slash = s.rfind('/');
    if (slash == std::string_view::npos)
        return std::string(s);
    return std::string(s.substr(0, slash));
}

std::string repertoirecourantdelapage(std::string_view s)
{
    const auto slashes = std::count(s.begin(), s.end(), '/');
    // The two slashes of "http://" never mark a directory: such an address keeps its host.
    constexpr std::string_view kHttp = "http://";
    const bool http = compareNoCase(s.substr(0, kHttp.size()), kHttp) == 0;
    if ((http && slashes > 2) || (!http && slashes > 0))
        return std::string(s.substr(0, s.rfind('/')));
    return std::string(s);
}

std::string vireslashterminal(std::string_view s)
{
    if (!s.empty() && s.back() == '/')
        s.remove_suffix(1);
    return std::string(s);
}

std::string transformeavecracinesite(std::string_view link, std::string_view page)
{
    std::size_t climbs = 0;
    while (link.substr(0, 3) == "../") {
        ++climbs;
        link.remove_prefix(3);
    }
    std::string dir = repertoirecourantdelapage(page);
    for (std::size_t i = 0; i < climbs; ++i)
        dir = repertoiresanspagearriere(dir);
    dir += '/';
    dir += link;
    return dir;
}

std::string extensionfichier(std::string_view s)
{
    // One more than the directory's length: when the directory is `s` itself, nothing is left.
    const std::size_t dirLength = repertoirecourantdelapage(s).size() + 1;
    const std::string_view name = dirLength < s.size() ? s.substr(dirLength) : std::string_view();
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string_view ext = name.substr(dot + 1);
    const auto hash = ext.rfind('#');
    if (hash != std::string_view::npos)
        ext = ext.substr(0, hash);
    return std::string(ext);
}

} // namespace quillon
