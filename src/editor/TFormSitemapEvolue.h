#pragma once

// The advanced sitemap editor: every stored URL in a grid (include, URL, date, frequency,
// priority), edited by double-clicks and the two pickers, saved as an advanced sitemap.

#include "GridChoices.h"
#include "gui/SaveDialog.h"
#include "sitemap/SitemapDocument.h"
#include "web/HonestDate.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUndoStack>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QPushButton;
class QTableView;
class TFormChoixFrequence;
class TFormChoixPriorite;
class SitemapGridModel;
namespace quillon::editor {
class ProjectKeeper;
}

class TFormSitemapEvolue : public QDialog {
    Q_OBJECT
public:
    // The pickers are the application's own; they may be handed over later with setPickers,
    // since the application creates the editor before them.
    TFormSitemapEvolue(TFormChoixFrequence* frequence, TFormChoixPriorite* priorite, QWidget* parent = nullptr);
    ~TFormSitemapEvolue() override;
    void setPickers(TFormChoixFrequence* frequence, TFormChoixPriorite* priorite);

    QLabel* LabelNbreFichiers = nullptr;
    QPushButton* ButtonEnregistreSitemapEvolue = nullptr;
    QPushButton* ButtonAide = nullptr;
    QPushButton* ButtonQuitte = nullptr;
    QTableView* StringGrid1 = nullptr;
    // Above the grid: the search field (Ctrl+F) and the choice of rows; below it, the status line.
    QLabel* LabelRecherche = nullptr;
    QLineEdit* EditRecherche = nullptr;
    QLabel* LabelLignes = nullptr;
    QComboBox* ComboBoxLignes = nullptr;
    QLabel* LabelEtat = nullptr;
    QPushButton* ButtonAnnulerModif = nullptr;
    QPushButton* ButtonRetablir = nullptr;
    // With a project: its rules for the pages not chosen yet (TFormRegles).
    QPushButton* ButtonRegles = nullptr;
    // The grid's context menu: include, leave out, frequency..., priority... on the selected rows.
    QMenu* MenuGrille = nullptr;
    // Shown while the store is read or the sitemap written, once that lasts `progressDelayMs`; its
    // Stop button stops the reading (the editor then closes) or the writing (no file changes).
    QProgressDialog* ProgressTravail = nullptr;
    int progressDelayMs = 500;
    // The advanced writer's own dialog, without a filter; it keeps the last file name.
    SaveDialog SaveDialog1;

    // The grid as cells: column 0..4, row 0 is the title row. Outside the grid: std::out_of_range.
    QString cell(int column, int row) const; // for display
    std::string cellBytes(int column, int row) const;
    int rowCount() const; // titles included, as a string grid counts
    // The rows shown, in grid order, bytes unchanged (a copy: for tests and small grids).
    std::vector<quillon::AdvancedRow> gridRows() const;
    SitemapGridModel* gridModel() const { return m_model; }
    // Every edit and bulk edit, undone by Ctrl+Z and redone by Ctrl+Shift+Z.
    QUndoStack& undoStack() { return m_undo; }

    // Shows the rows whose URL the search field's text matches, among those the choice of rows keeps.
    void applyFilter();
    // Orders the rows by `column` as a click on its title does.
    void sortByColumn(int column, Qt::SortOrder order);
    // Sets `field` to `value` on the selected rows (the current row when none is selected), as one edit.
    void setOnSelection(quillon::editor::ChoiceField field, int value);
    // The grid rows (0-based) selected, in grid order.
    std::vector<int> selectedRows() const;
    // Where the editor keeps its choices between openings; none (the default) starts each opening
    // from the defaults. Not owned.
    void setChoiceKeeper(quillon::editor::ChoiceKeeper* keeper) { m_keeper = keeper; }
    // The site's project for the next showings, or none: its choices kept, its root first, its rules
    // editable, its last scan's changes a choice of rows, and the sitemap written as the command line
    // writes it with the project. Not owned.
    void setProject(quillon::editor::ProjectKeeper* project);

    // Puts the loaded texts on the caption, the count label, the three buttons and the column titles.
    void applyTexts();
    // The URLs the last scan left out of the sitemaps and the grid, for the next showings.
    void setLeftOut(std::set<std::string> leftOut) { m_leftOut = std::move(leftOut); }
    // The last scan's honest dates, when it took them, for the next showings.
    void setHonestDates(std::optional<std::map<std::string, quillon::HonestDate>> dates)
    {
        m_honestDates = std::move(dates);
    }
    // Loads every stored URL into the grid, those left out excepted; runs at each showing, before the
    // window is visible.
    void FormShow();
    // The double-click on the cell at (column, row), row 0 being the title row.
    void StringGrid1DblClick(int column, int row);
    // The site's root, under which the index of a split sitemap lists its parts.
    void setSiteRoot(std::string siteRoot) { m_siteRoot = std::move(siteRoot); }
    // Writes the advanced sitemap of the grid. Throws FileWriteError when the file cannot be written.
    void ButtonEnregistreSitemapEvolueClick();
    void ButtonAideClick();
    // Opens the project's rules; saved ones apply at once to the rows without an owner's choice.
    void ButtonReglesClick();
    void ButtonQuitteClick();
    // True when the grid changed since it was loaded or last saved.
    bool hasUnsavedChanges() const { return !m_undo.isClean(); }

public Q_SLOTS:
    // Every way of closing (Quit, Escape, the close control) comes here: with unsaved changes, asks
    // Save / Discard / Cancel first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows a picker with its top-left corner at `at` (global) and answers its choice, empty for none.
    std::string askPicker(QDialog* picker, QPoint at);
    // Asks the picker of a frequency or priority cell (row 0: the whole column) and applies the choice.
    void pickFor(int column, int row, QPoint at);
    // The grid's keys: Space toggles the current row's include, Enter or F2 opens the current cell's picker.
    bool gridKey(QKeyEvent* event);
    // The records an action on grid row `row` (0-based) changes: the selection when the row is in it,
    // else the row alone.
    std::vector<std::uint32_t> targets(int row) const;
    std::vector<std::uint32_t> selectedRecords() const;
    // Pushes the edit that sets `field` to `value` on `records`.
    void edit(const std::vector<std::uint32_t>& records, quillon::editor::ChoiceField field, int value);
    // The include each target gets from row `row` (0-based): the opposite of that row's.
    void toggleInclude(int row);
    void showGridMenu(QPoint at);
    // Shows `text` (with %1 the rows so far) in the progress window and answers false once Stop was pressed.
    bool progressing(const char* text, long long rows);
    void endProgress();
    // Column widths and resize modes, set again after the grid's rows are replaced.
    void layOutColumns();
    void updateStatus();
    void headerClicked(int column);
    // The choice of rows offers the changed ones only with a keeper that knows them.
    void offerChangedRows();
    // Paints the grid as an edit left it, then keeps the edit's choices.
    void answerThenKeep();

    // Sibling windows: the editor does not own them and may outlive them.
    QPointer<TFormChoixFrequence> m_frequence;
    QPointer<TFormChoixPriorite> m_priorite;
    SitemapGridModel* m_model = nullptr;
    std::string m_storeFile;
    std::set<std::string> m_leftOut;
    std::optional<std::map<std::string, quillon::HonestDate>> m_honestDates;
    std::string m_siteRoot;
    quillon::editor::ChoiceKeeper* m_keeper = nullptr;
    quillon::editor::ProjectKeeper* m_project = nullptr;
    QUndoStack m_undo;
    // A click on a title sorts once the double-click time has passed without a second click.
    QTimer m_sortTimer;
    int m_pendingSort = -1;
    // Typing in the search field filters once the typing pauses.
    QTimer m_filterTimer;
    // Since the reading or writing in hand started: the progress window waits progressDelayMs.
    QElapsedTimer m_progressClock;
    // The selection when a press landed inside it: a double-click there edits all of it.
    QItemSelection m_pressSelection;
};
