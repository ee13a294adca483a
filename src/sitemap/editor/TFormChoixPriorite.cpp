/*
 * Builds the priority picker on the same pattern as the frequency picker. It is a modal dialog
 * whose list holds the priorities 0.0 to 1.0 and an unspecified item. Item clicks and Cancel go
 * through guarded handlers to the shared choose and cancel steps, and each showing starts with the
 * shared start step.
 */
#include "TFormChoixPriorite.h"

#include "PickerSteps.h"
#include "gui/Guarded.h"
#include "texts/Textes.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TFormChoixPriorite::TFormChoixPriorite(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChoixPriorite"));
    setModal(true);
    setWindowTitle(QString::fromStdString(quillon::txtchoix));

    LabelCliquez = new QLabel(QString::fromStdString(quillon::txtcliquezpriorite), this);
    LabelCliquez->setObjectName(QStringLiteral("LabelCliquez"));
    ListBoxPriorite = new QListWidget(this);
    ListBoxPriorite->setObjectName(QStringLiteral("ListBoxPriorite"));
    // Adds eleven items whose index equals the tenth: tenth 3 gives 3/10.0 formatted with one
    // decimal, "0.3". QString::number ignores the locale, so the decimal mark is always a dot.
    for (int tenth = 0; tenth <= 10; ++tenth)
        ListBoxPriorite->addItem(QString::number(tenth / 10.0, 'f', 1));
    // Item 11 is French at creation; the language switch replaces it in place.
    ListBoxPriorite->addItem(QStringLiteral("Ne pas préciser"));
    ButtonAnnule = new QPushButton(QString::fromStdString(quillon::txtannulepriorite), this);
    ButtonAnnule->setObjectName(QStringLiteral("ButtonAnnule"));
    pickers::layOut(this, LabelCliquez, ListBoxPriorite, ButtonAnnule);

    using quillon::gui::guarded;
    // A single click chooses, because itemClicked drives the handler named DblClick.
    connect(ListBoxPriorite, &QListWidget::itemClicked, this,
        guarded([this](QListWidgetItem* item) { ListBoxPrioriteDblClick(item); }));
    connect(ButtonAnnule, &QPushButton::clicked, this, guarded([this] { ButtonAnnuleClick(); }));
}

void TFormChoixPriorite::showEvent(QShowEvent* event)
{
    pickers::startShowing(ListBoxPriorite);
    QDialog::showEvent(event);
}

void TFormChoixPriorite::ListBoxPrioriteDblClick(QListWidgetItem* item)
{
    pickers::choose(this, item);
}

void TFormChoixPriorite::ButtonAnnuleClick()
{
    pickers::cancel(this);
}
