/*
 * Builds the modal frequency picker: a prompt, one list item per entry of
 * quillon::kChangeFrequencies, and a cancel button, laid out and driven by the shared pickers
 * helpers. The items are made empty and filled by applyTexts, so a language switch rewrites them
 * without rebuilding the list. setStartValue holds the cell's value until the next showEvent,
 * which passes it to pickers::startShowing and then drops it. A click on an item, or a key that
 * eventFilter hands to pickers::chooseOnKey, goes to pickers::choose, and the button goes to
 * pickers::cancel.
 */
#include "TFormChoixFrequence.h"

#include "PickerSteps.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "sitemap/SitemapDocument.h"
#include "texts/Textes.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TFormChoixFrequence::TFormChoixFrequence(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChoixFrequence"));
    setModal(true);

    LabelCliquez = new QLabel(this);
    LabelCliquez->setObjectName(QStringLiteral("LabelCliquez"));
    ListBoxFrequence = new QListWidget(this);
    ListBoxFrequence->setObjectName(QStringLiteral("ListBoxFrequence"));
    // One item per name; the language switch replaces their texts in place, position by position.
    for (std::size_t i = 0; i < quillon::kChangeFrequencies.size(); ++i)
        ListBoxFrequence->addItem(QString());
    ButtonAnnule = new QPushButton(this);
    ButtonAnnule->setObjectName(QStringLiteral("ButtonAnnule"));
    applyTexts();
    pickers::layOut(this, LabelCliquez, ListBoxFrequence, ButtonAnnule);
    // The filter sits on the list itself, so eventFilter sees its key presses before QListWidget
    // handles them.
    ListBoxFrequence->installEventFilter(this);

    using quillon::gui::guarded;
    // A single click reaches this handler despite its DblClick name, because it is connected to
    // itemClicked.
    connect(ListBoxFrequence, &QListWidget::itemClicked, this,
        guarded([this](QListWidgetItem* item) { ListBoxFrequenceDblClick(item); }));
    connect(ButtonAnnule, &QPushButton::clicked, this, guarded([this] { ButtonAnnuleClick(); }));
}

void TFormChoixFrequence::applyTexts()
{
    using quillon::gui::displayText;
    setWindowTitle(displayText(quillon::txtchoix));
    LabelCliquez->setText(displayText(quillon::txtcliquez));
    ButtonAnnule->setText(displayText(quillon::txtannule));
    for (std::size_t i = 0; i < quillon::kChangeFrequencies.size(); ++i)
        pickers::setItemText(ListBoxFrequence, static_cast<int>(i), *quillon::kChangeFrequencies[i].name);
}

void TFormChoixFrequence::setStartValue(const std::string& value)
{
    m_startValue = value;
}

bool TFormChoixFrequence::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the key here; any other event goes on to the dialog's own filtering.
    if (watched == ListBoxFrequence && pickers::chooseOnKey(this, ListBoxFrequence, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormChoixFrequence::showEvent(QShowEvent* event)
{
    pickers::startShowing(ListBoxFrequence, m_startValue);
    // Cleared once used, so a later showing with no new setStartValue starts on the first item
    // rather than on this value.
    m_startValue.clear();
    QDialog::showEvent(event);
}

void TFormChoixFrequence::ListBoxFrequenceDblClick(QListWidgetItem* item)
{
    pickers::choose(this, item);
}

void TFormChoixFrequence::ButtonAnnuleClick()
{
    pickers::cancel(this);
}
