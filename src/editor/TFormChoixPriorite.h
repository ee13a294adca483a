#pragma once

// The priority picker: "0.0" to "1.0" and the do-not-specify text; same behaviour as the frequency picker.

#include <QDialog>

#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TFormChoixPriorite : public QDialog {
    Q_OBJECT
public:
    explicit TFormChoixPriorite(QWidget* parent = nullptr);

    QLabel* LabelCliquez = nullptr;
    QListWidget* ListBoxPriorite = nullptr; // twelve items, and the start value while it shows when it is none of them
    QPushButton* ButtonAnnule = nullptr;

    // Puts the loaded texts on the caption, the prompt, the button and item 11 (do not specify).
    void applyTexts();
    // The item current when the picker next shows (the value of the cell it is opened for). A priority
    // between the steps ("0.75") shows as an item of its own at its place for that showing; another
    // text, or none, starts on the first item.
    void setStartValue(const std::string& value);

protected:
    // Empties valeurchoisie: a showing returns only what is chosen during it.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Enter and Space in the list choose its current item.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListBoxPrioriteDblClick(QListWidgetItem* item);
    void ButtonAnnuleClick();

    std::string m_startValue;
    // The start value's own item while the picker shows.
    QListWidgetItem* m_ownItem = nullptr;
};
