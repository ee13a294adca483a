#include "TFormSitemapEvolue.h"

#include "IncludeCheckDelegate.h"
#include "SitemapGridModel.h"
#include "TFormChoixFrequence.h"
#include "TFormChoixPriorite.h"
#include "base/Settings.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "gui/ScreenFit.h"
#include "sitemap/AdvancedRows.h"
#include "texts/Textes.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using quillon::AdvancedRow;
using quillon::kNon;
using quillon::kOui;
using quillon::gui::guarded;
using quillon::gui::runGuarded;

namespace {

constexpr int kFrequencyTitleShift = 300;

QString display(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TFormSitemapEvolue::TFormSitemapEvolue(TFormChoixFrequence* frequence, TFormChoixPriorite* priorite, QWidget* parent)
    : QDialog(parent)
    , m_frequence(frequence)
    , m_priorite(priorite)
    , m_store(quillon::settings::kStoreFile)
{
    setObjectName(QStringLiteral("FormSitemapEvolue"));
    setModal(true);
    quillon::gui::fitToScreen(this, QSize(1000, 700), QSize(500, 300));

    LabelNbreFichiers = new QLabel(this);
    LabelNbreFichiers->setObjectName(QStringLiteral("LabelNbreFichiers"));

    m_model = new SitemapGridModel(this);
    QFont urlFont = font();
    urlFont.setPointSizeF(urlFont.pointSizeF() * 0.85);
    m_model->setUrlFont(urlFont);

    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(m_model);
    StringGrid1->setItemDelegateForColumn(SitemapGridModel::ColInclure, new IncludeCheckDelegate(StringGrid1));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setWordWrap(false);
    StringGrid1->setCornerButtonEnabled(false);
    // Fixed row heights keep large stores cheap to lay out and scroll: no row is ever measured.
    QHeaderView* rows = StringGrid1->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = StringGrid1->horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignCenter);
    columns->setStretchLastSection(false);
    const int widths[] = { 50, 580, 80, 140, 140 };
    for (int column = 0; column < SitemapGridModel::ColumnCount; ++column)
        StringGrid1->setColumnWidth(column, widths[column]);
    // The URL column takes the width the others leave, so that all five show without a horizontal
    // scroll bar; a long address is cut in its cell.
    columns->setSectionResizeMode(SitemapGridModel::ColUrl, QHeaderView::Stretch);
    StringGrid1->viewport()->installEventFilter(this);
    connect(m_model, &SitemapGridModel::dataChanged, this, [this] { m_changed = true; });
    StringGrid1->installEventFilter(this);
    // Filtered rather than taken from sectionDoubleClicked: the header keeps the pixels by each border
    // for a resize-to-contents, and those pixels are part of the title cell.
    columns->viewport()->installEventFilter(this);

    ButtonEnregistreSitemapEvolue = new QPushButton(this);
    ButtonEnregistreSitemapEvolue->setObjectName(QStringLiteral("ButtonEnregistreSitemapEvolue"));
    ButtonAide = new QPushButton(this);
    ButtonAide->setObjectName(QStringLiteral("ButtonAide"));
    ButtonQuitte = new QPushButton(this);
    ButtonQuitte->setObjectName(QStringLiteral("ButtonQuitte"));
    for (QPushButton* button : { ButtonEnregistreSitemapEvolue, ButtonAide, ButtonQuitte })
        button->setAutoDefault(false);
    connect(ButtonEnregistreSitemapEvolue, &QPushButton::clicked, this,
        guarded([this] { ButtonEnregistreSitemapEvolueClick(); }));
    connect(ButtonAide, &QPushButton::clicked, this, guarded([this] { ButtonAideClick(); }));
    connect(ButtonQuitte, &QPushButton::clicked, this, guarded([this] { ButtonQuitteClick(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonEnregistreSitemapEvolue);
    buttons->addStretch();
    buttons->addWidget(ButtonAide);
    buttons->addWidget(ButtonQuitte);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelNbreFichiers);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(buttons);

    applyTexts();
}

TFormSitemapEvolue::~TFormSitemapEvolue() = default;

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
    setWindowTitle(displayText(quillon::txttitreevolue));
    LabelNbreFichiers->setText(displayText(quillon::txtnbrefichiers));
    ButtonEnregistreSitemapEvolue->setText(displayText(quillon::txtenregistresitemap));
    ButtonAide->setText(displayText(quillon::txtboutonaide));
    ButtonQuitte->setText(displayText(quillon::txtboutonquitte));
    const std::string* const titles[SitemapGridModel::ColumnCount] = { &quillon::txtcolinclure, &quillon::txtcolurl,
        &quillon::txtcoldatemodif, &quillon::txtcolfrequence, &quillon::txtcolpriorite };
    for (int column = 0; column < SitemapGridModel::ColumnCount; ++column)
        m_model->setColumnTitle(column, displayText(*titles[column]));
}

int TFormSitemapEvolue::rowCount() const
{
    return m_model->rowCount() + 1;
}

const std::vector<AdvancedRow>& TFormSitemapEvolue::gridRows() const
{
    return m_model->rows();
}

void TFormSitemapEvolue::showEvent(QShowEvent* event)
{
    // Spontaneous show events (a minimised window restored) are not openings. A store that fails
    // is reported here and the editor opens empty.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TFormSitemapEvolue::FormShow()
{
    // Nothing of an earlier opening survives, even when the store fails part way.
    m_model->setRows({});
    m_changed = false;
    LabelNbreFichiers->setText(quillon::gui::displayText(quillon::txtnbrefichiers));
    std::vector<AdvancedRow> rows
        = quillon::advancedRows(m_store, m_leftOut, m_honestDates ? &*m_honestDates : nullptr);
    const auto n = static_cast<long long>(rows.size());
    m_model->setRows(std::move(rows));
    m_changed = false;
    LabelNbreFichiers->setText(QString::number(n) + QLatin1Char(' ') + quillon::gui::displayText(quillon::txtfichiers));
}

bool TFormSitemapEvolue::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        bool used = false;
        runGuarded([&] { used = gridKey(static_cast<QKeyEvent*>(event)); });
        if (used)
            return true;
    }
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex index = StringGrid1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid())
            runGuarded([&] { StringGrid1DblClick(index.column(), index.row() + 1); });
        return true;
    }
    QHeaderView* header = StringGrid1->horizontalHeader();
    if (watched == header->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const int column = header->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (column >= 0)
            runGuarded([&] { StringGrid1DblClick(column, 0); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSitemapEvolue::StringGrid1DblClick(int column, int row)
{
    const int n = m_model->rowCount();
    if (column < 0 || row < 0 || row > n)
        return;
    switch (column) {
    case SitemapGridModel::ColInclure:
        if (row > 0) {
            m_model->setCell(column, row, m_model->cell(column, row) == kOui ? kNon : kOui);
        } else if (n > 0) {
            // The whole column follows row 1: ticked becomes all unticked, anything else all ticked.
            m_model->setColumn(column, m_model->cell(column, 1) == kOui ? kNon : kOui);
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
    QDialog* picker = nullptr;
    if (column == SitemapGridModel::ColFrequence && m_frequence) {
        m_frequence->setStartValue(start);
        picker = m_frequence;
    } else if (column == SitemapGridModel::ColPriorite && m_priorite) {
        m_priorite->setStartValue(start);
        picker = m_priorite;
    }
    const std::string choice = askPicker(picker, at);
    if (choice.empty())
        return;
    if (row > 0)
        m_model->setCell(column, row, choice);
    else
        m_model->setColumn(column, choice);
}

bool TFormSitemapEvolue::gridKey(QKeyEvent* event)
{
    const QModelIndex current = StringGrid1->currentIndex();
    // Ctrl+Space and the like keep the view's own meaning.
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    if (!current.isValid() || others != Qt::NoModifier)
        return false;
    const int row = current.row() + 1;
    switch (event->key()) {
    case Qt::Key_Space:
        m_model->setCell(
            SitemapGridModel::ColInclure, row, m_model->cell(SitemapGridModel::ColInclure, row) == kOui ? kNon : kOui);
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

void TFormSitemapEvolue::setPickers(TFormChoixFrequence* frequence, TFormChoixPriorite* priorite)
{
    m_frequence = frequence;
    m_priorite = priorite;
}

std::string TFormSitemapEvolue::askPicker(QDialog* picker, QPoint at)
{
    if (!picker)
        return {};
    picker->move(at);
    picker->exec();
    return quillon::valeurchoisie;
}

void TFormSitemapEvolue::ButtonEnregistreSitemapEvolueClick()
{
    const bool saved = saveSitemap(
        SaveDialog1,
        [this](
            const std::string& fileName) { return quillon::writeSitemapEvolue(fileName, m_model->rows(), m_siteRoot); },
        this);
    if (saved)
        m_changed = false;
}

void TFormSitemapEvolue::ButtonAideClick()
{
    // The help text breaks its lines with a lone carriage return.
    quillon::gui::showOkMessage(
        this, quillon::gui::displayText(quillon::aideevolue), QMessageBox::Information, QStringLiteral("AideEvolue"));
}

void TFormSitemapEvolue::ButtonQuitteClick()
{
    close();
}

void TFormSitemapEvolue::reject()
{
    if (m_changed) {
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
        if (box.clickedButton() == save) {
            // A cancelled save dialog or a failed write keeps the editor open, its changes still there.
            bool saved = false;
            quillon::gui::runGuarded([&] {
                ButtonEnregistreSitemapEvolueClick();
                saved = !m_changed;
            });
            if (!saved)
                return;
        } else if (box.clickedButton() != discard) {
            return;
        }
    }
    QDialog::reject();
}
