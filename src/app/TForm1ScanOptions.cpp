// The main window's side of the scan options: the dialog and its menu item, the setup a scan starts
// with, the sitemap's robots.txt line after each write, and the simple sitemap written with its
// progress and a Stop button.

#include "TForm1.h"

#include "ScanOptionsDialog.h"
#include "ScanOptionsTexts.h"
#include "ScanSettings.h"
#include "SitemapAnnounce.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "sitemap/SitemapAnnouncement.h"
#include "sitemap/SitemapFiles.h"
#include "texts/Textes.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>

#include <exception>
#include <functional>

using quillon::gui::guarded;

namespace {

// A stopped write: thrown from the addresses the writer reads, so that it stages nothing more and the
// files in place stay as they were.
struct WriteStopped { };

// The addresses as the writer reads them, the progress shown every few of them.
class ProgressUrls : public quillon::SitemapUrlSource {
public:
    ProgressUrls(quillon::SitemapUrlSource& urls, std::function<bool(long long)> progress)
        : m_urls(urls)
        , m_progress(std::move(progress))
    {
    }
    void restart() override
    {
        m_urls.restart();
        m_read = 0;
    }
    bool next(std::string_view& url) override
    {
        if (m_read++ % kUrlsPerStep == 0 && !m_progress(m_read - 1))
            throw WriteStopped();
        return m_urls.next(url);
    }

private:
    static constexpr long long kUrlsPerStep = 4096;
    quillon::SitemapUrlSource& m_urls;
    std::function<bool(long long)> m_progress;
    long long m_read = 0;
};

} // namespace

void TForm1::buildScanOptions()
{
    MenuItemOptionsParcours = new QAction(this);
    MenuItemOptionsParcours->setObjectName(QStringLiteral("MenuItemOptionsParcours"));
    // Above the choices it holds, which stay as its shortcuts.
    MenuOptions->insertAction(MenuItemChoices[0], MenuItemOptionsParcours);
    connect(MenuItemOptionsParcours, &QAction::triggered, this, guarded([this] { showScanOptions(); }));

    AnnonceSitemap = new SitemapAnnounce(centralWidget());
    if (auto* grid = qobject_cast<QGridLayout*>(centralWidget()->layout()))
        grid->addWidget(AnnonceSitemap, grid->rowCount(), 0, 1, grid->columnCount());
}

void TForm1::applyScanOptionsTexts()
{
    if (!MenuItemOptionsParcours)
        return;
    MenuItemOptionsParcours->setText(QString::fromUtf8(quillon::app::scanOptionsTexts().menuItem));
    if (FormOptionsParcours)
        FormOptionsParcours->applyTexts();
    AnnonceSitemap->applyTexts();
}

void TForm1::showScanOptions()
{
    quillon::app::ScanFields fields = quillon::app::readScanFields();
    // The menu's items are the choices in force.
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i)
        fields.choices[i] = MenuItemChoices[i]->isChecked();
    // Made at its first use, as the other windows made after the main one's six.
    if (!FormOptionsParcours)
        FormOptionsParcours = new TFormOptionsParcours(this);
    FormOptionsParcours->setFields(fields);
    FormOptionsParcours->setSiteRoot(EditUrlScan->text());
    if (FormOptionsParcours->exec() != QDialog::Accepted)
        return;
    const quillon::app::ScanFields chosen = FormOptionsParcours->fields();
    quillon::app::writeScanFields(chosen);
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i)
        MenuItemChoices[i]->setChecked(chosen.choices[i]);
}

quillon::ScanSetup TForm1::chosenSetup() const
{
    quillon::app::ScanFields fields = quillon::app::readScanFields();
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i)
        fields.choices[i] = MenuItemChoices[i]->isChecked();
    return quillon::app::scanSetupOf(fields);
}

bool TForm1::prepareRequests(const quillon::ScanSetup& setup)
{
    m_fetcher->choose(setup.connections, quillon::politenessOf(setup));
    try {
        quillon::applyRequestChoices(setup);
    } catch (const std::exception& error) {
        quillon::gui::showOkMessage(this,
            QString::fromUtf8(quillon::app::scanOptionsTexts().certificateRefused) + QString::fromUtf8(error.what()),
            QMessageBox::Warning);
        return false;
    }
    // A new scan reads the site's robots.txt again when a sitemap is announced.
    m_robotsTxt.reset();
    return true;
}

void TForm1::announceSitemap(const QString& path)
{
    const std::string& root = state().racinesite;
    if (root.empty() || !AnnonceSitemap)
        return;
    const std::string line = quillon::sitemapLine(root, QFileInfo(path).fileName().toUtf8().toStdString());
    const std::string address = quillon::robotsTxtAddress(root);
    if (!m_robotsTxt || m_robotsTxt->first != address) {
        // Read once, the window staying painted meanwhile.
        std::optional<std::string> body = quillon::fetchRobotsTxt(address, [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
        m_robotsTxt.emplace(address, std::move(body));
    }
    std::optional<bool> named;
    if (m_robotsTxt->second)
        named = quillon::robotsNamesSitemap(*m_robotsTxt->second, line);
    AnnonceSitemap->announce(line, named);
}

void TForm1::saveSimpleSitemap()
{
    if (!ProgressEcriture) {
        ProgressEcriture = new QProgressDialog(this);
        ProgressEcriture->setObjectName(QStringLiteral("ProgressEcriture"));
        ProgressEcriture->setWindowModality(Qt::WindowModal);
        ProgressEcriture->setRange(0, 0);
        ProgressEcriture->setAutoReset(false);
        ProgressEcriture->setAutoClose(false);
        ProgressEcriture->reset();
        ProgressEcriture->hide();
    }
    const auto endWriting = [this] {
        m_writeClock.invalidate();
        ProgressEcriture->reset();
        ProgressEcriture->hide();
    };
    try {
        saveSitemap(
            SaveDialog1,
            [this, &endWriting](const std::string& fileName) {
                quillon::LinkListUrlSource urls(state().listeurls);
                m_writeClock.start();
                ProgressUrls shown(urls, [this](long long done) { return writingProgress(done); });
                const quillon::SitemapWriteResult result
                    = quillon::writeSitemapSimple(fileName, shown, state().racinesite);
                endWriting();
                return result;
            },
            this);
    } catch (const WriteStopped&) {
        // The staged files were dropped: what was in place stays.
    } catch (...) {
        endWriting();
        throw;
    }
    endWriting();
}

bool TForm1::writingProgress(long long written)
{
    if (!m_writeClock.isValid())
        m_writeClock.start();
    if (!ProgressEcriture->isVisible() && m_writeClock.elapsed() >= progressDelayMs) {
        ProgressEcriture->setCancelButtonText(quillon::gui::displayText(quillon::txtarreter));
        ProgressEcriture->setWindowTitle(QStringLiteral("Quillon"));
        ProgressEcriture->show();
    }
    if (ProgressEcriture->isVisible()) {
        ProgressEcriture->setLabelText(QString::fromUtf8(quillon::app::scanOptionsTexts().writing).arg(written));
        // The window stays live: it repaints, and Stop is heard.
        QCoreApplication::processEvents();
    }
    return !ProgressEcriture->wasCanceled();
}
