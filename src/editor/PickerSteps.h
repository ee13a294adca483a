#pragma once

// What the two pickers share: their layout, their list captions and the choosing and cancelling steps.

#include <string>

class QDialog;
class QEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace pickers {

// Lays out prompt, list and cancel button; the list is sized to show every item without scrolling.
void layOut(QDialog* dialog, QLabel* prompt, QListWidget* list, QPushButton* cancel);
// Makes the list exactly tall enough for its items (call again if the font changes).
void fitListToItems(QListWidget* list);
// Replaces the text of item `row` in place; a list without that item keeps what it has.
void setItemText(QListWidget* list, int row, const std::string& text);
// Puts the clicked item's text into valeurchoisie and closes the picker; a click on no item chooses nothing.
void choose(QDialog* dialog, const QListWidgetItem* item);
// Empties valeurchoisie and closes the picker.
void cancel(QDialog* dialog);
// Enter and Space on `list` choose its current item; true when `event` was such a key (then used up).
bool chooseOnKey(QDialog* dialog, QListWidget* list, QEvent* event);
// Start of a showing: no earlier choice survives; the item showing `startValue`, else the first, is current.
void startShowing(QListWidget* list, const std::string& startValue);

} // namespace pickers
