/*
 * Builds the modal priority picker: eleven items "0.0" to "1.0" made from the tenths, then an
 * empty item 11 that applyTexts fills with the do-not-specify text. Layout, keys, choosing and
 * cancelling go through the same pickers helpers as the frequency picker. showEvent may insert a
 * temporary item for a start value that falls between the steps, and hideEvent deletes it. Between
 * showings the list is therefore the twelve fixed items, with do-not-specify at index 11 where
 * applyTexts writes it.
 */
#include "TFormChoixPriorite.h"

#include "PickerSteps.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "texts/Textes.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// "0.0" to "1.0" come first.
constexpr int kNePasPreciserRow = 11;
} // namespace

TFormChoixPriorite::TFormChoixPriorite(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChoixPriorite"));
    setModal(true);

    LabelCliquez = new QLabel(this);
    LabelCliquez->setObjectName(QStringLiteral("LabelCliquez"));
    ListBoxPriorite = new QListWidget(this);
    ListBoxPriorite->setObjectName(QStringLiteral("ListBoxPriorite"));
    // Integer tenths divided by 10.0 and printed with one decimal give exactly "0.0", "0.1" …
    // "1.0", with no rounding drift from repeated additions.
    for (int tenth = 0; tenth <= 10; ++tenth)
        ListBoxPriorite->addItem(QString::number(tenth / 10.0, 'f', 1));
    // Item 11 is the do-not-specify text; the language switch replaces it in place.
    ListBoxPriorite->addItem(QString());
    ButtonAnnule = new QPushButton(this);
    ButtonAnnule->setObjectName(QStringLiteral("ButtonAnnule"));
    applyTexts();
    pickers::layOut(this, LabelCliquez, ListBoxPriorite, ButtonAnnule);
    ListBoxPriorite->installEventFilter(this);

    using quillon::gui::guarded;
    connect(ListBoxPriorite, &QListWidget::itemClicked, this,
        guarded([this](QListWidgetItem* item) { ListBoxPrioriteDblClick(item); }));
    connect(ButtonAnnule, &QPushButton::clicked, this, guarded([this] { ButtonAnnuleClick(); }));
}

void TFormChoixPriorite::applyTexts()
{
    using quillon::gui::displayText;
    setWindowTitle(displayText(quillon::txtchoix));
    LabelCliquez->setText(displayText(quillon::txtcliquezpriorite));
    ButtonAnnule->setText(displayText(quillon::txtannulepriorite));
    pickers::setItemText(ListBoxPriorite, kNePasPreciserRow, quillon::txtnepaspreciser);
}

void TFormChoixPriorite::setStartValue(const std::string& value)
{
    m_startValue = value;
}

bool TFormChoixPriorite::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBoxPriorite && pickers::chooseOnKey(this, ListBoxPriorite, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormChoixPriorite::showEvent(QShowEvent* event)
{
    // A priority between the steps is shown as it stands, where its value falls among them.
    const QString start = QString::fromStdString(m_startValue);
    bool number = false;
    const double value = start.toDouble(&number);
    // Only a number in 0..1 whose text matches no item exactly gets an item of its own. "0.5"
    // matches a step and adds nothing, while "0.50" matches none and is inserted just before
    // "0.5".
    if (number && value >= 0 && value <= 1 && ListBoxPriorite->findItems(start, Qt::MatchExactly).isEmpty()) {
        int row = 0;
        // Only the eleven step rows are compared, never item 11. For "0.75" the loop passes 0.0 to
        // 0.7 and stops at row 8, so the item goes between "0.7" and "0.8". A text such as "1"
        // stops at row 10, just before "1.0".
        while (row <= 10 && ListBoxPriorite->item(row)->text().toDouble() < value)
            ++row;
        m_ownItem = new QListWidgetItem(start);
        ListBoxPriorite->insertItem(row, m_ownItem);
    }
    // Runs after the insertion, so the own item is already in the list when startShowing receives
    // the start value.
    pickers::startShowing(ListBoxPriorite, m_startValue);
    m_startValue.clear();
    QDialog::showEvent(event);
}

void TFormChoixPriorite::hideEvent(QHideEvent* event)
{
    // The list is the steps again, do-not-specify in its place for a change of language.
    delete m_ownItem;
    m_ownItem = nullptr;
    QDialog::hideEvent(event);
}

void TFormChoixPriorite::ListBoxPrioriteDblClick(QListWidgetItem* item)
{
    pickers::choose(this, item);
}

void TFormChoixPriorite::ButtonAnnuleClick()
{
    pickers::cancel(this);
}
