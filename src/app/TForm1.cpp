#include "TForm1.h"

#include "AccessibleNames.h"
#include "QtTranslation.h"
#include "SavedNotice.h"
#include "ShellOpen.h"
#include "StoreGate.h"
#include "TFormApropos.h"
#include "TFormErreurs.h"
#include "app/TFormchoixlangage.h"
#include "base/Settings.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "gui/ScreenFit.h"
#include "gui/WindowTexts.h"
#include "sitemap/SitemapFiles.h"
#include "texts/LanguageFile.h"
#include "texts/Textes.h"

#include "BuildInfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <memory>

using quillon::gui::displayText;
using quillon::gui::guarded;

namespace {

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* namedButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// A label that shows a value of any length (a URL, a status) without widening the window.
void letValueClip(QLabel* label)
{
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(40);
}

// The scan's choices live in the user's configuration folder; quillon.cfg keeps its one line.
constexpr const char* kHttpsKey = "scan/https";
constexpr const char* kRobotsKey = "scan/robots";

std::unique_ptr<QSettings> choicesSettings()
{
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon"));
}

bool rememberedChoice(const char* key)
{
    return choicesSettings()->value(QLatin1String(key), false).toBool();
}

void rememberChoice(const char* key, bool on)
{
    choicesSettings()->setValue(QLatin1String(key), on);
}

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
    , m_store(quillon::settings::kStoreFile)
    , m_crawler(m_store, m_state, *this)
    , m_installedDataFolder(QDir(QCoreApplication::applicationDirPath())
                                .absoluteFilePath(QString::fromUtf8(quillon::build::kDataDirFromBinDir)))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillon"));
    quillon::gui::fitToScreen(this, QSize(900, 700), QSize(780, 580));
    buildControls();
    SavedNotice1 = new SavedNotice(this);
    statusBar()->addWidget(SavedNotice1, 1);
    SaveDialog::setSavedHandler([this](const QString& path) { sitemapSaved(path); });
    applyTexts();
    FormCreate();
}

TForm1::~TForm1()
{
    SaveDialog::setSavedHandler({});
}

void TForm1::buildControls()
{
    MenuOptions = menuBar()->addMenu(QStringLiteral("Options"));
    MenuOptions->setObjectName(QStringLiteral("MenuOptions"));
    MenuItemLangage = MenuOptions->addAction(QString());
    MenuItemLangage->setObjectName(QStringLiteral("MenuItemLangage"));
    MenuOptions->addSeparator();
    MenuItemHttps = MenuOptions->addAction(QString());
    MenuItemHttps->setObjectName(QStringLiteral("MenuItemHttps"));
    MenuItemHttps->setCheckable(true);
    MenuItemRobots = MenuOptions->addAction(QString());
    MenuItemRobots->setObjectName(QStringLiteral("MenuItemRobots"));
    MenuItemRobots->setCheckable(true);
    MenuAide = menuBar()->addMenu(QString());
    MenuAide->setObjectName(QStringLiteral("MenuAide"));
    MenuItemAide = MenuAide->addAction(QString());
    MenuItemAide->setObjectName(QStringLiteral("MenuItemAide"));
    MenuItemAide->setShortcut(QKeySequence::HelpContents);
    MenuItemApropos = MenuAide->addAction(QString());
    MenuItemApropos->setObjectName(QStringLiteral("MenuItemApropos"));
    // The captions carry no mnemonics (they are the interface texts as written), so F10 opens the menu bar.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
        guarded([this] { menuBar()->setActiveAction(MenuOptions->menuAction()); }));
    // Quits as the Quit button does (the same close, with its own checks).
    auto* quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quitKey->setObjectName(QStringLiteral("QuitKey"));
    connect(quitKey, &QShortcut::activated, this, guarded([this] { ButtonQuitterClick(); }));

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

    LabelFichierencoursdescan = namedLabel("LabelFichierencoursdescan", QString(), central);
    LabelFichierencours = namedLabel("LabelFichierencours", QStringLiteral("..."), central);
    LabelPourcent = namedLabel("LabelPourcent", QStringLiteral("%"), central);
    LabelTravail = namedLabel("LabelTravail", QStringLiteral("..."), central);
    LabelTotalfichierstraites = namedLabel("LabelTotalfichierstraites", QString(), central);
    LabelTraites = namedLabel("LabelTraites", QStringLiteral("..."), central);
    letValueClip(LabelFichierencours);
    letValueClip(LabelTravail);
    letValueClip(LabelTraites);
    ProgressBarTotal = new QProgressBar(central);
    ProgressBarTotal->setObjectName(QStringLiteral("ProgressBarTotal"));
    ProgressBarTotal->setRange(0, 100);
    ProgressBarTotal->setValue(0);

    auto* rightPanel = new QWidget(central);
    rightPanel->setObjectName(QStringLiteral("panneauDroit"));
    rightPanel->setMinimumWidth(330);
    rightPanel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    LabelEntreeUrl = namedLabel("LabelEntreeUrl", QString(), rightPanel);
    LabelUrl = namedLabel("LabelUrl", QString(), rightPanel);
    EditUrlScan = new QLineEdit(QStringLiteral("http://"), rightPanel);
    EditUrlScan->setObjectName(QStringLiteral("EditUrlScan"));
    LabelUrl->setBuddy(EditUrlScan);

    CheckGroupFichiersInclure = new QGroupBox(rightPanel);
    CheckGroupFichiersInclure->setObjectName(QStringLiteral("CheckGroupFichiersInclure"));
    auto* typesLayout = new QVBoxLayout(CheckGroupFichiersInclure);
    typesLayout->setSpacing(2);
    for (int i = 0; i < quillon::kFileTypeCount; ++i) {
        auto* item = new QCheckBox(
            QString::fromLatin1(quillon::kFileTypeCaptions[static_cast<std::size_t>(i)]), CheckGroupFichiersInclure);
        item->setObjectName(QStringLiteral("CheckGroupFichiersInclure_%1").arg(i));
        typesLayout->addWidget(item);
        CheckGroupItems[static_cast<std::size_t>(i)] = item;
    }
    CheckBoxMontreErreurs = new QCheckBox(rightPanel);
    CheckBoxMontreErreurs->setObjectName(QStringLiteral("CheckBoxMontreErreurs"));

    ButtonScan1 = namedButton("ButtonScan1", QStringLiteral("Scan"), rightPanel);
    ButtonScan1->setDefault(true);
    LabelSiteencours = namedLabel("LabelSiteencours", QString(), rightPanel);
    LabelSite = namedLabel("LabelSite", QStringLiteral("..."), rightPanel);
    letValueClip(LabelSite);
    ButtonCreeSitemap = namedButton("ButtonCreeSitemap", QString(), rightPanel);
    ButtonCreeSitemapEvolue = namedButton("ButtonCreeSitemapEvolue", QString(), rightPanel);
    ButtonCreeSitemap->setVisible(false);
    ButtonCreeSitemapEvolue->setVisible(false);
    ButtonQuitter = namedButton("ButtonQuitter", QString(), rightPanel);

    // Bottom left: the status lines, free to run under the right column so that a long URL or the
    // completion text shows whole, and the progress bar.
    auto* status = new QGridLayout;
    status->setHorizontalSpacing(8);
    status->setVerticalSpacing(6);
    status->addWidget(LabelFichierencoursdescan, 0, 0);
    status->addWidget(LabelFichierencours, 0, 1);
    status->addWidget(LabelPourcent, 1, 0);
    status->addWidget(LabelTravail, 1, 1);
    status->addWidget(LabelTotalfichierstraites, 2, 0);
    status->addWidget(LabelTraites, 2, 1);
    status->setColumnStretch(1, 1);

    // Right: inputs and buttons, keeping their distance to the right and bottom edges.
    auto* siteLine = new QHBoxLayout;
    siteLine->addWidget(LabelSiteencours);
    siteLine->addWidget(LabelSite, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(LabelEntreeUrl);
    right->addSpacing(6);
    right->addWidget(LabelUrl);
    right->addWidget(EditUrlScan);
    right->addSpacing(6);
    right->addWidget(CheckGroupFichiersInclure);
    right->addWidget(CheckBoxMontreErreurs);
    right->addSpacing(6);
    right->addWidget(ButtonScan1);
    right->addLayout(siteLine);
    right->addSpacing(6);
    right->addWidget(ButtonCreeSitemap);
    right->addWidget(ButtonCreeSitemapEvolue);
    right->addStretch(1);

    rightPanel->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);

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

    connect(ButtonScan1, &QPushButton::clicked, this, guarded([this] { ButtonScan1Click(); }));
    // Enter in the address box starts the scan, as the default button would in a dialog.
    // During a scan the button stops it; Enter in the box does not.
    connect(EditUrlScan, &QLineEdit::returnPressed, this, guarded([this] {
        if (!m_scanning)
            ButtonScan1->animateClick();
    }));
    connect(ButtonCreeSitemap, &QPushButton::clicked, this, guarded([this] { ButtonCreeSitemapClick(); }));
    connect(ButtonCreeSitemapEvolue, &QPushButton::clicked, this, guarded([this] { ButtonCreeSitemapEvolueClick(); }));
    connect(ButtonQuitter, &QPushButton::clicked, this, guarded([this] { ButtonQuitterClick(); }));
    connect(MenuItemLangage, &QAction::triggered, this, guarded([this] { MenuItemLangageClick(); }));
    connect(MenuItemHttps, &QAction::toggled, this, guarded([](bool on) { rememberChoice(kHttpsKey, on); }));
    connect(MenuItemRobots, &QAction::toggled, this, guarded([](bool on) { rememberChoice(kRobotsKey, on); }));
    connect(MenuItemAide, &QAction::triggered, this, guarded([this] { MenuItemAideClick(); }));
    connect(MenuItemApropos, &QAction::triggered, this, guarded([this] { MenuAproposClick(); }));
}

void TForm1::setWindows(const Windows& windows)
{
    m_windows = windows;
}

void TForm1::FormCreate()
{
    for (std::size_t i = 0; i < CheckGroupItems.size(); ++i)
        CheckGroupItems[i]->setChecked(quillon::kDefaultFileTypes[i]);
    MenuItemHttps->setChecked(rememberedChoice(kHttpsKey));
    MenuItemRobots->setChecked(rememberedChoice(kRobotsKey));
    restoreWindowSettings();
    try {
        m_storeRefusal = quillon::app::prepareStore(m_crawler);
        if (m_storeRefusal)
            quillon::gui::showOkMessage(nullptr, displayText(*m_storeRefusal), QMessageBox::Critical);
    } catch (const std::exception& error) {
        // The window still opens: the message says why, and a scan reports the store again if it still fails.
        quillon::gui::showOkMessage(nullptr, QString::fromUtf8(error.what()), QMessageBox::Critical);
    }
    m_state.listeurls.clear();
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
    MenuItemHttps->setText(displayText(txtacceptehttps));
    MenuItemRobots->setText(displayText(txtrespecterobots));
    CheckGroupItems[quillon::kNoExtensionType]->setText(displayText(txtsansextension));
    MenuAide->setTitle(displayText(txtaide));
    MenuItemAide->setText(displayText(txtaidelogiciel));
    MenuItemApropos->setText(displayText(txtapropos));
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
        m_crawler.requestStop();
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
            m_crawler.videtable();
    } catch (const std::exception& error) {
        quillon::gui::showOkMessage(this, QString::fromUtf8(error.what()), QMessageBox::Critical);
    }
    m_store.close();
    m_state.listeurls.clear();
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
        m_crawler.requestInterrupt();
        return;
    }
    if (m_closed)
        return;
    if (m_storeRefusal) {
        m_storeRefusal = quillon::app::prepareStore(m_crawler);
        if (m_storeRefusal) {
            quillon::gui::showOkMessage(this, displayText(*m_storeRefusal), QMessageBox::Warning);
            return;
        }
    }
    const ScanGuard guard(*this);
    quillon::FileTypes ticked {};
    for (std::size_t i = 0; i < ticked.size(); ++i)
        ticked[i] = CheckGroupItems[i]->isChecked();
    quillon::ScanOptions options;
    options.https = MenuItemHttps->isChecked();
    options.robots = MenuItemRobots->isChecked();
    const QByteArray typed = EditUrlScan->text().toUtf8();
    if (m_crawler.ButtonScan1Click(typed.toStdString(), ticked, options) == quillon::Crawler::Outcome::StartFailed) {
        // Said after the reason's message: a dead start page gives nothing to write.
        setSitemapsReady(false);
        showCurrentUrl(quillon::gui::windowTexts().scanFailed);
    }
}

void TForm1::ButtonCreeSitemapClick()
{
    if (m_scanning)
        return;
    saveSitemap(
        SaveDialog1,
        [this](const std::string& fileName) {
            return quillon::writeSitemapSimple(fileName, m_state.listeurls, m_state.racinesite);
        },
        this);
}

void TForm1::sitemapSaved(const QString& path)
{
    Memo1->appendPlainText(SavedNotice::savedText(path));
    SavedNotice1->showSaved(path);
}

void TForm1::ButtonCreeSitemapEvolueClick()
{
    if (m_scanning || !m_windows.FormSitemapEvolue)
        return;
    m_windows.FormSitemapEvolue->setLeftOut(&m_state.leftOut);
    // The parts of a split sitemap are listed under the site's root.
    m_windows.FormSitemapEvolue->setSiteRoot(m_state.racinesite);
    m_windows.FormSitemapEvolue->exec();
}

void TForm1::ButtonQuitterClick()
{
    close();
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

void TForm1::showActivity(const std::string& text)
{
    LabelTravail->setText(QString::fromStdString(text));
    LabelTravail->repaint();
}

void TForm1::showCurrentUrl(const std::string& text)
{
    LabelFichierencours->setText(QString::fromStdString(text));
    LabelFichierencours->setToolTip(LabelFichierencours->text());
    LabelFichierencours->repaint();
}

void TForm1::showSite(const std::string& text)
{
    LabelSite->setText(QString::fromStdString(text));
    LabelSite->setToolTip(LabelSite->text());
    LabelSite->repaint();
}

void TForm1::showTotals(long long done, long long total)
{
    LabelTraites->setText(QString::number(done) + QStringLiteral(" / ") + QString::number(total));
    LabelTraites->repaint();
}

void TForm1::showPageProgress(int percent)
{
    LabelPourcent->setText(QString::number(percent) + QLatin1Char('%'));
    LabelPourcent->repaint();
}

void TForm1::showOverallProgress(int percent)
{
    ProgressBarTotal->setValue(percent);
    ProgressBarTotal->repaint();
}

void TForm1::clearLog()
{
    Memo1->clear();
}

void TForm1::appendLog(const std::string& line)
{
    Memo1->appendPlainText(QString::fromStdString(line));
}

void TForm1::setSitemapsReady(bool ready)
{
    ButtonCreeSitemap->setVisible(ready);
    ButtonCreeSitemapEvolue->setVisible(ready);
}

bool TForm1::recordsFailures()
{
    return CheckBoxMontreErreurs->isChecked();
}

void TForm1::showMessage(const std::string& text)
{
    // The scan's refusals of what was typed or ticked.
    quillon::gui::showOkMessage(this, displayText(text), QMessageBox::Warning);
}

void TForm1::showSummary(const std::string& line)
{
    appendLog(line);
}

void TForm1::handleWaitingEvents()
{
    QApplication::processEvents();
}

void TForm1::showErrorReport()
{
    if (m_windows.FormErreurs)
        m_windows.FormErreurs->exec();
}
