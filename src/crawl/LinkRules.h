#pragma once

// The refusals that come before the store lookup besides the admission's own: the user's
// exclusions and the site's robots.txt rules.

#include "web/RobotsRules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class LinkRules {
public:
    enum class Verdict {
        Admitted,
        Excluded, // its path matches one of the user's exclusions
        Disallowed, // robots.txt disallows it
    };

    // Refuses nothing.
    LinkRules() = default;
    // `exclusions` are glob patterns on a URL's path and query; `robots` the site's rules, if obeyed.
    LinkRules(std::vector<std::string> exclusions, std::optional<RobotsRules> robots);

    // What the rules say of the absolute URL `url`; exclusions are tried first.
    Verdict check(std::string_view url) const;
    // Whether any rule can refuse a link (no rule: the admission is exactly as without them).
    bool active() const { return !m_exclusions.empty() || m_robots.has_value(); }

private:
    std::vector<std::string> m_exclusions;
    std::optional<RobotsRules> m_robots;
};

} // namespace quillon
