#pragma once

// The frequency picker: a single click on an item chooses it; Cancel or the close control choose nothing.
// The choice comes back in valeurchoisie.

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TFormChoixFrequence : public QDialog {
    Q_OBJECT
public:
    explicit TFormChoixFrequence(QWidget* parent = nullptr);

    QLabel* LabelCliquez = nullptr;
    QListWidget* ListBoxFrequence = nullptr; // eight items, quillon::kFrequencyNames
    QPushButton* ButtonAnnule = nullptr;

    // Puts the loaded texts on the caption, the prompt, the button and the eight items.
    void applyTexts();

protected:
    // Empties valeurchoisie: a showing returns only what is chosen during it.
    void showEvent(QShowEvent* event) override;

private:
    void ListBoxFrequenceDblClick(QListWidgetItem* item);
    void ButtonAnnuleClick();
};
