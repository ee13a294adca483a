#pragma once

// The advanced sitemap editor: every stored URL in a grid (include, URL, date, frequency,
// priority), edited by double-clicks and the two pickers, saved as an advanced sitemap.

#include "gui/SaveDialog.h"
#include "sitemap/SitemapDocument.h"
#include "store/UrlStore.h"
#include "web/HonestDate.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTableView;
class TFormChoixFrequence;
class TFormChoixPriorite;
class SitemapGridModel;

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
    // The advanced writer's own dialog, without a filter; it keeps the last file name.
    SaveDialog SaveDialog1;

    // The grid as cells: column 0..4, row 0 is the title row. Outside the grid: std::out_of_range.
    QString cell(int column, int row) const; // for display
    std::string cellBytes(int column, int row) const;
    int rowCount() const; // titles included, as a string grid counts
    // The URL rows as held, bytes unchanged.
    const std::vector<quillon::AdvancedRow>& gridRows() const;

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
    void ButtonQuitteClick();
    // True when the grid changed since it was loaded or last saved.
    bool hasUnsavedChanges() const { return m_changed; }

public Q_SLOTS:
    // Every way of closing (Quit, Escape, the close control) comes here: with unsaved changes, asks
    // Save / Discard / Cancel first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows a picker with its top-left corner at `at` (global) and answers its choice, empty for none.
    std::string askPicker(QDialog* picker, QPoint at);
    // Asks the picker of a frequency or priority cell (row 0: the whole column) and applies the choice.
    void pickFor(int column, int row, QPoint at);
    // The grid's keys: Space toggles the current row's include, Enter or F2 opens the current cell's picker.
    bool gridKey(QKeyEvent* event);

    // Sibling windows: the editor does not own them and may outlive them.
    QPointer<TFormChoixFrequence> m_frequence;
    QPointer<TFormChoixPriorite> m_priorite;
    SitemapGridModel* m_model = nullptr;
    quillon::UrlStore m_store;
    std::set<std::string> m_leftOut;
    std::optional<std::map<std::string, quillon::HonestDate>> m_honestDates;
    std::string m_siteRoot;
    bool m_changed = false;
};
