#pragma once

// The advanced sitemap editor: every stored URL in a grid (include, URL, date, frequency,
// priority), edited by double-clicks and the two pickers, saved as an advanced sitemap.

#include "sitemap/SitemapDocument.h"
#include "store/UrlStore.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;
class TFormChoixFrequence;
class TFormChoixPriorite;
class SitemapGridModel;

class TFormSitemapEvolue : public QDialog {
    Q_OBJECT
public:
    // The pickers are the application's own, created before the editor is shown.
    TFormSitemapEvolue(TFormChoixFrequence* frequence, TFormChoixPriorite* priorite, QWidget* parent = nullptr);
    ~TFormSitemapEvolue() override;

    QLabel* LabelNbreFichiers = nullptr;
    QPushButton* ButtonEnregistreSitemapEvolue = nullptr;
    QPushButton* ButtonAide = nullptr;
    QPushButton* ButtonQuitte = nullptr;
    QTableView* StringGrid1 = nullptr;

    // The grid as cells: column 0..4, row 0 is the title row.
    QString cell(int column, int row) const;
    void setColumnTitle(int column, const QString& title);
    int rowCount() const;  // titles included, as a string grid counts

private:
    // ... implementation members
};
