/*
 * Opens the per-root project file for the window and answers the questions about it. The
 * constructor derives the root, locates and opens the project, and binds a ProjectScan to it, in
 * member order. resumable asks both the project and the scan whether an interrupted run fits the
 * chosen options, and logLines turns the scan's counts into log lines.
 */
#include "WindowProject.h"

#include "gui/DisplayText.h"
#include "gui/MessageBox.h"
#include "texts/ProjectTexts.h"
#include "web/SiteCredentials.h"
#include "web/UrlPaths.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

namespace quillon::app {

namespace {

    std::string projectFileOf(const std::string& root)
    {
        const std::filesystem::path path
            = rememberedProjectFile(root, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        std::error_code error;
        // The error_code overload reports through error instead of throwing; its result is not
        // checked here.
        std::filesystem::create_directories(path.parent_path(), error);
        return path.string();
    }

} // namespace

ResumeAnswer askResume(QWidget* parent, long long pagesDone)
{
    // NoButton starts the box empty; the three buttons are added below with their roles.
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(gui::kMessageTitle),
        gui::displayText(messageReprendre(pagesDone)), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ResumeQuestion"));
    QPushButton* resume = box.addButton(gui::displayText(txtboutonreprendre), QMessageBox::AcceptRole);
    resume->setObjectName(QStringLiteral("ResumeButton"));
    QPushButton* startOver = box.addButton(gui::displayText(txtboutonrecommencer), QMessageBox::DestructiveRole);
    startOver->setObjectName(QStringLiteral("StartOverButton"));
    QPushButton* cancel = box.addButton(gui::displayText(txtboutonannuler), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    box.setDefaultButton(resume);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == resume)
        return ResumeAnswer::Resume;
    if (box.clickedButton() == startOver)
        return ResumeAnswer::StartOver;
    // Any outcome other than the two named buttons, Escape included, returns Cancel.
    return ResumeAnswer::Cancel;
}

WindowProject::WindowProject(const std::string& typedRoot)
    : m_root(vireslashterminal(takeUserInfo(typedRoot).root))
    , m_project(projectFileOf(m_root))
    , m_scan(m_project)
{
}

std::optional<long long> WindowProject::resumable(const FileTypes& ticked, const ScanOptions& options)
{
    const std::optional<UnfinishedScan> unfinished = m_project.unfinishedScan(m_root);
    ScanState state;
    // Only the root is filled in the state handed to canResume.
    state.racinesite = m_root;
    if (!unfinished || !m_scan.canResume(state, ticked, options))
        return std::nullopt;
    // Pages done are returned only when the project has an unfinished scan and the scan also
    // accepts these choices.
    return unfinished->pagesDone;
}

std::vector<std::string> WindowProject::logLines() const
{
    std::string changes;
    // No change line when scan() returns 0.
    if (m_scan.scan() != 0) {
        const ChangeCounts& c = m_scan.counts();
        // The summary's words without their leading comma.
        changes = messageChangements(c.added, c.gone, c.changed, c.unchanged, c.failed);
        // For example ", a, b" becomes "a, b"; if only commas and spaces remain, find_first_not_of
        // gives npos, the whole string is erased and no change line is pushed.
        changes.erase(0, changes.find_first_not_of(", "));
    }
    std::vector<std::string> lines;
    if (!changes.empty())
        lines.push_back(changes);
    // The project file line is always last.
    lines.push_back(txtprojetjournal + file());
    return lines;
}

} // namespace quillon::app
