#pragma once

// The about box: product name, version, notice, the two translated lines, the home page and the contact
// address (each opened by the desktop when clicked), and OK.

#include <QDialog>

class QLabel;
class QPushButton;

class TFormApropos : public QDialog {
    Q_OBJECT
public:
    explicit TFormApropos(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Labeltousdroitsreserves = nullptr;
    QLabel* Labelgarantinospy = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Button1 = nullptr;

    // Puts the loaded texts on the caption and the two translated lines.
    void applyTexts();

    // The link handlers; the box stays open.
    void Label5Click();
    void Label6Click();

private:
    void Button1Click();
};
