#include "crawl/LinkAdmission.h"

#include "web/AsciiCase.h"
#include "web/UrlPaths.h"

#include <string_view>
#include <unordered_set>

namespace quillon {

namespace {

    constexpr std::string_view kHttp = "http://";
    constexpr std::string_view kHttps = "https://";

    bool startsWithNoCase(std::string_view text, std::string_view prefix)
    {
        return compareNoCase(text.substr(0, prefix.size()), prefix) == 0;
    }

    bool contains(std::string_view text, std::string_view part)
    {
        return text.find(part) != std::string_view::npos;
    }

} // namespace

const std::array<LinkAdmission::Stage, LinkAdmission::kStageCount> LinkAdmission::kStages = {
    &LinkAdmission::refuseMailLinks, // 1: "mailto:" anywhere, in lower case only
    &LinkAdmission::refuseOtherSites, // 2: a link with "http://" that does not begin with the site prefix
    &LinkAdmission::makeAbsolute, // 3: refuses nothing; joins relative links to the page's folder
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

void LinkAdmission::refuseMailLinks(Links& links, const std::string&)
{
    for (std::string& entry : links) {
        if (contains(entry, "mailto:"))
            entry.clear();
    }
}

void LinkAdmission::refuseOtherSites(Links& links, const std::string&)
{
    const std::string& site = m_state.racinesite;
    for (std::string& entry : links) {
        const bool absolute = contains(entry, kHttp) || (m_state.httpsSite && contains(entry, kHttps));
        if (absolute && !entry.starts_with(site))
            entry.clear();
    }
}

void LinkAdmission::makeAbsolute(Links& links, const std::string& pageUrl)
{
    for (std::string& entry : links) {
        if (entry.empty() || startsWithNoCase(entry, kHttp) || (m_state.httpsSite && startsWithNoCase(entry, kHttps)))
            continue;
        std::string_view link = entry;
        if (link.starts_with("./"))
            link.remove_prefix(2);
        if (link.starts_with("/"))
            link.remove_prefix(1);
        entry = transformeavecracinesite(link, pageUrl);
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
