#pragma once

// The link admission: nine stages that turn the links harvested from one page into the new URLs
// of the site to record. Each stage runs over the whole list before the next one begins; a
// refused link is blanked in place, and the last stage removes the blanks.

#include "base/LinkList.h"
#include "crawl/LinkRules.h"
#include "crawl/ScanState.h"
#include "crawl/UrlPolicy.h"
#include "store/UrlStore.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace quillon {

class LinkAdmission {
public:
    static constexpr int kStageCount = 9;

    // Reads the site prefix and the accepted extensions from `state` at each admission, and asks
    // `store` which links it already holds. Both must outlive the admission.
    LinkAdmission(UrlStore& store, ScanState& state);

    // The exclusions and robots rules of the scan, applied at stage 5 after the type test; the
    // links robots.txt refuses are gathered in the state's refusedByRobots.
    void setLinkRules(LinkRules rules) { m_rules = std::move(rules); }
    // The URL policy: links rewritten as they are resolved, traps refused at stage 5; counted in the
    // state's policyCounts.
    void setPolicy(UrlPolicy policy) { m_policy = std::move(policy); }
    // Every link of the next admissions is beyond the depth limit: refused at stage 5, counted.
    void setTooDeep(bool tooDeep) { m_tooDeep = tooDeep; }

    // Runs the nine stages over `links`, harvested from the page whose final URL (after the
    // redirections followed) is `pageUrl`; what is left are the page's admitted links, resolved.
    // `afterStage(n)` runs after stage n (1 to 9), so that the caller can show its progress between
    // stages. Beyond the list, a stage needs at most a table of four bytes per link (the repeats),
    // the sort's buffer, or the list's new texts while the old go.
    void admit(LinkList& links, const std::string& pageUrl, const std::function<void(int stage)>& afterStage = {});

private:
    using Links = LinkList;
    using Stage = void (LinkAdmission::*)(Links& links, const std::string& pageUrl);
    // The stages in their order (LinkAdmission.cpp says what each refuses).
    static const std::array<Stage, kStageCount> kStages;

    void refuseOtherSchemes(Links& links, const std::string& pageUrl);
    void resolve(Links& links, const std::string& pageUrl);
    void refuseOtherSites(Links& links, const std::string& pageUrl);
    void refuseSiteRoot(Links& links, const std::string& pageUrl);
    void refuseOtherTypes(Links& links, const std::string& pageUrl);
    void refuseStored(Links& links, const std::string& pageUrl);
    void sortWithoutCase(Links& links, const std::string& pageUrl);
    void refuseRepeats(Links& links, const std::string& pageUrl);
    void removeBlanks(Links& links, const std::string& pageUrl);
    // A link refused before the store lookup keeps its reason, unless the scan stored it anyway.
    void leaveOut(std::string_view link, LeftOutReason reason);

    UrlStore& m_store;
    ScanState& m_state;
    LinkRules m_rules;
    UrlPolicy m_policy;
    bool m_tooDeep = false;
};

} // namespace quillon
