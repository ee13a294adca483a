/*
 * Builds the frequency picker as a modal dialog with a prompt, a list of eight frequency items and
 * a Cancel button, all placed by the shared picker layout. A click on an item or on Cancel goes
 * through a guarded handler to the shared choose or cancel step. Each showing first hands the list
 * to the shared start step, then lets Qt show the dialog.
 */
#include "TFormChoixFrequence.h"

#include "PickerSteps.h"
#include "gui/Guarded.h"
#include "texts/Textes.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TFormChoixFrequence::TFormChoixFrequence(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChoixFrequence"));
    setModal(true);
    setWindowTitle(QString::fromStdString(quillon::txtchoix));

    LabelCliquez = new QLabel(QString::fromStdString(quillon::txtcliquez), this);
    LabelCliquez->setObjectName(QStringLiteral("LabelCliquez"));
    ListBoxFrequence = new QListWidget(this);
    ListBoxFrequence->setObjectName(QStringLiteral("ListBoxFrequence"));
    // French at creation; the language switch replaces the texts in place, position by position.
    ListBoxFrequence->addItems({ QStringLiteral("Toujours"), QStringLiteral("Toutes les heures"),
        QStringLiteral("Tous les jours"), QStringLiteral("Toutes les semaines"), QStringLiteral("Tous les mois"),
        QStringLiteral("Tous les ans"), QStringLiteral("Jamais"), QStringLiteral("Ne pas préciser") });
    ButtonAnnule = new QPushButton(QString::fromStdString(quillon::txtannule), this);
    ButtonAnnule->setObjectName(QStringLiteral("ButtonAnnule"));
    pickers::layOut(this, LabelCliquez, ListBoxFrequence, ButtonAnnule);

    using quillon::gui::guarded;
    // The handler named DblClick is driven by itemClicked, not by a double-click signal, so a
    // single click on an item chooses it.
    connect(ListBoxFrequence, &QListWidget::itemClicked, this,
        guarded([this](QListWidgetItem* item) { ListBoxFrequenceDblClick(item); }));
    connect(ButtonAnnule, &QPushButton::clicked, this, guarded([this] { ButtonAnnuleClick(); }));
}

void TFormChoixFrequence::showEvent(QShowEvent* event)
{
    // The shared start step runs before the base showEvent, so it acts on every showing before the
    // dialog appears.
    pickers::startShowing(ListBoxFrequence);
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
