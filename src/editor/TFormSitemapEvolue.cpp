/*
 * Runs the advanced sitemap editor, a modal dialog around a SitemapGridModel shown in a table. It
 * offers search, a row-kind filter, sorting by title click, include, frequency and priority edits,
 * undo, and save. Each opening (FormShow) wipes the last session and loads the store through the
 * model behind a delayed progress dialog, and each closing releases the store. Every edit goes
 * through edit(), which asks the model for a ChoiceEdit and pushes it as a ChoiceCommand. The undo
 * stack's indexChanged then repaints before keepEdits, so the grid answers first. Saving streams
 * every store row, not just the visible ones, to writeSitemapEvolue through ProgressRows.
 */
#include "TFormSitemapEvolue.h"

#include "GridTexts.h"
#include "IncludeCheckDelegate.h"
#include "ProjectKeeper.h"
#include "SitemapGridModel.h"
#include "TFormChoixFrequence.h"
#include "TFormChoixPriorite.h"
#include "TFormRegles.h"
#include "base/Settings.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "gui/ScreenFit.h"
#include "sitemap/SitemapFiles.h"
#include "texts/Textes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QUndoCommand>
#include <QVBoxLayout>

#include <algorithm>

using quillon::AdvancedRow;
using quillon::editor::ChoiceField;
using quillon::gui::guarded;
using quillon::gui::runGuarded;

namespace {

// How far left of the pointer, in pixels, the picker opens after a double-click on the frequency
// title; every other cell uses no shift.
constexpr int kFrequencyTitleShift = 300;

// QString::fromStdString reads the bytes as UTF-8.
QString display(const std::string& text)
{
    return QString::fromStdString(text);
}

// The undo limit: at least the last 50 edits.
constexpr int kUndoLimit = 100;
// The pause in typing after which the search field filters.
constexpr int kFilterDelayMs = 250;

// Any column other than frequency and priority, the URL and date ones included, falls back to
// Include. Every caller here passes only the two picker columns.
ChoiceField fieldOfColumn(int column)
{
    return column == SitemapGridModel::ColFrequence ? ChoiceField::Frequency
        : column == SitemapGridModel::ColPriorite   ? ChoiceField::Priority
                                                    : ChoiceField::Include;
}

// One edit on the grid's choices: made when pushed, undone and redone from what it found.
class ChoiceCommand : public QUndoCommand {
public:
    // Receives an edit that SitemapGridModel::setField has already applied. The model is not owned
    // and must outlive the command.
    ChoiceCommand(SitemapGridModel* model, ChoiceEdit edit)
        : m_model(model)
        , m_edit(std::move(edit))
    {
    }
    void undo() override { m_model->undo(m_edit); }
    void redo() override
    {
        // The edit is already made when pushed.
        if (m_made)
            m_model->redo(m_edit);
        m_made = true;
    }

private:
    SitemapGridModel* m_model;
    ChoiceEdit m_edit;
    // QUndoStack::push calls redo once at once; that first call only sets this flag, and only
    // later redos replay the edit on the model.
    bool m_made = false;
};

// A stopped write: thrown from the rows the writer reads, so that it stages nothing more and the
// files in place stay as they were.
struct WriteStopped { };

// The grid's rows as the writer reads them, the progress shown every few rows.
class ProgressRows : public quillon::SitemapRowSource {
public:
    // Wraps `rows` without owning it. `progress` receives the count of rows read so far and
    // answers false to stop.
    ProgressRows(quillon::SitemapRowSource& rows, std::function<bool(long long)> progress)
        : m_rows(rows)
        , m_progress(std::move(progress))
    {
    }
    // The count restarts with the rows, so a writer that reads the source again reports from zero
    // and is asked again before its first row.
    void restart() override
    {
        m_rows.restart();
        m_read = 0;
    }
    const AdvancedRow* next() override
    {
        // The post-increment tests the count before this row, so progress hears 0, 4096, 8192 …
        // before the 1st, 4097th, 8193rd row; m_read - 1 is that same count. A false answer throws
        // before the row is read.
        if (m_read++ % kRowsPerStep == 0 && !m_progress(m_read - 1))
            throw WriteStopped();
        return m_rows.next();
    }

private:
    // Rows read between two progress calls.
    static constexpr long long kRowsPerStep = 4096;
    quillon::SitemapRowSource& m_rows;
    std::function<bool(long long)> m_progress;
    long long m_read = 0;
};

} // namespace

TFormSitemapEvolue::TFormSitemapEvolue(TFormChoixFrequence* frequence, TFormChoixPriorite* priorite, QWidget* parent)
    : QDialog(parent)
    , m_frequence(frequence)
    , m_priorite(priorite)
    , m_storeFile(quillon::settings::kStoreFile)
{
    setObjectName(QStringLiteral("FormSitemapEvolue"));
    setModal(true);
    quillon::gui::fitToScreen(this, QSize(1000, 700), QSize(500, 300));

    LabelNbreFichiers = new QLabel(this);
    LabelNbreFichiers->setObjectName(QStringLiteral("LabelNbreFichiers"));

    m_model = new SitemapGridModel(this);
    QFont urlFont = font();
    // The URL font is 85% of the dialog's point size: a 10 pt font gives 8.5 pt.
    urlFont.setPointSizeF(urlFont.pointSizeF() * 0.85);
    m_model->setUrlFont(urlFont);

    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(m_model);
    StringGrid1->setItemDelegateForColumn(SitemapGridModel::ColInclure, new IncludeCheckDelegate(StringGrid1));
    // No item editor ever opens. Every change goes through the double-click, key and menu handlers
    // below.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are selected whole, with Shift and Ctrl; Ctrl+A selects every row shown.
    StringGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setWordWrap(false);
    // Tab leaves the grid for the next control; the arrows move between cells.
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->setCornerButtonEnabled(false);
    // Fixed row heights keep large stores cheap to lay out and scroll: no row is ever measured.
    QHeaderView* rows = StringGrid1->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = StringGrid1->horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignCenter);
    columns->setStretchLastSection(false);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    // Column -1 shows no sort indicator until a sort is made.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    layOutColumns();
    // A click only records the column. The sort is made when m_sortTimer fires, unless a
    // double-click stops the timer first.
    connect(columns, &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });
    m_sortTimer.setSingleShot(true);
    // The wait equals the system's double-click interval, so the second click of a double-click
    // arrives before the sort would start.
    m_sortTimer.setInterval(QApplication::doubleClickInterval());
    connect(&m_sortTimer, &QTimer::timeout, this, guarded([this] {
        const int column = m_pendingSort;
        m_pendingSort = -1;
        // Clicking the column already sorted ascending sorts it descending, and any other click
        // sorts ascending. Three clicks on the date column give ascending, descending, then
        // ascending again.
        const bool again = column == m_model->sortColumn() && m_model->sortOrder() == Qt::AscendingOrder;
        sortByColumn(column, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    }));
    // The viewport receives mouse presses and double-clicks, the view itself key presses; both
    // reach eventFilter.
    StringGrid1->viewport()->installEventFilter(this);
    StringGrid1->installEventFilter(this);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
        [this](QPoint at) { showGridMenu(StringGrid1->viewport()->mapToGlobal(at)); });
    // After every model reset, the column widths and the sort indicator are set again and the
    // status line is recounted.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        layOutColumns();
        updateStatus();
    });
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateStatus(); });
    connect(m_model, &SitemapGridModel::choicesChanged, this, [this] { updateStatus(); });

    m_undo.setUndoLimit(kUndoLimit);

    LabelRecherche = new QLabel(this);
    LabelRecherche->setObjectName(QStringLiteral("LabelRecherche"));
    EditRecherche = new QLineEdit(this);
    EditRecherche->setObjectName(QStringLiteral("EditRecherche"));
    EditRecherche->setClearButtonEnabled(true);
    LabelRecherche->setBuddy(EditRecherche);
    LabelLignes = new QLabel(this);
    LabelLignes->setObjectName(QStringLiteral("LabelLignes"));
    ComboBoxLignes = new QComboBox(this);
    ComboBoxLignes->setObjectName(QStringLiteral("ComboBoxLignes"));
    // Three items, filled by applyTexts. A fourth, the changed rows, is added or removed by
    // offerChangedRows.
    ComboBoxLignes->addItems({ QString(), QString(), QString() });
    LabelLignes->setBuddy(ComboBoxLignes);
    LabelEtat = new QLabel(this);
    LabelEtat->setObjectName(QStringLiteral("LabelEtat"));
    LabelEtat->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Tab focus lets the keyboard reach the status line and select its text.
    LabelEtat->setFocusPolicy(Qt::TabFocus);
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(kFilterDelayMs);
    // Typing only restarts the timer, so the filter runs 250 ms after the last keystroke. Return
    // or a change of row kind filters at once.
    connect(EditRecherche, &QLineEdit::textChanged, this, [this] { m_filterTimer.start(); });
    connect(&m_filterTimer, &QTimer::timeout, this, guarded([this] { applyFilter(); }));
    connect(EditRecherche, &QLineEdit::returnPressed, this, guarded([this] { applyFilter(); }));
    connect(ComboBoxLignes, &QComboBox::currentIndexChanged, this, guarded([this] { applyFilter(); }));
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        EditRecherche->setFocus(Qt::ShortcutFocusReason);
        EditRecherche->selectAll();
    });

    ProgressTravail = new QProgressDialog(this);
    ProgressTravail->setObjectName(QStringLiteral("ProgressTravail"));
    ProgressTravail->setWindowModality(Qt::WindowModal);
    // A range of 0..0 makes a busy bar with no percentage, since neither a load nor a write knows
    // its row count ahead.
    ProgressTravail->setRange(0, 0);
    // With auto reset and auto close off, only endProgress hides the dialog.
    ProgressTravail->setAutoReset(false);
    ProgressTravail->setAutoClose(false);
    ProgressTravail->reset();

    MenuGrille = new QMenu(this);
    MenuGrille->setObjectName(QStringLiteral("MenuGrille"));
    // Four actions, matched by position in applyTexts and showGridMenu: include, leave out,
    // frequency, priority.
    for (int item = 0; item < 4; ++item)
        MenuGrille->addAction(QString());
    // Filtered rather than taken from sectionDoubleClicked: the header keeps the pixels by each border
    // for a resize-to-contents, and those pixels are part of the title cell.
    columns->viewport()->installEventFilter(this);

    ButtonEnregistreSitemapEvolue = new QPushButton(this);
    ButtonEnregistreSitemapEvolue->setObjectName(QStringLiteral("ButtonEnregistreSitemapEvolue"));
    ButtonAide = new QPushButton(this);
    ButtonAide->setObjectName(QStringLiteral("ButtonAide"));
    ButtonQuitte = new QPushButton(this);
    ButtonQuitte->setObjectName(QStringLiteral("ButtonQuitte"));
    ButtonAnnulerModif = new QPushButton(this);
    ButtonAnnulerModif->setObjectName(QStringLiteral("ButtonAnnulerModif"));
    ButtonRetablir = new QPushButton(this);
    ButtonRetablir->setObjectName(QStringLiteral("ButtonRetablir"));
    ButtonRegles = new QPushButton(this);
    ButtonRegles->setObjectName(QStringLiteral("ButtonRegles"));
    // Shown only when setProject gives a project.
    ButtonRegles->setVisible(false);
    for (QPushButton* button :
        { ButtonEnregistreSitemapEvolue, ButtonAnnulerModif, ButtonRetablir, ButtonRegles, ButtonAide, ButtonQuitte })
        button->setAutoDefault(false);
    // From here on these buttons are enabled only by the undo stack's canUndoChanged and
    // canRedoChanged signals below.
    ButtonAnnulerModif->setEnabled(false);
    ButtonRetablir->setEnabled(false);
    // The grid answers an edit, its undoing or its redoing first; the choices are kept right after,
    // before anything else can happen.
    connect(&m_undo, &QUndoStack::indexChanged, this, guarded([this] { answerThenKeep(); }));
    connect(&m_undo, &QUndoStack::canUndoChanged, ButtonAnnulerModif, &QWidget::setEnabled);
    connect(&m_undo, &QUndoStack::canRedoChanged, ButtonRetablir, &QWidget::setEnabled);
    // Guarded: with a project, an undo or a redo writes to its file.
    connect(ButtonAnnulerModif, &QPushButton::clicked, this, guarded([this] { m_undo.undo(); }));
    connect(ButtonRetablir, &QPushButton::clicked, this, guarded([this] { m_undo.redo(); }));
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, guarded([this] { m_undo.undo(); }));
    // Both Ctrl+Shift+Z and Ctrl+Y redo, whatever the platform's standard Redo key is.
    auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
    connect(redo, &QShortcut::activated, this, guarded([this] { m_undo.redo(); }));
    auto* redoY = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this);
    connect(redoY, &QShortcut::activated, this, guarded([this] { m_undo.redo(); }));
    connect(ButtonEnregistreSitemapEvolue, &QPushButton::clicked, this,
        guarded([this] { ButtonEnregistreSitemapEvolueClick(); }));
    connect(ButtonAide, &QPushButton::clicked, this, guarded([this] { ButtonAideClick(); }));
    connect(ButtonRegles, &QPushButton::clicked, this, guarded([this] { ButtonReglesClick(); }));
    connect(ButtonQuitte, &QPushButton::clicked, this, guarded([this] { ButtonQuitteClick(); }));

    auto* search = new QHBoxLayout;
    search->addWidget(LabelRecherche);
    search->addWidget(EditRecherche, 1);
    search->addWidget(LabelLignes);
    search->addWidget(ComboBoxLignes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonEnregistreSitemapEvolue);
    buttons->addWidget(ButtonAnnulerModif);
    buttons->addWidget(ButtonRetablir);
    buttons->addWidget(ButtonRegles);
    buttons->addStretch();
    buttons->addWidget(ButtonAide);
    buttons->addWidget(ButtonQuitte);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelNbreFichiers);
    layout->addLayout(search);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(LabelEtat);
    layout->addLayout(buttons);
    // Tab goes from the search to the grid, then the status line and the buttons.
    setTabOrder(EditRecherche, ComboBoxLignes);
    setTabOrder(ComboBoxLignes, StringGrid1);
    setTabOrder(StringGrid1, LabelEtat);
    setTabOrder(LabelEtat, ButtonEnregistreSitemapEvolue);
    setTabOrder(ButtonEnregistreSitemapEvolue, ButtonAnnulerModif);
    setTabOrder(ButtonAnnulerModif, ButtonRetablir);
    setTabOrder(ButtonRetablir, ButtonRegles);
    setTabOrder(ButtonRegles, ButtonAide);
    setTabOrder(ButtonAide, ButtonQuitte);

    // Comes last because applyTexts writes to every widget and menu action made above.
    applyTexts();
}

TFormSitemapEvolue::~TFormSitemapEvolue() = default;

// Both read SitemapGridModel::cell, where row 0 is the title row. cellBytes keeps the stored bytes
// as they are, while cell decodes them as UTF-8.
QString TFormSitemapEvolue::cell(int column, int row) const
{
    return display(m_model->cell(column, row));
}

std::string TFormSitemapEvolue::cellBytes(int column, int row) const
{
    return m_model->cell(column, row);
}

void TFormSitemapEvolue::applyTexts()
{
    using quillon::gui::displayText;
    const quillon::editor::GridTexts& texts = quillon::editor::gridTexts();
    setWindowTitle(displayText(quillon::txttitreevolue));
    LabelNbreFichiers->setText(displayText(quillon::txtnbrefichiers));
    ButtonEnregistreSitemapEvolue->setText(displayText(quillon::txtenregistresitemap));
    ButtonAide->setText(displayText(quillon::txtboutonaide));
    ButtonQuitte->setText(displayText(quillon::txtboutonquitte));
    const std::string* const titles[SitemapGridModel::ColumnCount] = { &quillon::txtcolinclure, &quillon::txtcolurl,
        &quillon::txtcoldatemodif, &quillon::txtcolfrequence, &quillon::txtcolpriorite };
    for (int column = 0; column < SitemapGridModel::ColumnCount; ++column)
        m_model->setColumnTitle(column, displayText(*titles[column]));

    LabelRecherche->setText(QString::fromUtf8(texts.search));
    EditRecherche->setPlaceholderText(QString::fromUtf8(texts.searchHint));
    // The accessible name drops the '&' that marks the label's shortcut letter in its visible
    // text.
    EditRecherche->setAccessibleName(QString::fromUtf8(texts.search).remove(QLatin1Char('&')));
    EditRecherche->setAccessibleDescription(QString::fromUtf8(texts.searchHint));
    LabelLignes->setText(QString::fromUtf8(texts.shown));
    ComboBoxLignes->setAccessibleName(QString::fromUtf8(texts.shown).remove(QLatin1Char('&')));
    const char* const shown[] = { texts.allRows, texts.includedRows, texts.leftOutRows };
    for (int item = 0; item < 3; ++item)
        ComboBoxLignes->setItemText(item, QString::fromUtf8(shown[item]));
    // Item 3 exists only while offerChangedRows keeps it.
    if (ComboBoxLignes->count() > 3)
        ComboBoxLignes->setItemText(3, QString::fromUtf8(texts.changedRows));
    ButtonRegles->setText(QString::fromUtf8(texts.rules));
    StringGrid1->setAccessibleName(QString::fromUtf8(texts.gridName));
    StringGrid1->setAccessibleDescription(QString::fromUtf8(texts.gridDescription));
    LabelEtat->setAccessibleName(QString::fromUtf8(texts.statusName));
    ButtonAnnulerModif->setText(QString::fromUtf8(texts.undo));
    ButtonRetablir->setText(QString::fromUtf8(texts.redo));
    const char* const items[] = { texts.include, texts.leaveOut, texts.frequency, texts.priority };
    const QList<QAction*> actions = MenuGrille->actions();
    for (int item = 0; item < 4; ++item)
        actions[item]->setText(QString::fromUtf8(items[item]));
    updateStatus();
}

// Counts the title row as a string grid does: an editor showing 3 rows answers 4.
int TFormSitemapEvolue::rowCount() const
{
    return m_model->rowCount() + 1;
}

std::vector<AdvancedRow> TFormSitemapEvolue::gridRows() const
{
    return m_model->shownRows();
}

void TFormSitemapEvolue::showEvent(QShowEvent* event)
{
    // Spontaneous show events (a minimised window restored) are not openings. A store that fails
    // is reported here and the editor opens empty.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TFormSitemapEvolue::hideEvent(QHideEvent* event)
{
    // The store is the main window's between two openings: no connection of the editor stays on it.
    if (!event->spontaneous())
        quillon::gui::runGuarded([this] { m_model->releaseStore(); });
    QDialog::hideEvent(event);
}

void TFormSitemapEvolue::FormShow()
{
    // Nothing of an earlier opening survives, even when the store fails part way.
    m_undo.clear();
    m_sortTimer.stop();
    m_filterTimer.stop();
    {
        // Blocked so that clearing the search and resetting the row kind start no filter on the
        // previous contents.
        const QSignalBlocker quiet(EditRecherche);
        EditRecherche->clear();
    }
    {
        const QSignalBlocker quiet(ComboBoxLignes);
        ComboBoxLignes->setCurrentIndex(0);
    }
    StringGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // The model is emptied before the load, so a load that throws leaves an empty grid. It keeps
    // only a pointer to the honest dates, which must stay unchanged while this opening lasts.
    m_model->clear();
    m_model->setHonestDates(m_honestDates ? &*m_honestDates : nullptr);
    LabelNbreFichiers->setText(quillon::gui::displayText(quillon::txtnbrefichiers));
    bool loaded = false;
    // Starting the clock now means the progress dialog appears only once loading has taken
    // progressDelayMs.
    m_progressClock.start();
    try {
        loaded = m_model->load(m_storeFile, m_leftOut, m_keeper,
            [this](long long rows) { return progressing(quillon::editor::gridTexts().loading, rows); });
    } catch (...) {
        // endProgress runs on both paths, so a failing load never leaves the progress dialog up.
        // The exception then reaches runGuarded in showEvent.
        endProgress();
        throw;
    }
    endProgress();
    if (!loaded) {
        // Stopped: the editor does not open on part of the rows.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Adds or removes the changed-rows item, now that the freshly loaded model knows whether its
    // keeper reports changes.
    offerChangedRows();
    LabelNbreFichiers->setText(
        QString::number(m_model->recordCount()) + QLatin1Char(' ') + quillon::gui::displayText(quillon::txtfichiers));
    // A keeper holds choices as they were last edited, so they are as saved as they will ever be.
    m_undo.setClean();
    updateStatus();
}

// Shared by load and save, and called with the rows done so far. The dialog appears only after
// progressDelayMs of work; after that, each call updates its label and processes events. Both
// callers take a false answer as a request to stop.
bool TFormSitemapEvolue::progressing(const char* text, long long rows)
{
    // A caller that started no clock gets one here, so the delay is still measured.
    if (!m_progressClock.isValid())
        m_progressClock.start();
    if (!ProgressTravail->isVisible() && m_progressClock.elapsed() >= progressDelayMs) {
        ProgressTravail->setCancelButtonText(QString::fromUtf8(quillon::editor::gridTexts().stop));
        ProgressTravail->setWindowTitle(windowTitle());
        ProgressTravail->show();
    }
    if (ProgressTravail->isVisible()) {
        // `text` holds a %1 that takes the row count, such as 8192.
        ProgressTravail->setLabelText(QString::fromUtf8(text).arg(rows));
        // The window stays live: it repaints, and Stop is heard.
        QCoreApplication::processEvents();
    }
    // wasCanceled stays true until endProgress resets the dialog, so after Stop every later call
    // also answers false.
    return !ProgressTravail->wasCanceled();
}

void TFormSitemapEvolue::endProgress()
{
    // An invalid clock makes the next progressing that no caller started begin its own delay.
    m_progressClock.invalidate();
    ProgressTravail->reset();
    ProgressTravail->hide();
}

void TFormSitemapEvolue::layOutColumns()
{
    QHeaderView* columns = StringGrid1->horizontalHeader();
    // Starting widths in pixels for include, URL, date, frequency and priority. The URL's 580 is
    // then overridden by the stretch below.
    const int widths[] = { 50, 580, 80, 140, 140 };
    for (int column = 0; column < SitemapGridModel::ColumnCount; ++column) {
        columns->setSectionResizeMode(column, QHeaderView::Interactive);
        StringGrid1->setColumnWidth(column, widths[column]);
    }
    // The URL column takes the width the others leave, so that all five show without a horizontal
    // scroll bar; a long address is cut in its cell.
    columns->setSectionResizeMode(SitemapGridModel::ColUrl, QHeaderView::Stretch);
    columns->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
}

std::vector<int> TFormSitemapEvolue::selectedRows() const
{
    // The selection's ranges may overlap after Ctrl-clicks: merged as intervals, then listed.
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange& range : StringGrid1->selectionModel()->selection())
        spans.emplace_back(range.top(), range.bottom());
    std::sort(spans.begin(), spans.end());
    std::vector<int> rows;
    int next = 0;
    // Spans (2,5) and (4,7) give rows 2 to 7, each once: the second span starts at next = 6. The
    // rows come out in ascending order.
    for (const auto& [top, bottom] : spans) {
        for (int row = std::max(top, next); row <= bottom; ++row)
            rows.push_back(row);
        next = std::max(next, bottom + 1);
    }
    return rows;
}

// Records of the selected rows, in row order and each once, as setField's no-repeats rule needs.
std::vector<std::uint32_t> TFormSitemapEvolue::selectedRecords() const
{
    std::vector<std::uint32_t> records;
    const std::vector<int> rows = selectedRows();
    records.reserve(rows.size());
    for (const int row : rows)
        records.push_back(m_model->recordAt(row));
    return records;
}

// An out-of-range row gives no records. A row inside the selection gives the whole selection, any
// other row only itself, so acting on an unselected row never touches the selection.
std::vector<std::uint32_t> TFormSitemapEvolue::targets(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    if (StringGrid1->selectionModel()->isRowSelected(row))
        return selectedRecords();
    return { m_model->recordAt(row) };
}

// An empty list or an edit that changed nothing pushes no command, so undo never steps over a
// no-op. push calls redo, which only marks the command made, and indexChanged then keeps the
// choices.
void TFormSitemapEvolue::edit(const std::vector<std::uint32_t>& records, ChoiceField field, int value)
{
    if (records.empty())
        return;
    ChoiceEdit made = m_model->setField(records, field, value);
    if (made.runs.empty())
        return;
    m_undo.push(new ChoiceCommand(m_model, std::move(made)));
}

// Falls back to the current row when no row is selected.
void TFormSitemapEvolue::setOnSelection(ChoiceField field, int value)
{
    std::vector<std::uint32_t> records = selectedRecords();
    const QModelIndex current = StringGrid1->currentIndex();
    if (records.empty() && current.isValid())
        records.push_back(m_model->recordAt(current.row()));
    edit(records, field, value);
}

void TFormSitemapEvolue::toggleInclude(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The new value is the opposite of this row's own state, applied to every target. Starting
    // from a ticked row in a mixed selection, all selected rows become unticked.
    const bool include = !quillon::editor::included(m_model->choice(m_model->recordAt(row)));
    edit(targets(row), ChoiceField::Include, include ? 1 : 0);
}

void TFormSitemapEvolue::updateStatus()
{
    // LabelEtat is made after the selection and model signals are connected, so a signal that
    // fires in between finds it null.
    if (!LabelEtat)
        return;
    const QString status = QString::fromUtf8(quillon::editor::gridTexts().status);
    // The status text takes three %N values: rows shown, rows selected, records included.
    LabelEtat->setText(status.arg(m_model->rowCount())
                           .arg(static_cast<long long>(selectedRows().size()))
                           .arg(m_model->includedCount()));
}

void TFormSitemapEvolue::headerClicked(int column)
{
    // Sorting waits out the double-click time: a double-click on a title is its whole-column edit.
    m_pendingSort = column;
    m_sortTimer.start();
}

// A column outside 0..4 is ignored.
void TFormSitemapEvolue::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= SitemapGridModel::ColumnCount)
        return;
    // The wait cursor is restored on both paths. The exception then goes on to the guarded slot
    // that called this.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_model->sort(column, order);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TFormSitemapEvolue::applyFilter()
{
    // Stops the timer, so that a Return or a row-kind change is not followed by a second filtering
    // when the timer fires.
    m_filterTimer.stop();
    const int shown = ComboBoxLignes->currentIndex();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Combo indexes 0 to 3 map to All, Included, LeftOut and Changed. Index 3 exists only
        // while offerChangedRows keeps the changed-rows item.
        m_model->setFilter(EditRecherche->text(),
            shown == 1       ? SitemapGridModel::Shown::Included
                : shown == 2 ? SitemapGridModel::Shown::LeftOut
                : shown == 3 ? SitemapGridModel::Shown::Changed
                             : SitemapGridModel::Shown::All);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TFormSitemapEvolue::showGridMenu(QPoint at)
{
    // The picker rows come from the current cell as it stands when the menu is asked for.
    const QModelIndex current = StringGrid1->currentIndex();
    // An empty grid shows no menu.
    if (m_model->rowCount() == 0)
        return;
    const QList<QAction*> actions = MenuGrille->actions();
    QAction* chosen = MenuGrille->exec(at);
    if (!chosen)
        return;
    runGuarded([&] {
        // Actions 0 and 1 set include to 1 or 0 on the selection. Actions 2 and 3 open the
        // frequency or priority picker for the current row, or for row 1 when there is none.
        if (chosen == actions[0] || chosen == actions[1]) {
            setOnSelection(ChoiceField::Include, chosen == actions[0] ? 1 : 0);
            return;
        }
        const int column = chosen == actions[2] ? SitemapGridModel::ColFrequence : SitemapGridModel::ColPriorite;
        pickFor(column, current.isValid() ? current.row() + 1 : 1, at);
    });
}

bool TFormSitemapEvolue::eventFilter(QObject* watched, QEvent* event)
{
    // Keys that gridKey does not use go on to the view's normal navigation.
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        bool used = false;
        runGuarded([&] { used = gridKey(static_cast<QKeyEvent*>(event)); });
        if (used)
            return true;
    }
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A press inside a selection of several rows may be the first half of a double-click that
        // edits all of them: the selection is kept for that double-click.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = StringGrid1->indexAt(mouse->position().toPoint());
        m_pressSelection.clear();
        // Only a plain press on a row already selected keeps the selection; Shift and Ctrl presses
        // change it as usual.
        if (index.isValid() && mouse->modifiers() == Qt::NoModifier
            && StringGrid1->selectionModel()->isRowSelected(index.row()))
            m_pressSelection = StringGrid1->selectionModel()->selection();
    }
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex index = StringGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid()) {
            // If the double-click lands inside the kept selection, that selection is put back, so
            // the edit reaches all of its rows.
            if (!m_pressSelection.isEmpty() && m_pressSelection.contains(index))
                StringGrid1->selectionModel()->select(m_pressSelection, QItemSelectionModel::ClearAndSelect);
            // row + 1 because StringGrid1DblClick counts the title as row 0.
            runGuarded([&] { StringGrid1DblClick(index.column(), index.row() + 1); });
        }
        m_pressSelection.clear();
        // Every double-click on the cells is consumed, so the view never handles it itself.
        return true;
    }
    QHeaderView* header = StringGrid1->horizontalHeader();
    if (watched == header->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The first click's sort is not made.
        m_sortTimer.stop();
        m_pendingSort = -1;
        // Puts the indicator back on the sort actually in force, in case the first click moved it.
        header->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
        const int column = header->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Row 0 stands for the title, so the edit applies to every shown row of that column.
        if (column >= 0)
            runGuarded([&] { StringGrid1DblClick(column, 0); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// row 0 is the title, rows 1..n the rows shown.
void TFormSitemapEvolue::StringGrid1DblClick(int column, int row)
{
    const int n = m_model->rowCount();
    if (column < 0 || row < 0 || row > n)
        return;
    switch (column) {
    case SitemapGridModel::ColInclure:
        if (row > 0) {
            toggleInclude(row - 1);
        } else if (n > 0) {
            // The whole column follows row 1: ticked becomes all unticked, anything else all ticked.
            const bool include = !quillon::editor::included(m_model->choice(m_model->recordAt(0)));
            // shownRecords, so a filter limits a whole-column edit to the rows it shows.
            edit(m_model->shownRecords(), ChoiceField::Include, include ? 1 : 0);
        }
        break;
    case SitemapGridModel::ColFrequence:
    case SitemapGridModel::ColPriorite: {
        // At the pointer; the frequency title's picker opens to its left.
        const int shift = column == SitemapGridModel::ColFrequence && row == 0 ? kFrequencyTitleShift : 0;
        pickFor(column, row, QCursor::pos() - QPoint(shift, 0));
        break;
    }
    default:
        break;
    }
}

void TFormSitemapEvolue::pickFor(int column, int row, QPoint at)
{
    // A cell's picker starts on the cell's value; a column's on its first item.
    const std::string start = row > 0 ? m_model->cell(column, row) : std::string();
    // What the choice applies to, taken before the picker opens: the row's selection, or the column.
    const std::vector<std::uint32_t> records = row > 0 ? targets(row - 1) : m_model->shownRecords();
    QDialog* picker = nullptr;
    if (column == SitemapGridModel::ColFrequence && m_frequence) {
        m_frequence->setStartValue(start);
        picker = m_frequence;
    } else if (column == SitemapGridModel::ColPriorite && m_priorite) {
        m_priorite->setStartValue(start);
        picker = m_priorite;
    }
    // An empty answer means Cancel, or no picker for this column; nothing is edited.
    const std::string choice = askPicker(picker, at);
    if (choice.empty())
        return;
    const ChoiceField field = fieldOfColumn(column);
    // A text that fieldFromText cannot read gives no value and no edit.
    if (const std::optional<int> value = quillon::editor::fieldFromText(field, choice))
        edit(records, field, *value);
}

// Space toggles include on the current row, or on its whole selection. Return, Enter and F2 open a
// picker only on frequency and priority cells; on other cells the view keeps the key.
bool TFormSitemapEvolue::gridKey(QKeyEvent* event)
{
    const QModelIndex current = StringGrid1->currentIndex();
    // Ctrl+Space and the like keep the view's own meaning.
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    // Any modifier except the keypad flag leaves the key to the view.
    if (!current.isValid() || others != Qt::NoModifier)
        return false;
    const int row = current.row() + 1;
    switch (event->key()) {
    case Qt::Key_Space:
        toggleInclude(current.row());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2: {
        if (current.column() != SitemapGridModel::ColFrequence && current.column() != SitemapGridModel::ColPriorite)
            return false;
        // Just below the cell, so that the choice is made beside what it changes.
        const QRect cell = StringGrid1->visualRect(current);
        pickFor(current.column(), row, StringGrid1->viewport()->mapToGlobal(cell.bottomLeft()));
        return true;
    }
    default:
        return false;
    }
}

// The project serves as the keeper that load receives at the next opening and as the owner of the
// rules. A null project leaves the editor without either and hides the rules button.
void TFormSitemapEvolue::setProject(quillon::editor::ProjectKeeper* project)
{
    m_project = project;
    m_keeper = project;
    ButtonRegles->setVisible(project != nullptr);
}

void TFormSitemapEvolue::offerChangedRows()
{
    const QSignalBlocker quiet(ComboBoxLignes);
    // Signals are blocked, so adding or removing item 3 starts no filtering. This runs after each
    // load, since the keeper can differ from one opening to the next.
    if (m_model->knowsChanges() && ComboBoxLignes->count() == 3)
        ComboBoxLignes->addItem(QString::fromUtf8(quillon::editor::gridTexts().changedRows));
    else if (!m_model->knowsChanges() && ComboBoxLignes->count() > 3)
        ComboBoxLignes->removeItem(3);
}

// TFormRegles saves the rules itself on OK; Cancel changes nothing, and no reload is made.
void TFormSitemapEvolue::ButtonReglesClick()
{
    if (!m_project)
        return;
    TFormRegles rules(m_project->choices(), this);
    if (rules.exec() != QDialog::Accepted)
        return;
    // The rows without an owner's choice follow the new rules; the owner's choices stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_model->reloadKept();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// Either picker may be null; askPicker then answers nothing for that column.
void TFormSitemapEvolue::setPickers(TFormChoixFrequence* frequence, TFormChoixPriorite* priorite)
{
    m_frequence = frequence;
    m_priorite = priorite;
}

// exec blocks until the picker closes. The answer is then read from the global valeurchoisie,
// where the pickers leave their choice.
std::string TFormSitemapEvolue::askPicker(QDialog* picker, QPoint at)
{
    if (!picker)
        return {};
    picker->move(at);
    picker->exec();
    return quillon::valeurchoisie;
}

void TFormSitemapEvolue::answerThenKeep()
{
    // Returns at once when the index moved with nothing waiting.
    if (!m_model->editsWaiting())
        return;
    // Draws the new choices at once, before keepEdits writes them.
    if (isVisible())
        repaint();
    m_model->keepEdits();
}

void TFormSitemapEvolue::ButtonEnregistreSitemapEvolueClick()
{
    // Waiting edits are kept first, so that a row source built from the project reads them.
    m_model->keepEdits();
    bool saved = false;
    try {
        saved = saveSitemap(
            SaveDialog1,
            [this](const std::string& fileName) {
                // Every row in store order, whatever the sort and the filter show: the rows come from
                // the store one at a time with their choices.
                const std::unique_ptr<quillon::SitemapRowSource> rows = m_project
                    ? m_project->rowSource(m_storeFile, m_leftOut, m_honestDates ? &*m_honestDates : nullptr)
                    : m_model->rowSource();
                // Started inside the callback, once a file name is chosen, so time spent in the
                // file dialog does not count toward the progress delay.
                m_progressClock.start();
                ProgressRows shown(
                    *rows, [this](long long done) { return progressing(quillon::editor::gridTexts().writing, done); });
                // A Stop makes ProgressRows throw WriteStopped out of writeSitemapEvolue and
                // saveSitemap, to be caught below.
                return quillon::writeSitemapEvolue(fileName, shown, m_siteRoot);
            },
            this);
    } catch (const WriteStopped&) {
        // The staged files were dropped: what was in place stays.
        saved = false;
    } catch (...) {
        endProgress();
        throw;
    }
    endProgress();
    // Only a save that completed marks the undo stack clean; a cancelled or stopped save keeps the
    // unsaved state.
    if (saved)
        m_undo.setClean();
}

void TFormSitemapEvolue::ButtonAideClick()
{
    // The help text breaks its lines with a lone carriage return.
    quillon::gui::showOkMessage(
        this, quillon::gui::displayText(quillon::aideevolue), QMessageBox::Information, QStringLiteral("AideEvolue"));
}

void TFormSitemapEvolue::ButtonQuitteClick()
{
    // QDialog's close handling calls reject, so Quit asks about unsaved changes just as Escape
    // does.
    close();
}

// Escape, the close control and Quit all end here.
void TFormSitemapEvolue::reject()
{
    // kept stays false only when keepEdits throws. runGuarded then reports the error, and the
    // editor stays open with the choices still waiting.
    bool kept = true;
    quillon::gui::runGuarded([&] {
        kept = false;
        m_model->keepEdits();
        kept = true;
    });
    if (!kept)
        return;
    // Save tries to save and closes only if nothing is left unsaved; Discard closes; Cancel or
    // Escape stays open.
    if (hasUnsavedChanges()) {
        using quillon::gui::displayText;
        QMessageBox box(QMessageBox::Question, QString::fromUtf8(quillon::gui::kMessageTitle),
            displayText(quillon::txtmodifsnonenregistrees), QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("UnsavedChanges"));
        QPushButton* save = box.addButton(displayText(quillon::txtboutonenregistrer), QMessageBox::AcceptRole);
        save->setObjectName(QStringLiteral("ButtonSave"));
        QPushButton* discard = box.addButton(displayText(quillon::txtboutonabandonner), QMessageBox::DestructiveRole);
        discard->setObjectName(QStringLiteral("ButtonDiscard"));
        QPushButton* cancel = box.addButton(displayText(quillon::txtannule), QMessageBox::RejectRole);
        cancel->setObjectName(QStringLiteral("ButtonCancel"));
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        // Neither Save nor Discard, as with Cancel, Escape or a closed box, keeps the editor open.
        if (box.clickedButton() == save) {
            // A cancelled save dialog or a failed write keeps the editor open, its changes still there.
            bool saved = false;
            quillon::gui::runGuarded([&] {
                ButtonEnregistreSitemapEvolueClick();
                // Checked after the call, because the save can end without an exception and still
                // save nothing, as when its file dialog is cancelled.
                saved = !hasUnsavedChanges();
            });
            if (!saved)
                return;
        } else if (box.clickedButton() != discard) {
            return;
        }
    }
    QDialog::reject();
}
