/*
 * Checks an absolute URL against the user's exclusion patterns, then robots rules, and returns the
 * first refusal found, or admission.
 */
#include "crawl/LinkRules.h"

#include "base/Wildcard.h"

namespace quillon {

LinkRules::LinkRules(std::vector<std::string> exclusions, std::optional<RobotsRules> robots)
    : m_exclusions(std::move(exclusions))
    , m_robots(std::move(robots))
{
}

LinkRules::Verdict LinkRules::check(std::string_view url) const
{
    if (!active())
        return Verdict::Admitted;
    const std::string target = requestTarget(url);
    // The first matching pattern ends the test, so robots rules are never consulted for an
    // excluded URL.
    for (const std::string& pattern : m_exclusions) {
        if (wildcardMatches(pattern, target, Wildcards::WholeStarQuestion))
            return Verdict::Excluded;
    }
    if (m_robots && !m_robots->allowed(target))
        return Verdict::Disallowed;
    return Verdict::Admitted;
}

} // namespace quillon
