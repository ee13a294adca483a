#pragma once

// Which resolved links belong to the site being scanned.

#include <string>
#include <string_view>

namespace quillon {

// The site of a root S (given without user information): its scheme, its host with port, and its
// folder F, the path of S when S's last path segment holds no ".", else that path up to and
// including its last "/" (a root typed as a page, "http://site.test/index.html", has the folder "/").
class SiteScope {
public:
    explicit SiteScope(std::string_view root);

    const std::string& folder() const { return m_folder; }

    // Whether the resolved `link` is on the site: same scheme and host with port as S, ASCII
    // letter case aside, and a path under F at a segment boundary ("/blog2/x.html" is not under
    // "/blog", "/blog" and "/blog/x.html" are).
    bool contains(std::string_view link) const;

private:
    std::string m_scheme;
    std::string m_hostPort;
    std::string m_folder;
    bool m_hasAuthority = false;
};

} // namespace quillon
