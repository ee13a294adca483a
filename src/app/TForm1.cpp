#include "TForm1.h"

#include "NamedControls.h"
#include "SavedNotice.h"
#include "ShellOpen.h"
#include "StoreGate.h"
#include "TFormApropos.h"
#include "TFormErreurs.h"
#include "WindowIndexNow.h"
#include "WindowProject.h"
#include "app/TFormchoixlangage.h"
#include "base/Settings.h"
#include "crawl/PrefetchingFetcher.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "gui/ScreenFit.h"
#include "gui/WindowTexts.h"
#include "sitemap/SitemapFiles.h"
#include "texts/Textes.h"

#include "BuildInfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

using quillon::gui::displayText;
using quillon::gui::guarded;

// Holds the main window in its scanning state for the life of one scan handler, however it ends.
class ScanGuard {
public:
    explicit ScanGuard(TForm1& form)
        : m_form(form)
    {
        m_form.setScanning(true);
    }
    ~ScanGuard() { m_form.setScanning(false); }
    ScanGuard(const ScanGuard&) = delete;
    ScanGuard& operator=(const ScanGuard&) = delete;

private:
    TForm1& m_form;
};

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
    , m_frontEnd(*this)
    , m_session(
          quillon::settings::kStoreFile,
          [this] {
              auto fetcher = std::make_unique<quillon::ChosenFetcher>();
              m_fetcher = fetcher.get();
              return fetcher;
          }(),
          m_frontEnd)
    , m_installedDataFolder(QDir(QCoreApplication::applicationDirPath())
                                .absoluteFilePath(QString::fromUtf8(quillon::build::kDataDirFromBinDir)))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillon"));
    quillon::gui::fitToScreen(this, QSize(900, 700), QSize(780, 580));
    buildControls();
    SavedNotice1 = new SavedNotice(this);
    statusBar()->addWidget(SavedNotice1, 1);
    buildReport();
    buildIndexNow();
    buildScanOptions();
    SaveDialog::setSavedHandler([this](const QString& path) { sitemapSaved(path); });
    applyTexts();
    FormCreate();
}

TForm1::~TForm1()
{
    // The report goes before the session whose crawler points to it.
    m_session.crawler().setReport(nullptr);
    SaveDialog::setSavedHandler({});
}

void TForm1::setWindows(const Windows& windows)
{
    m_windows = windows;
}

void TForm1::FormCreate()
{
    for (std::size_t i = 0; i < CheckGroupItems.size(); ++i)
        CheckGroupItems[i]->setChecked(quillon::kDefaultFileTypes[i]);
    restoreChoices();
    restoreWindowSettings();
    try {
        m_storeRefusal = quillon::app::prepareStore(m_session.crawler());
        if (m_storeRefusal)
            quillon::gui::showOkMessage(nullptr, displayText(*m_storeRefusal), QMessageBox::Critical);
    } catch (const std::exception& error) {
        // The window still opens: the message says why, and a scan reports the store again if it still fails.
        quillon::gui::showOkMessage(nullptr, QString::fromUtf8(error.what()), QMessageBox::Critical);
    }
    state().listeurls.clear();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The first display must already speak the stored language, and the window system may
    // activate the window late, or (with no window manager) only when it is clicked.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormActivate();
    }
}

void TForm1::showScanButtonCaption()
{
    // "Scan" in both languages; while a scan runs the button stops it.
    ButtonScan1->setText(m_scanning ? displayText(quillon::txtarreter) : QStringLiteral("Scan"));
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (m_scanning) {
        // The running loop still uses the store and the lists: ask it to stop, and close for real
        // once the scan handler has returned (setScanning).
        event->ignore();
        m_closeRequested = true;
        m_session.crawler().requestStop();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TForm1::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    keepWindowSettings();
    try {
        if (!m_storeRefusal)
            m_session.crawler().videtable();
    } catch (const std::exception& error) {
        quillon::gui::showOkMessage(this, QString::fromUtf8(error.what()), QMessageBox::Critical);
    }
    m_session.store().close();
    state().listeurls.clear();
}

void TForm1::setScanning(bool scanning)
{
    m_scanning = scanning;
    showScanButtonCaption();
    MenuItemLangage->setEnabled(!scanning);
    ButtonCreeSitemap->setEnabled(!scanning);
    ButtonCreeSitemapEvolue->setEnabled(!scanning);
    updateIndexNowAction();
    if (!scanning && m_closeRequested) {
        // Queued: this runs while the scan handler unwinds, perhaps from an error.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

namespace {

// The session scans with the project while it lives, without one afterwards.
class ProjectInUse {
public:
    ProjectInUse(quillon::ScanSession& session, quillon::ProjectScan* scan)
        : m_session(session)
    {
        m_session.useProject(scan);
    }
    ~ProjectInUse() { m_session.useProject(nullptr); }
    ProjectInUse(const ProjectInUse&) = delete;
    ProjectInUse& operator=(const ProjectInUse&) = delete;

private:
    quillon::ScanSession& m_session;
};

} // namespace

void TForm1::ButtonScan1Click()
{
    if (m_scanning) {
        // The stop button: the scan ends at its next event point, keeping what it found.
        m_session.crawler().requestInterrupt();
        return;
    }
    if (m_closed)
        return;
    if (m_storeRefusal) {
        m_storeRefusal = quillon::app::prepareStore(m_session.crawler());
        if (m_storeRefusal) {
            quillon::gui::showOkMessage(this, displayText(*m_storeRefusal), QMessageBox::Warning);
            return;
        }
    }
    const ScanGuard guard(*this);
    quillon::FileTypes ticked {};
    for (std::size_t i = 0; i < ticked.size(); ++i)
        ticked[i] = CheckGroupItems[i]->isChecked();
    const quillon::ScanSetup setup = chosenSetup();
    if (!prepareRequests(setup))
        return;
    const quillon::ScanOptions& options = setup.scan;
    const QByteArray typed = EditUrlScan->text().toUtf8();
    // Remembering the site: its project, and the question when it holds an interrupted scan.
    std::unique_ptr<quillon::app::WindowProject> project;
    bool resume = false;
    if (options.remember && quillon::Crawler::refusal(typed.toStdString(), ticked, options).empty()) {
        project = std::make_unique<quillon::app::WindowProject>(typed.toStdString());
        if (const std::optional<long long> done = project->resumable(ticked, options)) {
            const quillon::app::ResumeAnswer answer = quillon::app::askResume(this, *done);
            if (answer == quillon::app::ResumeAnswer::Cancel)
                return;
            resume = answer == quillon::app::ResumeAnswer::Resume;
        }
    }
    const ProjectInUse inUse(m_session, project ? &project->scan() : nullptr);
    const quillon::Crawler::Outcome outcome = resume
        ? m_session.crawler().resumeScan(typed.toStdString(), ticked, options)
        : m_session.crawler().ButtonScan1Click(typed.toStdString(), ticked, options);
    if (project && project->scan().scan() != 0) {
        for (const std::string& line : project->logLines())
            m_frontEnd.appendLog(line);
    }
    // What Submit changes sends is the last scan's project, if it had one.
    indexNowScanEnded(project && project->scan().scan() != 0 ? project->file() : std::string(), options.https);
    m_projectFile = project ? project->file() : std::string();
    if (outcome == quillon::Crawler::Outcome::StartFailed) {
        // Said after the reason's message: a dead start page gives nothing to write.
        m_frontEnd.setSitemapsReady(false);
        m_frontEnd.showCurrentUrl(quillon::gui::windowTexts().scanFailed);
    }
    reportLeftOutAtWrite(nullptr);
    reportScanEnded();
}
