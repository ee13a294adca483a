#pragma once

// The frequency picker: a single click on an item chooses it; Cancel or the close control choose nothing.
// The choice comes back in valeurchoisie.

#include <QDialog>

#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TFormChoixFrequence : public QDialog {
    Q_OBJECT
public:
    explicit TFormChoixFrequence(QWidget* parent = nullptr);

    QLabel* LabelCliquez = nullptr;
    QListWidget* ListBoxFrequence = nullptr; // eight items, quillon::kChangeFrequencies
    QPushButton* ButtonAnnule = nullptr;

    // Puts the loaded texts on the caption, the prompt, the button and the eight items.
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
    void ListBoxFrequenceDblClick(QListWidgetItem* item);
    void ButtonAnnuleClick();

    std::string m_startValue;
};
