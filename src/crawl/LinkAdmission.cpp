#include "crawl/LinkAdmission.h"

#include "web/AsciiCase.h"
#include "web/SiteScope.h"
#include "web/UrlPaths.h"
#include "web/UrlResolve.h"

#include <string_view>
#include <unordered_set>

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
    for (std::string& entry : links) {
        if (!isWebLink(entry))
            entry.clear();
    }
}

void LinkAdmission::resolve(Links& links, const std::string& pageUrl)
{
    for (std::string& entry : links) {
        // A blank is a refused link: resolved, it would become the page itself.
        if (!entry.empty())
            entry = resolveReference(pageUrl, entry);
    }
}

void LinkAdmission::refuseOtherSites(Links& links, const std::string&)
{
    const SiteScope site(m_state.racinesite);
    for (std::string& entry : links) {
        if (!entry.empty() && !site.contains(entry))
            entry.clear();
    }
}

void LinkAdmission::refuseSiteRoot(Links& links, const std::string&)
{
    // With folder addresses accepted, the root's own folder form would list the root a second time.
    const std::string rootFolder = m_state.racinesite + "/";
    for (std::string& entry : links) {
        if (entry == m_state.racinesite || (m_state.acceptsNoExtension && entry == rootFolder))
            entry.clear();
    }
}

void LinkAdmission::refuseOtherTypes(Links& links, const std::string&)
{
    for (std::string& entry : links) {
        if (entry.empty())
            continue;
        const std::string extension = asciiLower(extensionfichier(entry));
        bool accepted = extension.empty() && m_state.acceptsNoExtension;
        for (const std::string& e : m_state.listeextensions)
            accepted = accepted || std::string_view(extension).starts_with(e);
        if (accepted && m_rules.active()) {
            // Before the store lookup, so that a refused link is never fetched.
            const LinkRules::Verdict verdict = m_rules.check(entry);
            if (verdict == LinkRules::Verdict::Disallowed)
                m_state.refusedByRobots.insert(entry);
            accepted = verdict == LinkRules::Verdict::Admitted;
        }
        if (!accepted)
            entry.clear();
    }
}

void LinkAdmission::refuseStored(Links& links, const std::string&)
{
    for (std::string& entry : links) {
        if (!entry.empty() && m_store.isStored(entry))
            entry.clear();
    }
}

void LinkAdmission::sortWithoutCase(Links& links, const std::string&)
{
    sortNoCase(links);
}

void LinkAdmission::refuseRepeats(Links& links, const std::string&)
{
    // Case variants sort as equals and may stand between two exact repeats: remember every text seen.
    std::unordered_set<std::string> seen;
    for (std::string& entry : links) {
        if (entry.empty())
            continue;
        if (!seen.insert(entry).second)
            entry.clear();
    }
}

void LinkAdmission::removeBlanks(Links& links, const std::string&)
{
    std::erase(links, std::string());
}

} // namespace quillon
