// The main window's actions besides the scan: the two sitemaps, help, the about box and quitting.

#include "TForm1.h"

#include "SavedNotice.h"
#include "ShellOpen.h"
#include "TFormApropos.h"
#include "base/Settings.h"
#include "editor/ProjectKeeper.h"
#include "editor/TFormSitemapEvolue.h"
#include "gui/DisplayText.h"
#include "gui/MessageBox.h"
#include "gui/WindowTexts.h"
#include "sitemap/SitemapFiles.h"
#include "texts/Textes.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QUrl>

using quillon::gui::displayText;

void TForm1::ButtonCreeSitemapClick()
{
    if (m_scanning)
        return;
    saveSimpleSitemap();
}

void TForm1::sitemapSaved(const QString& path)
{
    Memo1->appendPlainText(SavedNotice::savedText(path));
    SavedNotice1->showSaved(path);
    announceSitemap(path);
}

void TForm1::ButtonCreeSitemapEvolueClick()
{
    if (m_scanning || !m_windows.FormSitemapEvolue)
        return;
    m_windows.FormSitemapEvolue->setLeftOut(state().leftOut);
    m_windows.FormSitemapEvolue->setHonestDates(state().honestDates);
    // The parts of a split sitemap are listed under the site's root.
    m_windows.FormSitemapEvolue->setSiteRoot(state().racinesite);
    // Remembering the site: the editor keeps its choices in the project the last scan used.
    std::unique_ptr<quillon::editor::ProjectKeeper> project;
    if (!m_projectFile.empty() && rememberChecked())
        project = std::make_unique<quillon::editor::ProjectKeeper>(m_projectFile, state().racinesite);
    m_windows.FormSitemapEvolue->setProject(project.get());
    struct Forget {
        QPointer<TFormSitemapEvolue> editor;
        ~Forget()
        {
            if (editor)
                editor->setProject(nullptr);
        }
    } forget { m_windows.FormSitemapEvolue };
    m_windows.FormSitemapEvolue->exec();
    if (project)
        reportLeftOutAtWrite(&project->choices());
}

bool TForm1::rememberChecked() const
{
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i) {
        if (quillon::kScanChoices[i].flag == &quillon::ScanOptions::remember)
            return MenuItemChoices[i]->isChecked();
    }
    return false;
}

void TForm1::ButtonQuitterClick()
{
    close();
}

void TForm1::MenuItemAideClick()
{
    const char* page = nullptr;
    if (quillon::langue == quillon::kFrancais)
        page = quillon::settings::kHelpFileFr;
    else if (quillon::langue == quillon::kEnglish)
        page = quillon::settings::kHelpFileEn;
    if (!page)
        return;
    // The current folder first, then the installed data folder; found in neither, the user is told.
    const QString name = QString::fromUtf8(page);
    for (const QString& path :
        { QDir::current().absoluteFilePath(name), QDir(m_installedDataFolder).absoluteFilePath(name) }) {
        if (QFileInfo(path).isFile()) {
            // Without xdg-open (xdg-utils) the desktop has no way to open it: F1 must not just do nothing.
            if (!quillon::gui::shellOpen(QUrl::fromLocalFile(QDir::cleanPath(path))))
                quillon::gui::showOkMessage(this,
                    QString::fromUtf8(quillon::gui::windowTexts().noBrowser) + QDir::cleanPath(path),
                    QMessageBox::Warning);
            return;
        }
    }
    quillon::gui::showOkMessage(this, displayText(quillon::txtaideabsente) + name, QMessageBox::Warning);
}

void TForm1::MenuAproposClick()
{
    if (m_windows.FormApropos)
        m_windows.FormApropos->exec();
}
