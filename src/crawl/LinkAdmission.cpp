#include "crawl/LinkAdmission.h"

#include "base/AsciiCase.h"
#include "base/LinkSet.h"
#include "web/SiteScope.h"
#include "web/UrlPaths.h"
#include "web/UrlResolve.h"

#include <string_view>

namespace quillon {

const std::array<LinkAdmission::Stage, LinkAdmission::kStageCount> LinkAdmission::kStages = {
    &LinkAdmission::refuseOtherSchemes, // 1: a scheme other than http(s), an empty or fragment-only value
    &LinkAdmission::resolve, // 2: refuses nothing; resolves each link against the page's final URL
    &LinkAdmission::refuseOtherSites, // 3: another scheme, host or port than the site's, or outside its folder
    &LinkAdmission::refuseSiteRoot, // 4: the site prefix itself (and, folders accepted, with "/")
    &LinkAdmission::refuseOtherTypes, // 5: an extension that begins with no accepted one, or a link the
                                      //    user's exclusions or robots.txt refuse
    &LinkAdmission::refuseStored, // 6: a URL the store holds, ASCII letter case aside
    &LinkAdmission::sortWithoutCase, // 7: refuses nothing; case-insensitive order, blanks first
    &LinkAdmission::refuseRepeats, // 8: an exact repeat of an earlier link
    &LinkAdmission::removeBlanks, // 9: refuses nothing more; the blanks go
};

LinkAdmission::LinkAdmission(UrlStore& store, ScanState& state)
    : m_store(store)
    , m_state(state)
{
}

void LinkAdmission::admit(Links& links, const std::string& pageUrl, const std::function<void(int stage)>& afterStage)
{
    for (int n = 1; n <= kStageCount; ++n) {
        (this->*kStages[static_cast<std::size_t>(n - 1)])(links, pageUrl);
        if (afterStage)
            afterStage(n);
    }
}

void LinkAdmission::refuseOtherSchemes(Links& links, const std::string&)
{
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!isWebLink(links[i]))
            links.blank(i);
    }
}

void LinkAdmission::resolve(Links& links, const std::string& pageUrl)
{
    // The resolved texts replace the harvested ones as they are made, the old ones freed as they go.
    std::string resolved;
    links.rewrite([&](std::size_t, std::string_view entry) -> std::string_view {
        // A blank is a refused link: resolved, it would become the page itself.
        if (entry.empty())
            return entry;
        resolved = resolveReference(pageUrl, entry);
        if (m_policy.rewrites()) {
            std::string rewritten = m_policy.rewrite(resolved);
            if (rewritten != resolved) {
                ++m_state.policyCounts.rewritten;
                resolved = std::move(rewritten);
            }
        }
        return resolved;
    });
}

void LinkAdmission::refuseOtherSites(Links& links, const std::string&)
{
    const SiteScope site(m_state.racinesite);
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!links[i].empty() && !site.contains(links[i]))
            links.blank(i);
    }
}

void LinkAdmission::refuseSiteRoot(Links& links, const std::string&)
{
    // With folder addresses accepted, the root's own folder form would list the root a second time.
    const std::string rootFolder = m_state.racinesite + "/";
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (links[i] == m_state.racinesite || (m_state.acceptsNoExtension && links[i] == rootFolder))
            links.blank(i);
    }
}

void LinkAdmission::refuseOtherTypes(Links& links, const std::string&)
{
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (links[i].empty())
            continue;
        const std::string extension = asciiLower(extensionfichier(links[i]));
        bool accepted = extension.empty() && m_state.acceptsNoExtension;
        for (const std::string& e : m_state.listeextensions)
            accepted = accepted || std::string_view(extension).starts_with(e);
        if (accepted && m_tooDeep) {
            ++m_state.policyCounts.tooDeep;
            leaveOut(links[i], LeftOutReason::TooDeep);
            accepted = false;
        }
        if (accepted && m_policy.trap(links[i])) {
            ++m_state.policyCounts.traps;
            leaveOut(links[i], LeftOutReason::Trap);
            accepted = false;
        }
        if (accepted && m_rules.active()) {
            // Before the store lookup, so that a refused link is never fetched.
            const std::string entry(links[i]);
            const LinkRules::Verdict verdict = m_rules.check(entry);
            if (verdict == LinkRules::Verdict::Disallowed)
                m_state.refusedByRobots.insert(entry);
            if (verdict == LinkRules::Verdict::Excluded)
                leaveOut(links[i], LeftOutReason::Excluded);
            accepted = verdict == LinkRules::Verdict::Admitted;
        }
        if (!accepted)
            links.blank(i);
    }
}

void LinkAdmission::leaveOut(std::string_view link, LeftOutReason reason)
{
    // A page the scan stored from elsewhere (a shallower page) is in the documents all the same.
    std::string url(link);
    if (m_state.leftOutReasons.contains(url) || m_store.isStored(url))
        return;
    m_state.leftOutReasons.emplace(std::move(url), LeftOut { reason, {} });
}

void LinkAdmission::refuseStored(Links& links, const std::string&)
{
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!links[i].empty() && m_store.isStored(std::string(links[i])))
            links.blank(i);
    }
}

void LinkAdmission::sortWithoutCase(Links& links, const std::string&)
{
    // Stable, as sortNoCase: texts equal without regard to case keep their list order.
    links.stableSort([](std::string_view a, std::string_view b) { return compareNoCase(a, b) < 0; });
}

void LinkAdmission::refuseRepeats(Links& links, const std::string&)
{
    // Case variants sort as equals and may stand between two exact repeats: remember every text seen.
    LinkSet seen(links, LinkSet::Compare::Exact, links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!links[i].empty() && !seen.insert(i))
            links.blank(i);
    }
}

void LinkAdmission::removeBlanks(Links& links, const std::string&)
{
    links.removeBlanks();
}

} // namespace quillon
