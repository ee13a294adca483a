#pragma once

// The advanced sitemap's rows with a site's project: the owner's choices and the rules for pages
// not chosen yet, merged in one place for the editor and the command line.

#include "sitemap/SitemapDocument.h"
#include "sitemap/SitemapFiles.h"
#include "store/Project.h"
#include "store/UrlStore.h"
#include "web/HonestDate.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A rule not written as GLOB=VALUES; the message says which, in the language in force.
class RuleError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// "GLOB=VALUES": GLOB on the path as --exclude takes it; VALUES a comma list of include or exclude,
// a frequency word (always ... never) and a priority 0.0 to 1.0. Each field the rule names is set.
struct ScanRule {
    std::string glob;
    std::optional<bool> include;
    std::optional<std::string> frequency;
    std::optional<std::string> priority;
};

// Throws RuleError.
ScanRule parseRule(const std::string& text);
std::vector<ScanRule> parseRules(const std::vector<std::string>& texts);

// What `url` gets: the owner's choice when there is one; else the defaults (included, monthly, 0.5)
// with, for each field, the last matching rule that names it.
UrlChoice chosenFor(std::string_view url, const std::optional<UrlChoice>& owner, const std::vector<ScanRule>& rules);

// The grid's row of a choice, names in the language in force.
AdvancedRow advancedRowOf(std::string url, std::string date, const UrlChoice& choice);
// A grid row back as a choice of the owner's.
UrlChoice choiceOfRow(const AdvancedRow& row);

// The editor's way to the project's choices. Reads merge the rules in; each change is saved at once.
class ProjectChoices {
public:
    // `project` must outlive this. Throws RuleError for a stored rule that no longer parses.
    explicit ProjectChoices(Project& project);

    // The choice of each URL, in order: the owner's, else what the rules make of the defaults. One
    // walk over the project in byte order of URL, whatever the order asked.
    std::vector<UrlChoice> choicesFor(const std::vector<std::string>& urls);
    // The owner's choice for `url`, saved at once; rules apply to it no more.
    void setChoice(const std::string& url, UrlChoice choice);
    // The owner's choices of many URLs, saved at once in one transaction.
    void setChoices(std::vector<std::pair<std::string, UrlChoice>> choices);

    // The choices of URLs asked one by one: one pass over the project when they come in ascending
    // byte order (a search each otherwise). Must not outlive the ProjectChoices.
    class Walk {
    public:
        // `scan`: the scan whose changes factsOf reports (0: none).
        explicit Walk(ProjectChoices& choices, std::int64_t scan = 0);
        // What `url` gets, as choicesFor says. Throws StoreError.
        UrlChoice choiceOf(std::string_view url);
        // The same with the project's facts of it (gone, the scan's change). Throws StoreError.
        UrlChoice choiceOf(std::string_view url, Project::UrlFacts& facts);
        void finish() { m_walk.finish(); }

    private:
        ProjectChoices& m_choices;
        Project::Walk m_walk;
    };
    // The rules, as given; setRules checks and saves them at once (throws RuleError, saving nothing).
    const std::vector<std::string>& rules() const { return m_texts; }
    void setRules(const std::vector<std::string>& rules);
    Project& project();

private:
    Project& m_project;
    std::vector<std::string> m_texts;
    std::vector<ScanRule> m_rules;
};

// The advanced sitemap's rows with a project, read one at a time: the root first (with the date the
// project keeps for it, unless it is gone), then every stored URL in store order, each with its choice; the URLs in
// `leftOut` excepted. `beforeRow`, when given, runs before each row is read (a stop may throw from it).
// With `honestDates` (which must outlive it), a row's date is its honest one, none when not dated.
class ProjectRowSource : public SitemapRowSource {
public:
    ProjectRowSource(UrlStore& store, ProjectChoices& choices, std::string root, const std::set<std::string>& leftOut,
        std::function<void()> beforeRow = nullptr, const std::map<std::string, HonestDate>* honestDates = nullptr);
    void restart() override;
    const AdvancedRow* next() override;

private:
    const AdvancedRow* rowOf(std::string url, std::string date);

    UrlStore::RowCursor m_cursor;
    ProjectChoices& m_choices;
    ProjectChoices::Walk m_walk;
    std::string m_root;
    const std::set<std::string>& m_leftOut;
    std::function<void()> m_beforeRow;
    const std::map<std::string, HonestDate>* m_honestDates;
    bool m_rootGiven = false;
    AdvancedRow m_row;
};

} // namespace quillon
