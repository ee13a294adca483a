/*
 * Shows the crawl report in a dialog with one tab per report view, and each tab is built the same
 * way. A ReportTableModel holds a view's rows as strings, a ReportSortModel proxy sorts and
 * filters them for the table, and a line edit drives the filter. load() must be called to fill the
 * models, and it can be called again after each scan. csv() and the export button read rows back
 * through the proxy, so an export keeps the shown filter and order. On the broken-links tab,
 * activating a row opens the page that holds the link.
 */
#include "ReportWindow.h"

#include "ShellOpen.h"
#include "base/AtomicFile.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "texts/ReportTexts.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

using quillon::ReportText;
using quillon::reportText;
using quillon::ReportView;

namespace {

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

// A view's tab caption.
std::string viewName(ReportView view)
{
    // The Changes case breaks out to the shared return below, so Changes and any value not listed
    // both get the Changes caption.
    switch (view) {
    case ReportView::Summary:
        return reportText(ReportText::Summary);
    case ReportView::Broken:
        return reportText(ReportText::Broken);
    case ReportView::Redirects:
        return reportText(ReportText::Redirects);
    case ReportView::LeftOut:
        return reportText(ReportText::LeftOut);
    case ReportView::Changes:
        break;
    }
    return reportText(ReportText::Changes);
}

// Sorts numbers as numbers: a status or a count is not text.
class ReportSortModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // When both cells parse as numbers they compare by value, so "404" sorts before "1000", which
    // text order would put the other way round.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        bool leftNumber = false;
        bool rightNumber = false;
        const double a = left.data().toString().toDouble(&leftNumber);
        const double b = right.data().toString().toDouble(&rightNumber);
        if (leftNumber && rightNumber)
            return a < b;
        return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
    }
};

} // namespace

// The header is fixed once from the view, and columnCount() follows its length, so every row is
// expected to have at least that many cells.
ReportTableModel::ReportTableModel(ReportView view, QObject* parent)
    : QAbstractTableModel(parent)
    , m_view(view)
    , m_header(quillon::CrawlReport::header(view))
{
}

// The reset brackets let attached proxies and tables drop their old indexes; rows are replaced,
// not appended, and the report hands them over one by one through the callback.
void ReportTableModel::load(quillon::CrawlReport& report)
{
    beginResetModel();
    m_rows.clear();
    report.rows(m_view, [this](std::vector<std::string>&& row) { m_rows.push_back(std::move(row)); });
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_header.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    // Display, tooltip and user roles all give the cell's text; any other role, or an invalid
    // index, gives an empty QVariant.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::UserRole))
        return {};
    const std::string& text = m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    // The summary's measures and the redirects' marks are shown in the language in force; the CSV keeps them as
    // written.
    if (role == Qt::DisplayRole && m_view == ReportView::Summary && index.column() == 0)
        return qText(quillon::reportMeasureName(text));
    // Any non-empty mark other than "loop" is shown as a chain; an empty cell stays empty.
    if (role == Qt::DisplayRole && m_view == ReportView::Redirects && index.column() == 4 && !text.empty())
        return qText(reportText(text == "loop" ? ReportText::Loop : ReportText::Chain));
    return qText(text);
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Row headers count from 1: section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    // A section past the header's end gets no title rather than reading out of range.
    if (static_cast<std::size_t>(section) >= m_header.size())
        return {};
    return qText(m_header[static_cast<std::size_t>(section)]);
}

// Builds one page per entry of kReportViews, in that order, so the index i of Views, the tab and
// the object names all match that list.
TFormRapport::TFormRapport(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRapport"));
    resize(900, 560);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("TabsRapport"));
    for (std::size_t i = 0; i < quillon::kReportViews.size(); ++i) {
        const ReportView reportView = quillon::kReportViews[i];
        View& view = Views[i];
        auto* page = new QWidget(Tabs);
        // The model and the proxy are parented to the dialog, not to the page, and the table only
        // points at them.
        view.model = new ReportTableModel(reportView, this);
        view.proxy = new ReportSortModel(this);
        view.proxy->setSourceModel(view.model);
        view.proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        // Every column is searched.
        view.proxy->setFilterKeyColumn(-1);
        view.filter = new QLineEdit(page);
        view.filter->setObjectName(QStringLiteral("FilterRapport%1").arg(i));
        view.filter->setClearButtonEnabled(true);
        view.table = new QTableView(page);
        view.table->setObjectName(QStringLiteral("TableRapport%1").arg(i));
        view.table->setModel(view.proxy);
        view.table->setSortingEnabled(true);
        // Unsorted until a title is clicked: the report's own order, as the CSV has it.
        view.proxy->sort(-1);
        view.table->horizontalHeader()->setSortIndicatorShown(true);
        view.table->horizontalHeader()->setStretchLastSection(true);
        view.table->setSelectionBehavior(QAbstractItemView::SelectRows);
        view.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.table->setWordWrap(false);
        view.exportButton = new QPushButton(page);
        view.exportButton->setObjectName(QStringLiteral("ButtonExportRapport%1").arg(i));

        auto* filterLine = new QHBoxLayout;
        auto* filterLabel = new QLabel(page);
        filterLabel->setObjectName(QStringLiteral("LabelFiltre"));
        filterLabel->setBuddy(view.filter);
        filterLine->addWidget(filterLabel);
        filterLine->addWidget(view.filter, 1);
        filterLine->addWidget(view.exportButton);
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(filterLine);
        layout->addWidget(view.table, 1);
        // The tab gets its caption later in applyTexts(), which can run again when the language
        // changes.
        Tabs->addTab(page, QString());

        // A fixed string, not a pattern, so characters such as '?' or '.' typed in the filter
        // match themselves, in any case and in any column.
        connect(view.filter, &QLineEdit::textChanged, this,
            quillon::gui::guarded([proxy = view.proxy](const QString& text) { proxy->setFilterFixedString(text); }));
        // i is captured by value, so each tab's button exports its own view.
        connect(view.exportButton, &QPushButton::clicked, this, quillon::gui::guarded([this, i] { exportView(i); }));
        if (reportView == ReportView::Broken) {
            connect(view.table, &QTableView::doubleClicked, this,
                quillon::gui::guarded([this](const QModelIndex& index) { openFoundOn(index); }));
            // Enter on a row does what a double-click does.
            connect(view.table, &QTableView::activated, this,
                quillon::gui::guarded([this](const QModelIndex& index) { openFoundOn(index); }));
        }
    }
    ButtonFermer = new QPushButton(this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermerRapport"));
    connect(ButtonFermer, &QPushButton::clicked, this, quillon::gui::guarded([this] { close(); }));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonFermer);
    layout->addLayout(buttons);
    // Runs last, because it writes into every widget made above.
    applyTexts();
}

void TFormRapport::applyTexts()
{
    setWindowTitle(qText(reportText(ReportText::WindowTitle)));
    for (std::size_t i = 0; i < Views.size(); ++i) {
        const QString name = qText(viewName(quillon::kReportViews[i]));
        Tabs->setTabText(static_cast<int>(i), name);
        View& view = Views[i];
        view.filter->setPlaceholderText(qText(reportText(ReportText::Filter)));
        view.filter->setAccessibleName(name + QStringLiteral(" - ") + qText(reportText(ReportText::Filter)));
        view.table->setAccessibleName(name);
        view.exportButton->setText(qText(reportText(ReportText::Export)));
        view.exportButton->setAccessibleName(view.exportButton->text() + QStringLiteral(" - ") + name);
        // Every page has a label named LabelFiltre, and searching from the filter's own page finds
        // the one beside it.
        if (auto* label = view.filter->parentWidget()->findChild<QLabel*>(QStringLiteral("LabelFiltre")))
            label->setText(qText(reportText(ReportText::Filter)));
    }
    ButtonFermer->setText(qText(reportText(ReportText::Close)));
}

void TFormRapport::load(quillon::CrawlReport& report)
{
    for (View& view : Views) {
        view.model->load(report);
        // Column widths are fitted only after the new rows are in.
        view.table->resizeColumnsToContents();
    }
}

std::string TFormRapport::csv(ReportView reportView) const
{
    // Picks the tab whose model holds the asked view; if none does, the result is empty.
    for (const View& view : Views) {
        if (view.model->view() != reportView)
            continue;
        std::string bytes = quillon::csvRecord(quillon::CrawlReport::header(reportView));
        // Rows are walked in the proxy's order and the filtered-out ones are skipped, but each
        // record takes the model's raw strings, so measures and marks stay as written rather than
        // translated.
        for (int r = 0; r < view.proxy->rowCount(); ++r)
            bytes += quillon::csvRecord(view.model->row(view.proxy->mapToSource(view.proxy->index(r, 0)).row()));
        return bytes;
    }
    return {};
}

bool TFormRapport::exportTo(ReportView view, const QString& path)
{
    try {
        // The file gets the whole CSV in one atomic write, so a failure leaves it unchanged rather
        // than half written.
        quillon::writeFileAtomically(path.toStdString(), csv(view));
        return true;
    } catch (const std::exception& error) {
        // The library's error text is added after the translated lead-in.
        quillon::gui::showOkMessage(this,
            qText(reportText(ReportText::ReportWriteFailed)) + QString::fromUtf8(error.what()), QMessageBox::Warning);
        return false;
    }
}

void TFormRapport::exportView(std::size_t view)
{
    const ReportView reportView = quillon::kReportViews[view];
    // The suggested name is the view's own report file name, and the dialog title is the export
    // button's text.
    const QString path = QFileDialog::getSaveFileName(this, Views[view].exportButton->text(),
        QString::fromLatin1(quillon::reportFileName(reportView)), QStringLiteral("CSV (*.csv)"));
    // An empty path means the user cancelled, so nothing is written.
    if (!path.isEmpty())
        exportTo(reportView, path);
}

void TFormRapport::openFoundOn(const QModelIndex& index)
{
    // The second entry of Views is taken as the broken-links tab, the only one wired to this
    // method.
    const View& broken = Views[1];
    if (!index.isValid())
        return;
    // The page where the broken link is, to mend it there.
    const std::string& foundOn = broken.model->row(broken.proxy->mapToSource(index).row())[2];
    // A row with no recorded page opens nothing.
    if (!foundOn.empty())
        quillon::gui::shellOpen(QUrl(qText(foundOn)));
}
