/*
 * Turns rule texts of the form GLOB=VALUES into ScanRules and merges them with the owner's saved
 * choices into one UrlChoice per URL, and converts choices to and from the editor's grid rows.
 * ProjectChoices keeps the project, the rule texts and their parsed form in step. Its Walk reads
 * the project's facts of each URL and hands them to chosenFor. ProjectRowSource feeds the advanced
 * writer: the root row first, then the store's rows through one Walk, each made a row by
 * advancedRowOf.
 */
#include "sitemap/ProjectRows.h"

#include "base/Wildcard.h"
#include "texts/ProjectTexts.h"
#include "texts/Textes.h"
#include "web/RobotsRules.h"

#include <algorithm>

namespace quillon {

namespace {

    // Accepts at most six bytes of digits with at most one inner dot, whose whole part is 0 or 1,
    // and for 1 only zeros after the dot: "0.25", "0" and "1.00" pass, while "1.5", "00.5", ".5"
    // and "2" fail.
    bool isPriority(std::string_view text)
    {
        // "0", "1", "0.5", "1.0", "0.25": a decimal from 0 to 1.
        if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789.") != std::string_view::npos)
            return false;
        if (text.front() == '.' || text.back() == '.' || text.find('.') != text.rfind('.'))
            return false;
        const std::size_t dot = text.find('.');
        const std::string_view whole = text.substr(0, dot);
        if (whole == "0")
            return true;
        if (whole != "1")
            return false;
        // With no dot the whole text is "1"; the npos test comes first, so dot + 1 is never
        // evaluated then.
        return dot == std::string_view::npos || text.substr(dot + 1).find_first_not_of('0') == std::string_view::npos;
    }

    bool isFrequency(std::string_view word)
    {
        for (const ChangeFrequency& frequency : kChangeFrequencies) {
            if (frequency.keyword != nullptr && word == frequency.keyword)
                return true;
        }
        return false;
    }

    // Maps a protocol word to its grid name in the language in force; an empty or unknown word
    // gives the do-not-specify name.
    std::string nameOfFrequency(const std::string& word)
    {
        for (const ChangeFrequency& frequency : kChangeFrequencies) {
            if (frequency.keyword != nullptr && word == frequency.keyword)
                return *frequency.name;
        }
        return txtnepaspreciser;
    }

} // namespace

ScanRule parseRule(const std::string& text)
{
    // The last "=" splits the text, so a glob may hold "=" itself; an empty glob or an empty value
    // list is refused.
    const std::size_t eq = text.rfind('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw RuleError(txtregleinvalide + text);
    ScanRule rule;
    rule.glob = text.substr(0, eq);
    if (!rule.glob.starts_with('/') && !rule.glob.starts_with('*'))
        throw RuleError(txtregleinvalide + text);
    std::string_view values = std::string_view(text).substr(eq + 1);
    for (;;) {
        const std::size_t comma = values.find(',');
        const std::string_view value = values.substr(0, comma);
        if (value == "include" || value == "exclude")
            rule.include = value == "include";
        else if (isFrequency(value))
            rule.frequency = std::string(value);
        else if (isPriority(value))
            rule.priority = std::string(value);
        else
            throw RuleError(txtregleinvalide + text);
        if (comma == std::string_view::npos)
            break;
        values.remove_prefix(comma + 1);
    }
    return rule;
}

std::vector<ScanRule> parseRules(const std::vector<std::string>& texts)
{
    std::vector<ScanRule> rules;
    for (const std::string& text : texts)
        rules.push_back(parseRule(text));
    return rules;
}

UrlChoice chosenFor(std::string_view url, const std::optional<UrlChoice>& owner, const std::vector<ScanRule>& rules)
{
    if (owner && owner->ownerSet)
        return *owner;
    UrlChoice choice;
    if (rules.empty())
        return choice;
    const std::string target = requestTarget(url);
    for (const ScanRule& rule : rules) {
        if (!wildcardMatches(rule.glob, target, Wildcards::WholeStarQuestion))
            continue;
        if (rule.include)
            choice.include = *rule.include;
        if (rule.frequency)
            choice.frequency = *rule.frequency;
        if (rule.priority)
            choice.priority = *rule.priority;
    }
    return choice;
}

AdvancedRow advancedRowOf(std::string url, std::string date, const UrlChoice& choice)
{
    AdvancedRow row = defaultAdvancedRow(std::move(url), std::move(date));
    row.inclure = choice.include ? kOui : kNon;
    row.frequence = nameOfFrequency(choice.frequency);
    row.priorite = choice.priority.empty() ? txtnepaspreciser : choice.priority;
    return row;
}

UrlChoice choiceOfRow(const AdvancedRow& row)
{
    // The do-not-specify name, or a name not of the language in force, gives an empty frequency;
    // ownerSet makes chosenFor return this choice untouched by rules.
    UrlChoice choice;
    choice.include = row.inclure == kOui;
    choice.frequency = frequencyKeyword(row.frequence);
    choice.priority = row.priorite == txtnepaspreciser ? std::string() : row.priorite;
    choice.ownerSet = true;
    return choice;
}

// m_rules is parsed from m_texts, which is declared, and so initialized, before it.
ProjectChoices::ProjectChoices(Project& project)
    : m_project(project)
    , m_texts(project.rules())
    , m_rules(parseRules(m_texts))
{
}

std::vector<UrlChoice> ProjectChoices::choicesFor(const std::vector<std::string>& urls)
{
    std::vector<std::size_t> order(urls.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices rather than URLs lets one Walk pass over the project in ascending byte order
    // while each choice still lands at its caller's position.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return urls[a] < urls[b]; });
    std::vector<UrlChoice> choices(urls.size());
    Walk walk(*this);
    for (const std::size_t i : order)
        choices[i] = walk.choiceOf(urls[i]);
    return choices;
}

ProjectChoices::Walk::Walk(ProjectChoices& choices, std::int64_t scan)
    : m_choices(choices)
    , m_walk(choices.m_project, scan)
{
}

UrlChoice ProjectChoices::Walk::choiceOf(std::string_view url)
{
    Project::UrlFacts facts;
    return choiceOf(url, facts);
}

UrlChoice ProjectChoices::Walk::choiceOf(std::string_view url, Project::UrlFacts& facts)
{
    facts = m_walk.factsOf(url);
    return chosenFor(url, facts.owner, m_choices.m_rules);
}

void ProjectChoices::setChoices(std::vector<std::pair<std::string, UrlChoice>> choices)
{
    // Marking each as the owner's keeps rules from overriding it later; the vector is a copy, so
    // the caller's stays unmarked.
    for (auto& [url, choice] : choices)
        choice.ownerSet = true;
    m_project.setChoices(choices);
}

void ProjectChoices::setChoice(const std::string& url, UrlChoice choice)
{
    choice.ownerSet = true;
    m_project.setChoice(url, choice);
}

Project& ProjectChoices::project()
{
    return m_project;
}

void ProjectChoices::setRules(const std::vector<std::string>& rules)
{
    // Parsing first means a RuleError leaves the project and both members as they were; the
    // members change only after the project has taken the texts.
    std::vector<ScanRule> parsed = parseRules(rules);
    m_project.setRules(rules);
    m_texts = rules;
    m_rules = std::move(parsed);
}

ProjectRowSource::ProjectRowSource(UrlStore& store, ProjectChoices& choices, std::string root,
    const std::set<std::string>& leftOut, std::function<void()> beforeRow,
    const std::map<std::string, HonestDate>* honestDates)
    : m_cursor(store)
    , m_choices(choices)
    , m_walk(choices)
    , m_root(std::move(root))
    , m_leftOut(leftOut)
    , m_beforeRow(std::move(beforeRow))
    , m_honestDates(honestDates)
{
}

void ProjectRowSource::restart()
{
    m_cursor.restart();
    m_rootGiven = false;
}

// With honestDates the stored date is dropped, and a URL missing from the map gets an empty date,
// so its block has no <lastmod>. The row lives in m_row and is replaced by the next call.
const AdvancedRow* ProjectRowSource::rowOf(std::string url, std::string date)
{
    const UrlChoice choice = m_walk.choiceOf(url);
    if (m_honestDates) {
        const auto honest = m_honestDates->find(url);
        date = honest != m_honestDates->end() ? honest->second.date : std::string();
    }
    m_row = advancedRowOf(std::move(url), std::move(date), choice);
    return &m_row;
}

const AdvancedRow* ProjectRowSource::next()
{
    // beforeRow runs first, so a stop it throws comes before any reading.
    if (m_beforeRow)
        m_beforeRow();
    // The root is offered once per pass, and only when it is not left out, has been scanned and is
    // not gone; otherwise reading goes straight to the store.
    if (!m_rootGiven) {
        m_rootGiven = true;
        if (!m_leftOut.contains(m_root)) {
            const std::optional<RememberedUrl> root = m_choices.project().remembered(m_root);
            if (root && root->lastScan > 0 && !root->gone)
                return rowOf(m_root, root->date);
        }
    }
    StoredUrl stored;
    while (m_cursor.next(stored)) {
        if (!m_leftOut.contains(stored.url))
            return rowOf(std::move(stored.url), std::move(stored.linklastmodified));
    }
    return nullptr;
}

} // namespace quillon
