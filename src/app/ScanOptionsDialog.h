#pragma once

// The scan options dialog (Options menu, "Scan options…"): every choice of the scan the command line
// has, by tab, each with a short explanation; a Reset button back to the defaults (the scan of old),
// the fields checked before they are kept, and a field that shows what the URL policy makes of a link.

#include "ScanSettings.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

class TFormOptionsParcours : public QDialog {
    Q_OBJECT
public:
    explicit TFormOptionsParcours(QWidget* parent = nullptr);

    void setFields(const quillon::app::ScanFields& fields);
    quillon::app::ScanFields fields() const;
    // The root typed in the main window, against which a path tested is resolved.
    void setSiteRoot(const QString& root);
    // Puts the loaded texts on the captions, explanations and names assistive tools read.
    void applyTexts();

    QTabWidget* TabsOptions = nullptr;
    // In quillon::kScanChoices order.
    std::array<QCheckBox*, quillon::kScanChoices.size()> CheckBoxChoices {};
    QLineEdit* EditCertificat = nullptr;
    QPlainTextEdit* EditExclusions = nullptr;
    QSpinBox* SpinConnexions = nullptr;
    QLineEdit* EditAgent = nullptr;
    QLineEdit* EditDebitMax = nullptr;
    QSpinBox* SpinEssais = nullptr;
    QLineEdit* EditParametres = nullptr;
    QCheckBox* CheckBoxSuivi = nullptr;
    QCheckBox* CheckBoxSessions = nullptr;
    QCheckBox* CheckBoxTriParametres = nullptr;
    QPlainTextEdit* EditNonListees = nullptr;
    QLineEdit* EditRepetitionsMax = nullptr;
    QLineEdit* EditTestUrl = nullptr;
    QLabel* LabelTestUrl = nullptr;
    QLineEdit* EditPagesMax = nullptr;
    QLineEdit* EditProfondeurMax = nullptr;
    QLineEdit* EditDureeMax = nullptr;
    QPushButton* ButtonDefauts = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnuler = nullptr;

public:
    // Keeps the fields only when they all will do; otherwise says which will not and goes to it.
    void accept() override;

private:
    // A field's caption and explanation, and the widget they describe.
    struct Described {
        QWidget* field;
        QLabel* caption; // null for a check box, which carries its own
        QLabel* explanation;
    };
    QWidget* addTab(const char* name);
    void addField(QVBoxLayout* layout, QWidget* field, bool captioned);
    // Shows what the policy of the fields makes of the link typed in the test field.
    void showTrial();

    std::vector<Described> m_described;
    QString m_siteRoot;
};
