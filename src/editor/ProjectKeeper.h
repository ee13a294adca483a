#pragma once

// The editor's choices kept in a site's project: each URL opens with the owner's choice or what the
// rules make of the defaults, every edit is saved at once, and the site's root is the first row.

#include "GridChoices.h"
#include "sitemap/ProjectRows.h"
#include "store/Project.h"
#include "web/HonestDate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace quillon::editor {

// The grid's byte of a project's choice (a priority not written as one of the picker's steps is
// kPriorityOwn, its text kept by the caller), and back.
Choice gridChoiceOf(const UrlChoice& choice);
UrlChoice urlChoiceOf(Choice choice);

class ProjectKeeper : public ChoiceKeeper {
public:
    // Opens `projectFile` for the site `root`. Throws ProjectRefusedError, StoreError, RuleError.
    ProjectKeeper(const std::string& projectFile, std::string root);

    Kept kept(std::string_view url) override;
    void keptDone() override;
    void keep(std::vector<Change>& changes) override;
    std::optional<std::pair<std::string, std::string>> firstRow() override;
    bool knowsChanges() const override { return true; }

    ProjectChoices& choices() { return m_choices; }
    // The advanced sitemap's rows as quillon-cli --advanced writes them with this project.
    std::unique_ptr<SitemapRowSource> rowSource(const std::string& storeFile, const std::set<std::string>& leftOut,
        const std::map<std::string, HonestDate>* honestDates);

private:
    class Rows;

    Project m_project;
    ProjectChoices m_choices;
    std::string m_root;
    std::int64_t m_lastScan = 0;
    std::unique_ptr<ProjectChoices::Walk> m_walk;
};

} // namespace quillon::editor
