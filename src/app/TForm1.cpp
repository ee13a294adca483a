#include "TForm1.h"

#include "NamedControls.h"
#include "ShellOpen.h"
#include "TFormApropos.h"
#include "TFormErreurs.h"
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
#include <QUrl>

#include <exception>
#include <memory>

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
    , m_session(quillon::settings::kStoreFile, std::make_unique<quillon::PrefetchingFetcher>(), m_frontEnd)
    , m_installedDataFolder(QDir(QCoreApplication::applicationDirPath())
                                .absoluteFilePath(QString::fromUtf8(quillon::build::kDataDirFromBinDir)))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillon"));
    quillon::gui::fitToScreen(this, QSize(900, 700), QSize(780, 580));
    buildControls();
    applyTexts();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildControls()
{
    buildMenus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(true);
    QFont small = Memo1->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Memo1->setFont(small);

    QGridLayout* status = buildStatus(central);
    QWidget* rightPanel = buildInputs(central);
    ButtonQuitter = quillon::gui::namedButton("ButtonQuitter", QString(), rightPanel);
    connect(ButtonQuitter, &QPushButton::clicked, this, guarded([this] { ButtonQuitterClick(); }));

    // The log stretches every way; the right column keeps its distance to the right and bottom edges.
    auto* main = new QGridLayout(central);
    main->setContentsMargins(10, 10, 10, 10);
    main->setHorizontalSpacing(12);
    main->addWidget(Memo1, 0, 0);
    main->addWidget(rightPanel, 0, 1);
    main->addLayout(status, 1, 0, 1, 2);
    main->addWidget(ProgressBarTotal, 2, 0);
    main->addWidget(ButtonQuitter, 2, 1);
    main->setRowStretch(0, 1);
    main->setColumnStretch(0, 1);

    // Keyboard order: URL, types, errors box, Scan, sitemap buttons, Quit, then the log.
    QWidget* previous = EditUrlScan;
    for (QCheckBox* item : CheckGroupItems) {
        setTabOrder(previous, item);
        previous = item;
    }
    for (QWidget* next : std::initializer_list<QWidget*> {
             CheckBoxMontreErreurs, ButtonScan1, ButtonCreeSitemap, ButtonCreeSitemapEvolue, ButtonQuitter, Memo1 }) {
        setTabOrder(previous, next);
        previous = next;
    }
    EditUrlScan->setFocus();

    SaveDialog1.Filter = QStringLiteral("*.xml*|*.xml*");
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
    try {
        m_session.crawler().creetable();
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
    try {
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
    if (!scanning && m_closeRequested) {
        // Queued: this runs while the scan handler unwinds, perhaps from an error.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TForm1::ButtonScan1Click()
{
    if (m_scanning) {
        // The stop button: the scan ends at its next event point, keeping what it found.
        m_session.crawler().requestInterrupt();
        return;
    }
    if (m_closed)
        return;
    const ScanGuard guard(*this);
    quillon::FileTypes ticked {};
    for (std::size_t i = 0; i < ticked.size(); ++i)
        ticked[i] = CheckGroupItems[i]->isChecked();
    quillon::ScanOptions options;
    for (std::size_t i = 0; i < quillon::kScanChoices.size(); ++i)
        options.*(quillon::kScanChoices[i].flag) = MenuItemChoices[i]->isChecked();
    const QByteArray typed = EditUrlScan->text().toUtf8();
    m_session.crawler().ButtonScan1Click(typed.toStdString(), ticked, options);
}

void TForm1::ButtonCreeSitemapClick()
{
    if (m_scanning)
        return;
    saveSitemap(
        SaveDialog1,
        [this](const std::string& fileName) {
            return quillon::writeSitemapSimple(fileName, state().listeurls, state().racinesite);
        },
        this);
}

void TForm1::ButtonCreeSitemapEvolueClick()
{
    if (m_scanning || !m_windows.FormSitemapEvolue)
        return;
    m_windows.FormSitemapEvolue->setLeftOut(state().leftOut);
    // The parts of a split sitemap are listed under the site's root.
    m_windows.FormSitemapEvolue->setSiteRoot(state().racinesite);
    m_windows.FormSitemapEvolue->exec();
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
            quillon::gui::shellOpen(QUrl::fromLocalFile(QDir::cleanPath(path)));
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
