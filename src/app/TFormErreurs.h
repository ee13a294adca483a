#pragma once

// The error report: the failed requests of the last scan, rebuilt from listeerreurs at every showing.

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormErreurs : public QDialog {
    Q_OBJECT
public:
    // `listeerreurs` is the scan's list; it must outlive the window.
    explicit TFormErreurs(const std::vector<std::string>& listeerreurs, QWidget* parent = nullptr);

    QLabel* LabelTitre = nullptr;
    QLabel* LabelSoustitre = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LabelNbrefichiersenerreur = nullptr;
    QLabel* Labelnbreerreurs = nullptr;
    QPushButton* Button1 = nullptr;

    // Puts the loaded texts on the caption and the three labels, and the names assistive tools read.
    void applyTexts();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Button1Click();

    const std::vector<std::string>& m_listeerreurs;
};
