#pragma once

// The project's rules for pages the owner has not chosen for: one GLOB=VALUES a line, as
// quillon-cli --rule takes them. A bad line is named and nothing is saved.

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillon {
class ProjectChoices;
}

class TFormRegles : public QDialog {
    Q_OBJECT
public:
    // `choices` must outlive the dialog.
    explicit TFormRegles(quillon::ProjectChoices& choices, QWidget* parent = nullptr);

    QLabel* LabelRegles = nullptr;
    QPlainTextEdit* MemoRegles = nullptr;
    QLabel* LabelErreur = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonAnnuler = nullptr;

    // The lines of the text, trimmed, the empty ones left out.
    static std::vector<std::string> rulesOf(const QString& text);

    // Saves the rules and closes; with a bad line, says which and stays open, saving nothing.
    void accept() override;

private:
    quillon::ProjectChoices& m_choices;
};
