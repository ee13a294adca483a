#pragma once

// The editor's grid as a table model. Each URL is a compact record (its store id and one byte of
// choices); the URL and date texts stay in the store and are read for the rows drawn, through a
// small cache, and for the rows a sort, a filter or a write needs. The rows shown are the records
// in the sort's order that pass the filter.

#include "GridChoices.h"
#include "GridStore.h"
#include "UrlFilter.h"
#include "sitemap/SitemapDocument.h"
#include "sitemap/SitemapFiles.h"
#include "web/HonestDate.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// What one edit changed: the records in runs of equal earlier choices (and, with a keeper, of equal
// ownership: whether the owner had chosen them or the rules did), the field and its new value.
struct ChoiceEdit {
    struct Run {
        std::uint32_t first;
        std::uint32_t count;
        quillon::editor::Choice before;
        bool beforeOwned = false;
    };
    std::vector<Run> runs;
    quillon::editor::ChoiceField field = quillon::editor::ChoiceField::Include;
    int value = 0;
    // The keeper's rules as they were when the edit was made (see SitemapGridModel::reloadKept).
    std::uint64_t rulesRound = 0;
};

class SitemapGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColInclure = 0, ColUrl = 1, ColDate = 2, ColFrequence = 3, ColPriorite = 4, ColumnCount = 5 };
    // The cell's bytes as a QByteArray, for any column.
    static constexpr int BytesRole = Qt::UserRole + 1;
    // Which rows the filter keeps besides its text; Changed: those the keeper says the last scan
    // found new or changed.
    enum class Shown { All, Included, LeftOut, Changed };

    explicit SitemapGridModel(QObject* parent = nullptr);
    ~SitemapGridModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Orders the records by `column` (ties in store order); the filter stays.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Empties the grid and reads the store file `storeFile`: every row in Id order, those whose URL is
    // in `leftOut` excepted, with the choices `keeper` kept (when given, its first row before the
    // store's) or the defaults. `progress`,
    // when given, hears the rows read so far now and then and answers false to stop (the grid then
    // stays empty, and false is answered). Throws StoreError, the grid then empty.
    bool load(const std::string& storeFile, const std::set<std::string>& leftOut,
        quillon::editor::ChoiceKeeper* keeper = nullptr, const std::function<bool(long long)>& progress = nullptr);
    void clear();
    // Asks the keeper again for every row's choice (after its rules changed).
    void reloadKept();
    bool knowsChanges() const { return m_keeper && m_keeper->knowsChanges(); }
    // With `dates` (the last scan's honest dates, which must outlive the model's use of them), a
    // row's date is its honest one, none when the scan did not date it; without, the stored one.
    void setHonestDates(const std::map<std::string, quillon::HonestDate>* dates);
    // Keeps the edits waiting, then lets the store file go until the next reading.
    void releaseStore();

    // Shows the records whose URL `text` matches (see UrlFilter) among those `shown` keeps. Throws StoreError.
    void setFilter(const QString& text, Shown shown);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    long long recordCount() const { return static_cast<long long>(m_ids.size()); }
    long long includedCount() const { return m_included; }

    // Cells addressed as a string grid does: row 0 is the title row, rows 1..n the rows shown.
    // Addressing a cell outside the grid throws std::out_of_range.
    std::string cell(int column, int row) const;
    void setColumnTitle(int column, const QString& title);

    // The record shown at grid row `row` (0-based), and the records of all rows shown.
    std::uint32_t recordAt(int row) const { return m_view[static_cast<std::size_t>(row)]; }
    const std::vector<std::uint32_t>& shownRecords() const { return m_view; }
    quillon::editor::Choice choice(std::uint32_t record) const { return m_choices[record]; }

    // Sets `field` to `value` on `records` (any order, no repeats); answers what changed, no run for
    // records that had the value already.
    ChoiceEdit setField(const std::vector<std::uint32_t>& records, quillon::editor::ChoiceField field, int value);
    // Puts back the choices an edit found, or makes it again.
    void undo(const ChoiceEdit& edit);
    void redo(const ChoiceEdit& edit);
    // With a keeper, the choices an edit, its undoing or its redoing changed wait for keepEdits, so
    // that the grid can answer first; every other step of the model keeps them before it goes on.
    // Throws StoreError, the choices then still waiting.
    void keepEdits();
    bool editsWaiting() const { return !m_waiting.empty(); }

    // Every record in store order, as the advanced writer reads rows; the model must outlive it.
    std::unique_ptr<quillon::SitemapRowSource> rowSource();
    // The rows shown, as full rows (tests and small grids).
    std::vector<quillon::AdvancedRow> shownRows() const;

    // The smaller font of the URL column.
    void setUrlFont(const QFont& font) { m_urlFont = font; }

Q_SIGNALS:
    // An edit, its undoing or its redoing changed choices.
    void choicesChanged();

private:
    class RowSource;
    struct CachedRow {
        std::uint32_t record = UINT32_MAX;
        std::string url;
        std::string date;
    };

    static void checkColumn(int column);
    // The record of store id `id`, or UINT32_MAX.
    std::uint32_t recordOf(std::int64_t id) const;
    const CachedRow& texts(std::uint32_t record) const;
    std::string cellText(std::uint32_t record, int column) const;
    // The text of a choice field of `record`, its own priority's included.
    std::string choiceText(std::uint32_t record, quillon::editor::ChoiceField field) const;
    // Notes the text of a priority kept as kPriorityOwn.
    void setOwnPriority(std::uint32_t record, quillon::editor::Choice choice, std::string text);
    // The records in the order of their priorities' values, ties in store order.
    std::vector<std::uint32_t> byPriorityValue() const;
    // The date cell's tooltip with honest dates: where the row's date came from.
    QString dateSourceText(const std::string& url) const;
    void rebuildView();
    // The date a row shows and writes, from its URL and its stored date.
    std::string_view rowDate(std::string_view url, std::string_view stored) const;
    void setChoice(std::uint32_t record, quillon::editor::Choice value);
    bool owned(std::uint32_t record) const { return !m_owned.empty() && m_owned[record]; }
    void setOwned(std::uint32_t record, bool owned);
    void choicesEdited(const ChoiceEdit& edit);

    std::unique_ptr<quillon::editor::GridStore> m_store;
    quillon::editor::ChoiceKeeper* m_keeper = nullptr;
    const std::map<std::string, quillon::HonestDate>* m_honestDates = nullptr;
    // One entry per record, in store (Id) order.
    std::vector<std::int64_t> m_ids;
    std::vector<quillon::editor::Choice> m_choices;
    // Whether the last scan found each record new or changed, whether its choice is the owner's, and
    // the keeper's key of it; all empty without a keeper.
    std::vector<bool> m_changed;
    std::vector<bool> m_owned;
    std::vector<std::int64_t> m_keys;
    // Counts the keeper's rule changes (reloadKept).
    std::uint64_t m_rulesRound = 0;
    // The records whose choices the keeper has yet to keep.
    std::vector<std::uint32_t> m_waiting;
    // The texts of the priorities a keeper gave that are none of the picker's steps. An edit to a step
    // leaves the text here, so that its undoing finds it again.
    std::unordered_map<std::uint32_t, std::string> m_ownPriorities;
    long long m_included = 0;
    // Every record in the sort's order, and those shown.
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_view;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_filterText;
    Shown m_shown = Shown::All;
    // Whether each record's URL matches the filter's text; empty when the text keeps all.
    std::vector<bool> m_matches;

    mutable std::array<CachedRow, 1024> m_cache;
    std::array<QString, ColumnCount> m_titles;
    QFont m_urlFont;
};
