#pragma once

// The crawl report window, "Rapport du parcours" / "Crawl report": one tab per view of the report
// (summary, broken links, redirects, left out, changes), each a table over the same model class that
// sorts by any column, filters by a text and exports as the command line's --report writes it.

#include "crawl/CrawlReport.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;

// The rows of one view, as the report gives them: the CSV's header and records.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTableModel(quillon::ReportView view, QObject* parent = nullptr);

    // Reads the view's rows from `report`.
    void load(quillon::CrawlReport& report);
    quillon::ReportView view() const { return m_view; }
    const std::vector<std::string>& row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    quillon::ReportView m_view;
    std::vector<std::string> m_header;
    std::vector<std::vector<std::string>> m_rows;
};

class TFormRapport : public QDialog {
    Q_OBJECT
public:
    explicit TFormRapport(QWidget* parent = nullptr);

    // Shows the report of the last scan (re-read at each call).
    void load(quillon::CrawlReport& report);
    // The CSV bytes of a view as shown (its filter and order), the same as --report's file when neither is set.
    std::string csv(quillon::ReportView view) const;
    // Writes csv(view) to `path`; false, with a message, when it cannot.
    bool exportTo(quillon::ReportView view, const QString& path);
    void applyTexts();

    struct View {
        ReportTableModel* model = nullptr;
        QSortFilterProxyModel* proxy = nullptr;
        QTableView* table = nullptr;
        QLineEdit* filter = nullptr;
        QPushButton* exportButton = nullptr;
    };
    QTabWidget* Tabs = nullptr;
    std::array<View, quillon::kReportViews.size()> Views;
    QPushButton* ButtonFermer = nullptr;

private:
    void openFoundOn(const QModelIndex& index);
    void exportView(std::size_t view);
};
