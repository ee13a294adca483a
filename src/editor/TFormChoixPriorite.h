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
    QListWidget* ListBoxPriorite = nullptr; // twelve items
    QPushButton* ButtonAnnule = nullptr;

    // Puts the loaded texts on the caption, the prompt, the button and item 11 (do not specify).
    void applyTexts();
    // The item current when the picker next shows (the value of the cell it is opened for); another
    // text, or none, starts on the first item.
    void setStartValue(const std::string& value);

protected:
    // Empties valeurchoisie: a showing returns only what is chosen during it.
    void showEvent(QShowEvent* event) override;
    // Enter and Space in the list choose its current item.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListBoxPrioriteDblClick(QListWidgetItem* item);
    void ButtonAnnuleClick();

    std::string m_startValue;
};
