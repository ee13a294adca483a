#pragma once

// The language dialog: two buttons, "Français" and "English", the same in both languages.
// A button sets langue and closes; the close control leaves langue as it was.

#include <QDialog>

class QPushButton;

class TFormchoixlangage : public QDialog {
    Q_OBJECT
public:
    explicit TFormchoixlangage(QWidget* parent = nullptr);

    QPushButton* ButtonFrancais = nullptr;
    QPushButton* ButtonEnglish = nullptr;

private:
    void ButtonFrancaisClick();
    void ButtonEnglishClick();
};
