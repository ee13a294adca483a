// The main window's texts: the language read from quillon.cfg, applied to every window, and
// chosen through the language dialog.

#include "TForm1.h"

#include "AccessibleNames.h"
#include "QtTranslation.h"
#include "SavedNotice.h"
#include "TFormApropos.h"
#include "TFormErreurs.h"
#include "app/TFormchoixlangage.h"
#include "base/Settings.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "gui/DisplayText.h"
#include "gui/MessageBox.h"
#include "texts/LanguageFile.h"
#include "texts/Textes.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <exception>

using quillon::gui::displayText;

namespace {

// Sets a flag for its lifetime.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

void TForm1::FormActivate()
{
    // While the language dialog is open, and until its choice has been compared, an activation
    // (the dialog closing gives one) must not read the file back: it would put the stored word
    // into langue and the choice would be lost.
    if (m_choosingLanguage || m_closed)
        return;
    try {
        Prendlangue();
        m_shownLanguageError.clear();
    } catch (const std::exception& error) {
        // The message box re-activates this window when it closes, and every activation reads the
        // file again: an error already shown is not shown again until a read succeeds.
        const std::string message = error.what();
        if (quillon::langue.empty()) {
            // Nothing loaded yet: show the French set, as the windows were created in French,
            // so that no message or status of the run is empty.
            quillon::chargeLangue(quillon::kFrancais);
            quillon::langue = quillon::kFrancais;
            traduit();
        }
        if (message != m_shownLanguageError) {
            m_shownLanguageError = message;
            quillon::gui::showOkMessage(this, QString::fromUtf8(message.c_str()), QMessageBox::Warning);
        }
    }
}

void TForm1::Prendlangue()
{
    // A folder that cannot be written to cannot take a new quillon.cfg: the language in force stays.
    if (!QFileInfo::exists(QString::fromUtf8(quillon::settings::kConfigFile))
        && !QFileInfo(QDir::currentPath()).isWritable()) {
        if (quillon::langue.empty())
            quillon::langue = quillon::kFrancais;
        traduit();
        return;
    }
    const std::string word = quillon::lireLangue(quillon::settings::kConfigFile);
    // A word that is neither language shows the French set, and langue names the set in force.
    quillon::langue = quillon::chargeLangue(word) ? word : std::string(quillon::kFrancais);
    traduit();
}

void TForm1::traduit()
{
    using namespace quillon;
    gui::applyQtTranslation(langue);
    // Each window puts the texts on its own controls, in the order the language switch has always used.
    applyTexts();
    if (m_windows.FormErreurs)
        m_windows.FormErreurs->applyTexts();
    if (m_windows.FormApropos)
        m_windows.FormApropos->applyTexts();
    if (m_windows.FormSitemapEvolue)
        m_windows.FormSitemapEvolue->applyTexts();
    aideevolue = txtaideevolue;
    if (m_windows.FormChoixFrequence)
        m_windows.FormChoixFrequence->applyTexts();
    if (m_windows.FormChoixPriorite)
        m_windows.FormChoixPriorite->applyTexts();
}

void TForm1::applyTexts()
{
    using namespace quillon;
    MenuItemLangage->setText(displayText(txtlangage));
    for (std::size_t i = 0; i < kScanChoices.size(); ++i)
        MenuItemChoices[i]->setText(displayText(*kScanChoices[i].caption));
    for (std::size_t i = 0; i < kFileTypeTable.size(); ++i) {
        if (kFileTypeTable[i].translated)
            CheckGroupItems[i]->setText(displayText(*kFileTypeTable[i].translated));
    }
    MenuAide->setTitle(displayText(txtaide));
    MenuItemAide->setText(displayText(txtaidelogiciel));
    MenuItemApropos->setText(displayText(txtapropos));
    applyReportTexts();
    applyIndexNowTexts();
    applyScanOptionsTexts();
    LabelEntreeUrl->setText(displayText(txtentreeurl));
    LabelUrl->setText(displayText(txturlracine));
    CheckGroupFichiersInclure->setTitle(displayText(txttypesfichiers));
    CheckBoxMontreErreurs->setText(displayText(txtmontreerreurs));
    LabelSiteencours->setText(displayText(txtsiteencours));
    ButtonCreeSitemap->setText(displayText(txtsitemapsimple));
    ButtonCreeSitemapEvolue->setText(displayText(txtsitemapevolue));
    ButtonQuitter->setText(displayText(txtquitter));
    LabelFichierencoursdescan->setText(displayText(txtfichierencoursdescan));
    LabelTotalfichierstraites->setText(displayText(txttotalfichierstraites));

    const gui::AccessibleNames& names = gui::accessibleNames(langue);
    Memo1->setAccessibleName(QString::fromUtf8(names.journal));
    ProgressBarTotal->setAccessibleName(QString::fromUtf8(names.progression));
    EditUrlScan->setAccessibleName(displayText(txturlracine));
    // A label's accessible name replaces its text for assistive tools, so the labels that show a
    // value say what they are in their description and keep the value as their name.
    LabelPourcent->setAccessibleDescription(QString::fromUtf8(names.pourcentage));
    LabelTravail->setAccessibleDescription(QString::fromUtf8(names.activite));
    LabelSite->setAccessibleDescription(displayText(txtsiteencours));
    LabelFichierencours->setAccessibleDescription(displayText(txtfichierencoursdescan));
    LabelTraites->setAccessibleDescription(displayText(txttotalfichierstraites));
    if (SavedNotice1)
        SavedNotice1->applyTexts();
    showScanButtonCaption();
}

void TForm1::MenuItemLangageClick()
{
    if (m_scanning || !m_windows.Formchoixlangage)
        return;
    const FlagGuard choosing(m_choosingLanguage);
    const std::string previous = quillon::langue;
    m_windows.Formchoixlangage->exec();
    if (quillon::langue == previous)
        return;
    try {
        quillon::ecrireLangue(quillon::settings::kConfigFile, quillon::langue);
    } catch (...) {
        // The choice did not reach the file: the set in force stays, and langue with it.
        quillon::langue = previous;
        throw;
    }
    quillon::chargeLangue(quillon::langue);
    traduit();
}
