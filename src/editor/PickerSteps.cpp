#include "PickerSteps.h"

#include "gui/DisplayText.h"
#include "texts/Textes.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pickers {

void layOut(QDialog* dialog, QLabel* prompt, QListWidget* list, QPushButton* cancel)
{
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter in the dialog must not pick Cancel by accident while the list has focus.
    cancel->setAutoDefault(false);

    // The prompt names the keys too: it wraps rather than widening the picker.
    prompt->setWordWrap(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(prompt);
    layout->addWidget(list);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fitListToItems(list);
}

void fitListToItems(QListWidget* list)
{
    int height = 2 * list->frameWidth();
    int width = 0;
    for (int i = 0; i < list->count(); ++i) {
        height += list->sizeHintForRow(i);
        width = std::max(width, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
    }
    list->setFixedHeight(height + 2);
    list->setMinimumWidth(std::max(width + 2 * list->frameWidth() + 24, 160));
}

void setItemText(QListWidget* list, int row, const std::string& text)
{
    if (QListWidgetItem* item = list->item(row))
        item->setText(quillon::gui::displayText(text));
}

void choose(QDialog* dialog, const QListWidgetItem* item)
{
    if (!item)
        return;
    quillon::valeurchoisie = item->text().toStdString();
    dialog->accept();
}

void cancel(QDialog* dialog)
{
    quillon::valeurchoisie.clear();
    dialog->reject();
}

bool chooseOnKey(QDialog* dialog, QListWidget* list, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return false;
    choose(dialog, list->currentItem());
    return true;
}

void startShowing(QListWidget* list, const std::string& startValue)
{
    quillon::valeurchoisie.clear();
    // The texts may have changed language since the last showing.
    fitListToItems(list);
    // Enter and Space choose the current item, so there is always one, where the keyboard user expects it.
    const QString start = quillon::gui::displayText(startValue);
    int row = 0;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == start) {
            row = i;
            break;
        }
    }
    list->setCurrentRow(row);
}

} // namespace pickers
