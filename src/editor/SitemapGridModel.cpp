/*
 * Holds one record per loaded store row, numbered in ascending Id order: m_ids gives each record's
 * store Id, m_choices its choice byte, and m_changed, m_owned and m_keys, filled only when a
 * keeper is given, hold the keeper's facts. The rows shown go through m_view, which rebuildView
 * builds from the sort order m_order, the URL filter m_matches and the Shown mode. URL and date
 * texts are read from the store when needed, through a small cache. Edits, undos and redos queue
 * their records in m_waiting, and keepEdits hands them to the keeper before anything reloads,
 * clears or closes the store.
 */
#include "SitemapGridModel.h"

#include "GridTexts.h"
#include "store/StoreError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

using quillon::AdvancedRow;
using quillon::editor::Choice;
using quillon::editor::ChoiceField;
using quillon::editor::fieldText;
using quillon::editor::fieldValue;
using quillon::editor::included;

namespace {

// The field a choice column shows.
ChoiceField fieldOf(int column)
{
    // Any column other than the include and frequency columns maps to Priority, URL and date
    // included, so callers check isChoiceColumn first, as cellText and sort do.
    switch (column) {
    case SitemapGridModel::ColInclure:
        return ChoiceField::Include;
    case SitemapGridModel::ColFrequence:
        return ChoiceField::Frequency;
    default:
        return ChoiceField::Priority;
    }
}

bool isChoiceColumn(int column)
{
    return column == SitemapGridModel::ColInclure || column == SitemapGridModel::ColFrequence
        || column == SitemapGridModel::ColPriorite;
}

// How often a long reading reports its progress.
constexpr long long kProgressRows = 16384;

} // namespace

// The records in store order joined with the rows of one pass over the store.
class SitemapGridModel::RowSource : public quillon::SitemapRowSource {
public:
    // Opens its own pass over the model's store and keeps a reference to the model, so the model
    // and its m_store must outlive it; rowSource makes sure m_store exists.
    explicit RowSource(SitemapGridModel& model)
        : m_model(model)
        , m_rows(*model.m_store)
    {
    }
    void restart() override
    {
        m_rows.restart();
        m_next = 0;
    }
    // Steps store rows and records together, both in Id order. For example, with records holding
    // Ids {3, 7} and a store yielding 3, 5, 7, Id 3 becomes record 0, Id 5 is skipped and Id 7
    // becomes record 1.
    const AdvancedRow* next() override
    {
        std::int64_t id = 0;
        std::string_view url;
        std::string_view date;
        while (m_next < m_model.m_ids.size() && m_rows.next(id, url, date)) {
            // Rows the grid does not hold (left out) are passed over; both sides are in Id order.
            if (id != m_model.m_ids[m_next])
                continue;
            // m_row is reused, so the returned pointer holds only until the next call.
            const auto record = static_cast<std::uint32_t>(m_next++);
            m_row.inclure = m_model.choiceText(record, ChoiceField::Include);
            m_row.url.assign(url);
            // rowDate may return a view into the store's date or into the honest-date map, so it
            // is copied at once.
            m_row.date.assign(m_model.rowDate(url, date));
            m_row.frequence = m_model.choiceText(record, ChoiceField::Frequency);
            m_row.priorite = m_model.choiceText(record, ChoiceField::Priority);
            return &m_row;
        }
        return nullptr;
    }

private:
    SitemapGridModel& m_model;
    quillon::editor::GridStore::Rows m_rows;
    std::size_t m_next = 0;
    AdvancedRow m_row;
};

SitemapGridModel::SitemapGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

SitemapGridModel::~SitemapGridModel() = default;

// A flat table: only the invisible root has rows.
int SitemapGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_view.size());
}

int SitemapGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void SitemapGridModel::checkColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        throw std::out_of_range("grid column " + std::to_string(column) + " out of range");
}

// A binary search, which works only because m_ids stays in ascending Id order. UINT32_MAX means
// the grid holds no such Id; load refuses that many rows, so no real record has this number.
std::uint32_t SitemapGridModel::recordOf(std::int64_t id) const
{
    const auto found = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end() || *found != id)
        return UINT32_MAX;
    return static_cast<std::uint32_t>(found - m_ids.begin());
}

// A direct-mapped cache: record r uses slot r % size, so two records a cache size apart evict each
// other. The returned reference holds only until another call reaches the same slot.
const SitemapGridModel::CachedRow& SitemapGridModel::texts(std::uint32_t record) const
{
    CachedRow& cached = m_cache[record % m_cache.size()];
    if (cached.record != record) {
        cached.record = record;
        cached.url.clear();
        cached.date.clear();
        // A store that fails after the loading shows empty texts rather than stopping the painting.
        try {
            // With honest dates loaded, the stored date is replaced by the honest one, or by an
            // empty text when the URL has none.
            if (m_store && m_store->rowTexts(m_ids[record], cached.url, cached.date) && m_honestDates)
                cached.date = rowDate(cached.url, cached.date);
        } catch (const quillon::StoreError&) {
            // Marking the slot as holding no record makes the next call try the store again.
            cached.record = UINT32_MAX;
        }
    }
    return cached;
}

// Among the other columns, ColUrl gives the URL and every other column gives the date.
std::string SitemapGridModel::cellText(std::uint32_t record, int column) const
{
    if (isChoiceColumn(column))
        return choiceText(record, fieldOf(column));
    const CachedRow& row = texts(record);
    return column == ColUrl ? row.url : row.date;
}

// The choice byte only says that a priority is the row's own; its text lives in m_ownPriorities,
// and a record without an entry shows empty text.
std::string SitemapGridModel::choiceText(std::uint32_t record, ChoiceField field) const
{
    if (field == ChoiceField::Priority
        && quillon::editor::priorityOf(m_choices[record]) == quillon::editor::kPriorityOwn) {
        const auto own = m_ownPriorities.find(record);
        return own != m_ownPriorities.end() ? own->second : std::string();
    }
    return fieldText(m_choices[record], field);
}

// Other choices add nothing and erase nothing; a text left behind is ignored, because choiceText
// reads it only while the priority is the row's own.
void SitemapGridModel::setOwnPriority(std::uint32_t record, Choice choice, std::string text)
{
    if (quillon::editor::priorityOf(choice) == quillon::editor::kPriorityOwn)
        m_ownPriorities[record] = std::move(text);
}

// Puts picker steps and own texts on one scale. Step 5 ("0.5") gives 5 × 1000 = 5000, and an own
// "0.25" gives 0.25 × 10000 = 2500, so it sorts before it. The stable sort keeps ties in store
// order.
std::vector<std::uint32_t> SitemapGridModel::byPriorityValue() const
{
    // In ten-thousandths, the rules' finest; do-not-specify after 1.0, as the picker lists it.
    std::vector<std::uint32_t> value(m_choices.size());
    for (std::uint32_t record = 0; record < m_choices.size(); ++record) {
        const int priority = quillon::editor::priorityOf(m_choices[record]);
        if (priority == quillon::editor::kPriorityOwn)
            value[record] = static_cast<std::uint32_t>(
                std::lround(std::strtod(choiceText(record, ChoiceField::Priority).c_str(), nullptr) * 10000));
        else
            value[record] = static_cast<std::uint32_t>(priority) * 1000;
    }
    std::vector<std::uint32_t> sorted(m_choices.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::stable_sort(
        sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) { return value[a] < value[b]; });
    return sorted;
}

// index.row() is a row of the view; recordAt turns it into a record number before any column is
// read.
QVariant SitemapGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const std::uint32_t record = recordAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The include marker is drawn as a check box, never as text.
        if (index.column() == ColInclure)
            return {};
        return QString::fromStdString(cellText(record, index.column()));
    // The check state only reports the choice; flags() gives no checkable flag, so toggling goes
    // through the editor's actions.
    case Qt::CheckStateRole:
        if (index.column() == ColInclure)
            return included(m_choices[record]) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColUrl || index.column() == ColDate)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignCenter);
    case Qt::FontRole:
        if (index.column() == ColUrl)
            return m_urlFont;
        return {};
    // dateSourceText reads m_honestDates without checking it, so this test is what keeps it from
    // running without honest dates.
    case Qt::ToolTipRole:
        if (index.column() == ColDate && m_honestDates)
            return dateSourceText(texts(record).url);
        return {};
    // The cell's raw UTF-8 bytes, include text included, which the display role hides behind the
    // check box.
    case BytesRole: {
        const std::string value = cellText(record, index.column());
        return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
    }
    default:
        return {};
    }
}

// Vertical headers and out-of-range sections keep the base class's texts.
QVariant SitemapGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_titles[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags SitemapGridModel::flags(const QModelIndex& index) const
{
    // Cells change only through the editor's actions.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Queued edits go to the keeper first, since m_keeper is dropped below. The store stays open, and
// the titles and sort column stay as they were.
void SitemapGridModel::clear()
{
    keepEdits();
    beginResetModel();
    m_ids = {};
    m_choices = {};
    m_order = {};
    m_view = {};
    m_matches = {};
    m_changed = {};
    m_owned = {};
    m_keys = {};
    m_waiting = {};
    m_ownPriorities = {};
    m_included = 0;
    m_keeper = nullptr;
    for (CachedRow& cached : m_cache)
        cached = CachedRow();
    endResetModel();
}

// The map is not owned and must outlive its use here. The cached dates are dropped because they
// were worked out with the earlier map.
void SitemapGridModel::setHonestDates(const std::map<std::string, quillon::HonestDate>* dates)
{
    m_honestDates = dates;
    for (CachedRow& cached : m_cache)
        cached = CachedRow();
}

// With honest dates loaded, the stored date is never shown: a URL missing from the map gets an
// empty date.
std::string_view SitemapGridModel::rowDate(std::string_view url, std::string_view stored) const
{
    if (!m_honestDates)
        return stored;
    const auto honest = m_honestDates->find(std::string(url));
    return honest != m_honestDates->end() ? std::string_view(honest->second.date) : std::string_view();
}

// Needs m_honestDates to be set; a URL the map lacks is reported with the "none" source word.
QString SitemapGridModel::dateSourceText(const std::string& url) const
{
    const quillon::editor::GridTexts& words = quillon::editor::gridTexts();
    const auto honest = m_honestDates->find(url);
    const quillon::DateSource source
        = honest != m_honestDates->end() ? honest->second.source : quillon::DateSource::None;
    const char* word = source == quillon::DateSource::Page ? words.sourcePage
        : source == quillon::DateSource::Server            ? words.sourceServer
        : source == quillon::DateSource::ContentChange     ? words.sourceContent
                                                           : words.sourceNone;
    return QString::fromUtf8(words.dateSource).arg(QString::fromUtf8(word));
}

// Edits are kept before closing, because keepEdits may read a row's URL from the store.
void SitemapGridModel::releaseStore()
{
    keepEdits();
    if (m_store)
        m_store->close();
}

// Returns false when progress asks to stop, leaving the model empty. On any exception it ends the
// keeper's walk, closes the store and throws again. The first pass gathers the Ids; the second,
// run only with a keeper, asks the keeper about each URL.
bool SitemapGridModel::load(const std::string& storeFile, const std::set<std::string>& leftOut,
    quillon::editor::ChoiceKeeper* keeper, const std::function<bool(long long)>& progress)
{
    keepEdits();
    clear();
    m_store = std::make_unique<quillon::editor::GridStore>(storeFile);
    if (keeper) {
        // The keeper's first row goes at the head of the store unless its URL is left out.
        if (auto first = keeper->firstRow(); first && !leftOut.contains(first->first))
            m_store->setLeadingRow(std::move(first->first), std::move(first->second));
    }
    std::vector<std::int64_t> ids;
    std::vector<Choice> choices;
    std::vector<bool> changed;
    std::vector<bool> owned;
    std::vector<std::int64_t> keys;
    std::unordered_map<std::uint32_t, std::string> ownPriorities;
    bool stopped = false;
    long long read = 0;
    // read counts across both passes, so progress is called at 16384, 32768 and so on, and a
    // second pass goes on from the first pass's count. Once stopped, every later call keeps saying
    // stop.
    const auto going = [&] {
        if (progress && ++read % kProgressRows == 0 && !progress(read))
            stopped = true;
        return !stopped;
    };
    try {
        m_store->eachRow(!leftOut.empty(), false, [&](std::int64_t id, std::string_view url, std::string_view) {
            if (!going())
                return false;
            if (!leftOut.empty() && leftOut.contains(std::string(url)))
                return true;
            ids.push_back(id);
            return true;
        });
        // Every record starts with the default choice; the keeper pass overwrites those it knows.
        choices.assign(ids.size(), quillon::editor::kDefaultChoice);
        if (keeper && !stopped) {
            // In the byte order of URL, which lets the keeper answer in one pass over its file.
            changed.assign(ids.size(), false);
            owned.assign(ids.size(), false);
            keys.assign(ids.size(), 0);
            // Records are looked up by binary search on the Id-sorted ids, since this pass comes
            // in URL order.
            m_store->eachByUrl([&](std::int64_t id, std::string_view url) {
                if (!going())
                    return false;
                const auto found = std::lower_bound(ids.begin(), ids.end(), id);
                if (found == ids.end() || *found != id)
                    return true;
                // kept keeps the keeper walking until keptDone is called, which has to happen on
                // success and on failure alike.
                const quillon::editor::ChoiceKeeper::Kept kept = keeper->kept(url);
                const auto record = static_cast<std::size_t>(found - ids.begin());
                choices[record] = kept.choice;
                if (quillon::editor::priorityOf(kept.choice) == quillon::editor::kPriorityOwn)
                    ownPriorities[static_cast<std::uint32_t>(record)] = kept.priority;
                changed[record] = kept.changed;
                owned[record] = kept.owned;
                keys[record] = kept.key;
                return true;
            });
            keeper->keptDone();
        }
    } catch (...) {
        if (keeper)
            keeper->keptDone();
        m_store->close();
        throw;
    }
    // The model was cleared above, so a stopped load leaves it empty with the store still open.
    if (stopped)
        return false;
    // Records are numbered in uint32 and UINT32_MAX means "not held", so a row count that large
    // cannot be used.
    if (ids.size() >= UINT32_MAX)
        throw std::length_error("too many rows for the grid");
    beginResetModel();
    m_ids = std::move(ids);
    m_choices = std::move(choices);
    m_changed = std::move(changed);
    m_owned = std::move(owned);
    m_keys = std::move(keys);
    // Gives back the spare room that push_back growth left behind.
    m_keys.shrink_to_fit();
    m_ownPriorities = std::move(ownPriorities);
    m_ids.shrink_to_fit();
    m_choices.shrink_to_fit();
    m_keeper = keeper;
    // From here on setChoice keeps this count up to date one record at a time.
    m_included = std::count_if(m_choices.begin(), m_choices.end(), [](Choice c) { return included(c); });
    // A fresh load starts in store order with no sort, no filter and every row shown.
    m_order.resize(m_ids.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    m_filterText.clear();
    m_shown = Shown::All;
    m_view = m_order;
    endResetModel();
    return true;
}

// Reads every record's choice again after the keeper's rules have changed. Queued edits are kept
// first; otherwise the walk would return the older saved state and overwrite them.
void SitemapGridModel::reloadKept()
{
    if (!m_keeper || !m_store)
        return;
    keepEdits();
    try {
        m_store->eachByUrl([&](std::int64_t id, std::string_view url) {
            const std::uint32_t record = recordOf(id);
            if (record != UINT32_MAX) {
                const quillon::editor::ChoiceKeeper::Kept kept = m_keeper->kept(url);
                m_choices[record] = kept.choice;
                setOwnPriority(record, kept.choice, kept.priority);
                setOwned(record, kept.owned);
            }
            return true;
        });
    } catch (...) {
        m_keeper->keptDone();
        throw;
    }
    m_keeper->keptDone();
    // undo compares this round with the one an edit saw, to know whether the rules moved since.
    ++m_rulesRound;
    m_included = std::count_if(m_choices.begin(), m_choices.end(), [](Choice c) { return included(c); });
    rebuildView();
    Q_EMIT choicesChanged();
}

// Chooses a strategy by column: value order for priorities with own texts, a counting sort for the
// other choice columns, the store's URL index for URLs, and date ranks for dates. Descending order
// reverses the result, so ties then come in reverse store order.
void SitemapGridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const std::size_t n = m_ids.size();
    std::vector<std::uint32_t> sorted;
    sorted.reserve(n);
    if (column == ColPriorite && !m_ownPriorities.empty()) {
        sorted = byPriorityValue();
    } else if (isChoiceColumn(column)) {
        // A counting sort on the field's few values keeps ties in store order.
        const ChoiceField field = fieldOf(column);
        // Relies on fieldValue returning 0 to 15. starts[v + 1] counts the records with value v;
        // after the running sum, starts[v] is the first slot for value v. With values {2, 0, 2},
        // the slots come out as record 1, then records 0 and 2.
        std::array<std::size_t, 17> starts {};
        for (const Choice c : m_choices)
            ++starts[static_cast<std::size_t>(fieldValue(c, field)) + 1];
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        sorted.resize(n);
        for (std::uint32_t record = 0; record < n; ++record)
            sorted[starts[static_cast<std::size_t>(fieldValue(m_choices[record], field))]++] = record;
    } else if (column == ColUrl && m_store) {
        // The index on Url gives the order; rows the store no longer holds keep their place at the end.
        std::vector<bool> placed(n);
        m_store->idsByUrl([&](std::int64_t id) {
            const std::uint32_t record = recordOf(id);
            if (record != UINT32_MAX && !placed[record]) {
                placed[record] = true;
                sorted.push_back(record);
            }
        });
        // Records the index did not give are appended in store order.
        for (std::uint32_t record = 0; record < n; ++record) {
            if (!placed[record])
                sorted.push_back(record);
        }
    } else if (m_store) {
        // Dates are few and short: each record gets the rank of its date among the distinct ones,
        // then a counting sort on the ranks keeps ties in store order. Nothing of it outlives the sort.
        std::vector<std::uint32_t> dateOf(n, 0);
        // The empty date is preset as index 0, so a record the pass never reaches sorts as if its
        // date were empty.
        std::unordered_map<std::string, std::uint32_t> known { { std::string(), 0 } };
        std::vector<const std::string*> dates { &known.begin()->first };
        std::size_t record = 0;
        // Walks the records forward by Id alongside the store's Id-ordered pass; an Id the grid
        // does not hold is skipped.
        const auto rank = [&](std::int64_t id, std::string_view date) {
            while (record < n && m_ids[record] < id)
                ++record;
            if (record == n || m_ids[record] != id)
                return;
            // Pointers to unordered_map keys stay valid when the map grows, so dates can keep
            // pointing at them.
            const auto [at, added] = known.try_emplace(std::string(date), static_cast<std::uint32_t>(dates.size()));
            if (added)
                dates.push_back(&at->first);
            dateOf[record] = at->second;
        };
        // With honest dates loaded, each row is ranked by its honest date, or by the empty date
        // when it has none.
        if (m_honestDates) {
            m_store->eachRow(true, false, [&](std::int64_t id, std::string_view url, std::string_view) {
                rank(id, rowDate(url, {}));
                return true;
            });
        } else {
            m_store->eachDate(rank);
        }
        // Turns first-seen indices into text order. With "" as 0, "b" seen as 1 and "a" as 2,
        // byText is [0, 2, 1] and rankOf becomes [0, 2, 1], so "a" ranks 1 and "b" ranks 2.
        std::vector<std::uint32_t> byText(dates.size());
        std::iota(byText.begin(), byText.end(), 0u);
        std::sort(
            byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) { return *dates[a] < *dates[b]; });
        std::vector<std::uint32_t> rankOf = byText;
        for (std::uint32_t r = 0; r < byText.size(); ++r)
            rankOf[byText[r]] = r;
        // The same counting sort as for the choice columns, this time over date ranks.
        std::vector<std::size_t> starts(byText.size() + 1, 0);
        for (std::uint32_t r = 0; r < n; ++r) {
            dateOf[r] = rankOf[dateOf[r]];
            ++starts[dateOf[r] + 1];
        }
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        sorted.resize(n);
        for (std::uint32_t r = 0; r < n; ++r)
            sorted[starts[dateOf[r]]++] = r;
    }
    if (order == Qt::DescendingOrder)
        std::reverse(sorted.begin(), sorted.end());
    m_order = std::move(sorted);
    m_sortColumn = column;
    m_sortOrder = order;
    rebuildView();
}

// The store is scanned only when the filter text changes. A filter that keeps every URL leaves
// m_matches empty, which rebuildView takes to mean every record matches.
void SitemapGridModel::setFilter(const QString& text, Shown shown)
{
    if (text != m_filterText) {
        const quillon::editor::UrlFilter filter(text.toStdString());
        std::vector<bool> matches;
        if (!filter.keepsAll() && m_store) {
            matches.assign(m_ids.size(), false);
            std::size_t record = 0;
            // Returning false ends the pass once every record has been passed.
            m_store->eachRow(true, false, [&](std::int64_t id, std::string_view url, std::string_view) {
                // Both in Id order: the records are a subsequence of the store's rows.
                while (record < m_ids.size() && m_ids[record] < id)
                    ++record;
                if (record < m_ids.size() && m_ids[record] == id && filter.matches(url))
                    matches[record] = true;
                return record < m_ids.size();
            });
        }
        m_matches = std::move(matches);
        m_filterText = text;
    }
    m_shown = shown;
    rebuildView();
}

// Keeps m_order's order and drops the records that fail the filter or the Shown mode.
// Shown::Changed shows nothing when no keeper gave change facts; the other modes compare the
// include flag.
void SitemapGridModel::rebuildView()
{
    beginResetModel();
    if (m_matches.empty() && m_shown == Shown::All) {
        m_view = m_order;
    } else {
        m_view.clear();
        for (const std::uint32_t record : m_order) {
            if (!m_matches.empty() && !m_matches[record])
                continue;
            if (m_shown == Shown::Changed) {
                if (m_changed.empty() || !m_changed[record])
                    continue;
            } else if (m_shown != Shown::All && included(m_choices[record]) != (m_shown == Shown::Included)) {
                continue;
            }
            m_view.push_back(record);
        }
        m_view.shrink_to_fit();
    }
    endResetModel();
}

// Row 0 holds the column titles and rows 1 to the view's size hold the rows shown, so row 1 is
// view row 0. Anything else throws out_of_range.
std::string SitemapGridModel::cell(int column, int row) const
{
    checkColumn(column);
    if (row == 0)
        return m_titles[static_cast<size_t>(column)].toStdString();
    if (row < 0 || static_cast<size_t>(row) > m_view.size())
        throw std::out_of_range("grid row " + std::to_string(row) + " out of range");
    return cellText(recordAt(row - 1), column);
}

void SitemapGridModel::setColumnTitle(int column, const QString& title)
{
    checkColumn(column);
    m_titles[static_cast<size_t>(column)] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// Moves m_included by +1 when a record becomes included, by −1 when it stops being included, and
// by 0 otherwise.
void SitemapGridModel::setChoice(std::uint32_t record, Choice value)
{
    m_included += (included(value) ? 1 : 0) - (included(m_choices[record]) ? 1 : 0);
    m_choices[record] = value;
}

// Without a keeper m_owned is empty and ownership is not tracked.
void SitemapGridModel::setOwned(std::uint32_t record, bool owned)
{
    if (!m_owned.empty())
        m_owned[record] = owned;
}

// Records are sorted so that neighbours with the same earlier choice and owned state merge into
// one run: records 4, 5 and 6 sharing both become one run starting at 4 with a count of 3. Records
// the value leaves unchanged are skipped, and the round of the rules is noted for undo.
ChoiceEdit SitemapGridModel::setField(const std::vector<std::uint32_t>& records, ChoiceField field, int value)
{
    keepEdits();
    ChoiceEdit edit;
    edit.field = field;
    edit.value = value;
    edit.rulesRound = m_rulesRound;
    std::vector<std::uint32_t> sorted = records;
    std::sort(sorted.begin(), sorted.end());
    for (const std::uint32_t record : sorted) {
        const Choice before = m_choices[record];
        const Choice after = quillon::editor::withField(before, field, value);
        if (after == before)
            continue;
        const bool wasOwned = owned(record);
        if (!edit.runs.empty() && edit.runs.back().before == before && edit.runs.back().beforeOwned == wasOwned
            && edit.runs.back().first + edit.runs.back().count == record)
            ++edit.runs.back().count;
        else
            edit.runs.push_back({ record, 1, before, wasOwned });
        setChoice(record, after);
        setOwned(record, true);
    }
    if (!edit.runs.empty())
        choicesEdited(edit);
    return edit;
}

// Gives each run back its earlier choice and owned state. When any record goes back to the rules
// and the rules have changed since the edit, reloadKept replaces the stale choices.
void SitemapGridModel::undo(const ChoiceEdit& edit)
{
    keepEdits();
    bool toRules = false;
    for (const ChoiceEdit::Run& run : edit.runs) {
        toRules = toRules || !run.beforeOwned;
        for (std::uint32_t record = run.first; record < run.first + run.count; ++record) {
            setChoice(record, run.before);
            setOwned(record, run.beforeOwned);
        }
    }
    choicesEdited(edit);
    // Rows given back to rules that changed since the edit take what the rules now make of them.
    if (toRules && m_keeper && edit.rulesRound != m_rulesRound)
        reloadKept();
}

// Works out the after-choice again from each run's before-choice, so one run stands for all of its
// records.
void SitemapGridModel::redo(const ChoiceEdit& edit)
{
    keepEdits();
    for (const ChoiceEdit::Run& run : edit.runs) {
        for (std::uint32_t record = run.first; record < run.first + run.count; ++record) {
            setChoice(record, quillon::editor::withField(run.before, edit.field, edit.value));
            setOwned(record, true);
        }
    }
    choicesEdited(edit);
}

// Drops duplicate records, since one record may be queued by several edits. Records without a
// keeper key are named by URL, and a record whose URL the store no longer gives is left out. Only
// called with a keeper, because only choicesEdited fills m_waiting.
void SitemapGridModel::keepEdits()
{
    if (m_waiting.empty())
        return;
    std::sort(m_waiting.begin(), m_waiting.end());
    m_waiting.erase(std::unique(m_waiting.begin(), m_waiting.end()), m_waiting.end());
    std::vector<quillon::editor::ChoiceKeeper::Change> changes;
    std::vector<std::uint32_t> records;
    changes.reserve(m_waiting.size());
    records.reserve(m_waiting.size());
    std::string date;
    for (const std::uint32_t record : m_waiting) {
        quillon::editor::ChoiceKeeper::Change& change = changes.emplace_back();
        // Key 0 means the keeper has no key for the row.
        change.key = m_keys.empty() ? 0 : m_keys[record];
        // Only a row the keeper has no key for is named by its URL, read from the store.
        if (change.key == 0 && !m_store->rowTexts(m_ids[record], change.url, date)) {
            changes.pop_back();
            continue;
        }
        change.choice = m_choices[record];
        change.owned = m_owned.empty() || m_owned[record];
        if (quillon::editor::priorityOf(change.choice) == quillon::editor::kPriorityOwn)
            change.priority = choiceText(record, ChoiceField::Priority);
        records.push_back(record);
    }
    // The keeper may give back new keys, so the rows it just saved are found by key next time
    // instead of by URL.
    m_keeper->keep(changes);
    m_waiting = {};
    if (!m_keys.empty()) {
        for (std::size_t i = 0; i < records.size(); ++i)
            m_keys[records[i]] = changes[i].key;
    }
}

// Queues the edited records for the keeper, if there is one, then marks every cell shown as
// changed and signals that the choices changed.
void SitemapGridModel::choicesEdited(const ChoiceEdit& edit)
{
    // The kept state follows every edit, its undoing and its redoing, as the records stand when kept.
    if (m_keeper) {
        for (const ChoiceEdit::Run& run : edit.runs) {
            for (std::uint32_t record = run.first; record < run.first + run.count; ++record)
                m_waiting.push_back(record);
        }
    }
    // The rows drawn are few: every shown row of the choice columns is marked, the view repaints those it shows.
    if (!m_view.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    Q_EMIT choicesChanged();
}

// Saves queued edits so the rows come out as kept. Without a loaded store, a GridStore on an empty
// file name is made so the source has something to step.
std::unique_ptr<quillon::SitemapRowSource> SitemapGridModel::rowSource()
{
    keepEdits();
    if (!m_store)
        m_store = std::make_unique<quillon::editor::GridStore>(std::string());
    return std::make_unique<RowSource>(*this);
}

// Follows the current view, sort and filter included, and reads the URL and date texts through the
// same cache as painting.
std::vector<AdvancedRow> SitemapGridModel::shownRows() const
{
    std::vector<AdvancedRow> rows;
    rows.reserve(m_view.size());
    for (const std::uint32_t record : m_view) {
        const CachedRow& row = texts(record);
        rows.push_back({ choiceText(record, ChoiceField::Include), row.url, row.date,
            choiceText(record, ChoiceField::Frequency), choiceText(record, ChoiceField::Priority) });
    }
    return rows;
}
