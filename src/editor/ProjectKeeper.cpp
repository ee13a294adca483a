#include "ProjectKeeper.h"

#include "store/ProjectChoiceSaves.h"
#include "store/UrlStore.h"

namespace quillon::editor {

Choice gridChoiceOf(const UrlChoice& choice)
{
    int frequency = static_cast<int>(kChangeFrequencies.size()) - 1;
    for (std::size_t i = 0; i < kChangeFrequencies.size(); ++i) {
        if (kChangeFrequencies[i].keyword != nullptr && choice.frequency == kChangeFrequencies[i].keyword)
            frequency = static_cast<int>(i);
    }
    // The rules accept 0.0 to 1.0 with up to four decimals; the picker has "0.0" to "1.0", as urlChoiceOf
    // writes them. Any other text is shown and written as it stands. (Read without building the picker's
    // texts: this runs for every row of an opening.)
    const std::string& text = choice.priority;
    int priority = text.empty() ? kPriorityNotSpecified : kPriorityOwn;
    if (text.size() == 3 && text[1] == '.' && ((text[0] == '0' && text[2] >= '0' && text[2] <= '9') || text == "1.0"))
        priority = (text[0] - '0') * 10 + (text[2] - '0');
    return makeChoice(choice.include, frequency, priority);
}

UrlChoice urlChoiceOf(Choice choice)
{
    UrlChoice out;
    out.include = included(choice);
    const char* keyword = kChangeFrequencies[static_cast<std::size_t>(frequencyOf(choice))].keyword;
    out.frequency = keyword != nullptr ? keyword : "";
    const int priority = priorityOf(choice);
    // kPriorityOwn's text is the caller's.
    out.priority = priority >= kPriorityNotSpecified
        ? std::string()
        : std::to_string(priority / 10) + '.' + std::to_string(priority % 10);
    out.ownerSet = true;
    return out;
}

// The project's rows read from a store of its own, which lives as long as they do.
class ProjectKeeper::Rows : public SitemapRowSource {
public:
    Rows(ProjectKeeper& keeper, const std::string& storeFile, const std::set<std::string>& leftOut,
        const std::map<std::string, HonestDate>* honestDates)
        : m_store(storeFile)
        , m_rows(m_store, keeper.m_choices, keeper.m_root, leftOut, nullptr, honestDates)
    {
    }
    void restart() override { m_rows.restart(); }
    const AdvancedRow* next() override { return m_rows.next(); }

private:
    UrlStore m_store;
    ProjectRowSource m_rows;
};

ProjectKeeper::ProjectKeeper(const std::string& projectFile, std::string root)
    : m_project(projectFile)
    , m_choices(m_project)
    , m_root(std::move(root))
    , m_lastScan(m_project.lastScan())
{
}

ChoiceKeeper::Kept ProjectKeeper::kept(std::string_view url)
{
    if (!m_walk)
        m_walk = std::make_unique<ProjectChoices::Walk>(m_choices, m_lastScan);
    Project::UrlFacts facts;
    const UrlChoice choice = m_walk->choiceOf(url, facts);
    const Choice grid = gridChoiceOf(choice);
    return { grid, facts.change == PageChange::New || facts.change == PageChange::Changed, facts.owner.has_value(),
        facts.id, priorityOf(grid) == kPriorityOwn ? choice.priority : std::string() };
}

void ProjectKeeper::keptDone()
{
    // The walk's statement holds a read lock on the file while it steps.
    m_walk.reset();
}

void ProjectKeeper::keep(std::vector<Change>& changes)
{
    keptDone();
    // By the project's row ids the opening read: a large edit reads no URL back.
    std::vector<ChoiceSave> saves;
    saves.reserve(changes.size());
    for (Change& change : changes) {
        ChoiceSave& save = saves.emplace_back();
        save.id = change.key;
        if (change.key <= 0)
            save.url = std::move(change.url);
        save.choice = urlChoiceOf(change.choice);
        if (priorityOf(change.choice) == kPriorityOwn)
            save.choice.priority = change.priority;
        save.choice.ownerSet = change.owned;
    }
    saveChoices(m_choices.project(), saves);
    for (std::size_t i = 0; i < saves.size(); ++i)
        changes[i].key = saves[i].id;
}

std::optional<std::pair<std::string, std::string>> ProjectKeeper::firstRow()
{
    // As the command line lists it: a root the project saw in a scan and that is not gone.
    const std::optional<RememberedUrl> root = m_project.remembered(m_root);
    if (!root || root->lastScan <= 0 || root->gone)
        return std::nullopt;
    return std::make_pair(m_root, root->date);
}

std::unique_ptr<SitemapRowSource> ProjectKeeper::rowSource(const std::string& storeFile,
    const std::set<std::string>& leftOut, const std::map<std::string, HonestDate>* honestDates)
{
    keptDone();
    return std::make_unique<Rows>(*this, storeFile, leftOut, honestDates);
}

} // namespace quillon::editor
