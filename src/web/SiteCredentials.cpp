#include "web/SiteCredentials.h"

#include "base/AsciiCase.h"
#include "web/UrlResolve.h"

namespace quillon {

bool SiteCredentials::appliesTo(std::string_view url) const
{
    const UriParts parts = splitUri(url);
    return parts.scheme && parts.authority && compareNoCase(*parts.scheme, scheme) == 0
        && compareNoCase(hostAndPort(*parts.authority), hostPort) == 0;
}

RootWithoutUserInfo takeUserInfo(std::string_view root)
{
    const UriParts parts = splitUri(root);
    if (!parts.authority)
        return { std::string(root), std::nullopt };
    const std::string_view authority = *parts.authority;
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos)
        return { std::string(root), std::nullopt };

    // The authority is a view into `root`: cut its user information out of the text around it.
    const std::size_t start = static_cast<std::size_t>(authority.data() - root.data());
    RootWithoutUserInfo result;
    result.root = std::string(root.substr(0, start)) + std::string(root.substr(start + at + 1));
    const std::string_view userInfo = authority.substr(0, at);
    if (!userInfo.empty()) {
        const auto colon = userInfo.find(':');
        SiteCredentials credentials;
        // User information is percent-encoded in a URL ("p%40ss" is "p@ss"); the server wants the bytes.
        credentials.user = percentDecoded(userInfo.substr(0, colon));
        if (colon != std::string_view::npos)
            credentials.password = percentDecoded(userInfo.substr(colon + 1));
        credentials.scheme = std::string(parts.scheme.value_or(std::string_view()));
        credentials.hostPort = std::string(authority.substr(at + 1));
        result.credentials = std::move(credentials);
    }
    return result;
}

} // namespace quillon
