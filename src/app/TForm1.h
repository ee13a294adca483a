#pragma once

// The main window: the URL box, the file types, the scan and its progress, the sitemap buttons,
// the menu. It owns the scan session, which it shows through its front end (WindowFrontEnd).
// Its controls are built by area: menus (TForm1Menus.cpp), inputs (TForm1Inputs.cpp) and status
// (TForm1Status.cpp).

#include "WindowFrontEnd.h"
#include "crawl/ChosenFetcher.h"
#include "crawl/FileTypes.h"
#include "crawl/ScanChoices.h"
#include "crawl/ScanSession.h"
#include "crawl/ScanSetup.h"
#include "gui/SaveDialog.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class SavedNotice;
class SitemapAnnounce;
class TFormApropos;
class TFormChoixFrequence;
class TFormChoixPriorite;
class TFormErreurs;
class TFormOptionsParcours;
class TFormRapport;
namespace quillon {
class CrawlReport;
class ProjectChoices;
namespace app {
    class WindowIndexNow;
}
}
class TFormSitemapEvolue;
class TFormchoixlangage;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate: the types ticked, the store reset, listeurls empty.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The six other windows, created after this one; traduit and the handlers need them. Held
    // weakly: a window that is gone is skipped, never used dangling.
    struct Windows {
        QPointer<TFormSitemapEvolue> FormSitemapEvolue;
        QPointer<TFormChoixFrequence> FormChoixFrequence;
        QPointer<TFormChoixPriorite> FormChoixPriorite;
        QPointer<TFormApropos> FormApropos;
        QPointer<TFormErreurs> FormErreurs;
        QPointer<TFormchoixlangage> Formchoixlangage;
    };
    void setWindows(const Windows& windows);
    const Windows& windows() const { return m_windows; }

    QMenu* MenuOptions = nullptr;
    QAction* MenuItemLangage = nullptr;
    // The scan's choices, checkable and remembered between runs (QSettings), in quillon::kScanChoices order.
    std::array<QAction*, quillon::kScanChoices.size()> MenuItemChoices {};
    QAction* MenuItemHttps = nullptr;
    QAction* MenuItemRobots = nullptr;
    // The crawl report: its menu entry, and after each scan the count of failed requests with a button to it.
    QAction* MenuItemRapport = nullptr;
    QLabel* LabelEchecs = nullptr;
    QPushButton* ButtonRapport = nullptr;
    TFormRapport* FormRapport = nullptr;
    // IndexNow: the key's input, and the submission of the changes after a scan with a project.
    QAction* MenuItemCleIndexNow = nullptr;
    QAction* MenuItemSoumettre = nullptr;
    // The scan options dialog (made at its first use) and its menu item (above the choices, its shortcuts).
    QAction* MenuItemOptionsParcours = nullptr;
    TFormOptionsParcours* FormOptionsParcours = nullptr;
    // After a sitemap is written: its robots.txt line.
    SitemapAnnounce* AnnonceSitemap = nullptr;
    // The simple sitemap's write, shown once it lasts progressDelayMs, with Stop (made at the first write).
    QProgressDialog* ProgressEcriture = nullptr;
    int progressDelayMs = 500;
    QMenu* MenuAide = nullptr;
    QAction* MenuItemAide = nullptr;
    QAction* MenuItemApropos = nullptr;

    QLabel* LabelEntreeUrl = nullptr;
    QLabel* LabelUrl = nullptr;
    QLineEdit* EditUrlScan = nullptr;
    QGroupBox* CheckGroupFichiersInclure = nullptr;
    // The items of the check group, in the order of quillon::kFileTypeTable.
    std::array<QCheckBox*, quillon::kFileTypeCount> CheckGroupItems {};
    QCheckBox* CheckBoxMontreErreurs = nullptr;
    QPushButton* ButtonScan1 = nullptr;
    QLabel* LabelSiteencours = nullptr;
    QLabel* LabelSite = nullptr;
    QPushButton* ButtonCreeSitemap = nullptr;
    QPushButton* ButtonCreeSitemapEvolue = nullptr;
    QPushButton* ButtonQuitter = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* LabelFichierencoursdescan = nullptr;
    QLabel* LabelFichierencours = nullptr;
    QLabel* LabelPourcent = nullptr;
    QLabel* LabelTravail = nullptr;
    QLabel* LabelTotalfichierstraites = nullptr;
    QLabel* LabelTraites = nullptr;
    QProgressBar* ProgressBarTotal = nullptr;
    // In the status bar: the last sitemap saved and a button to its folder.
    SavedNotice* SavedNotice1 = nullptr;
    SaveDialog SaveDialog1;

    // Reads the language file, loads that set and applies it. Throws LanguageFileError.
    void Prendlangue();
    // Applies the loaded texts to every window but the language dialog, each window through its
    // own applyTexts().
    void traduit();
    // Puts the loaded texts on this window's captions, and the names assistive tools read.
    void applyTexts();

    quillon::ScanState& state() { return m_session.state(); }
    // The fetcher each scan makes anew with its connections and politeness.
    quillon::ChosenFetcher& fetcher() { return *m_fetcher; }
    // True while ButtonScan1Click runs.
    bool scanning() const { return m_scanning; }
    // The installed data folder, where Help looks after the current folder: beside the executable's
    // folder by default. Tests point it to a folder of their own, as parallel runs share the executable.
    const QString& installedDataFolder() const { return m_installedDataFolder; }
    void setInstalledDataFolder(const QString& folder) { m_installedDataFolder = folder; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class ScanGuard;

    void buildControls();
    // Each area's controls, with their object names and captions that never change.
    void buildMenus();
    // The right column: the address, the types, the errors box and the buttons.
    QWidget* buildInputs(QWidget* central);
    // The status lines under the log, and the progress bar.
    QGridLayout* buildStatus(QWidget* central);
    // The crawl report's file, menu entry, status-bar notice and window (TForm1Report.cpp).
    void buildReport();
    void reportScanEnded();
    // What only the writing of the sitemaps leaves out joins the report: too long at the end of a scan,
    // and after the editor with a project (`choices`), what its rules and choices leave out.
    void reportLeftOutAtWrite(quillon::ProjectChoices* choices);
    void applyReportTexts();
    void showReport();
    // IndexNow's menu items and their state (TForm1IndexNow.cpp).
    void buildIndexNow();
    void applyIndexNowTexts();
    void updateIndexNowAction();
    void indexNowScanEnded(const std::string& projectFile, bool https);
    void askIndexNowKey();
    void submitChanges();
    // The scan options (TForm1ScanOptions.cpp): the dialog, the setup a scan starts with and its
    // requests prepared (false, said, when the certificate file is refused), the robots.txt line of a
    // sitemap written, and the simple sitemap's write with its progress.
    void buildScanOptions();
    void applyScanOptionsTexts();
    void showScanOptions();
    quillon::ScanSetup chosenSetup() const;
    bool prepareRequests(const quillon::ScanSetup& setup);
    void announceSitemap(const QString& path);
    void saveSimpleSitemap();
    bool writingProgress(long long written);
    // The remembered scan choices, on their menu actions.
    void restoreChoices();
    void FormCreate();
    void FormActivate();
    void FormClose();
    // The window's remembered state (see WindowSettings): put back at creation, kept at close.
    void restoreWindowSettings();
    void keepWindowSettings();

    void ButtonScan1Click();
    void ButtonCreeSitemapClick();
    void ButtonCreeSitemapEvolueClick();
    // Whether the Options item "Remember this site" is ticked.
    bool rememberChecked() const;
    void ButtonQuitterClick();
    void MenuItemLangageClick();
    void MenuItemAideClick();
    void MenuAproposClick();
    // Says in the log and the status bar that a sitemap was saved at `path`.
    void sitemapSaved(const QString& path);

    // Disables what must not start during a scan and turns the scan button into a stop button, or
    // gives them back.
    void setScanning(bool scanning);
    // The scan button's caption for the state in force.
    void showScanButtonCaption();

    Windows m_windows;
    WindowFrontEnd m_frontEnd;
    // Owned by the session; set while the session is made, so declared before it.
    quillon::ChosenFetcher* m_fetcher = nullptr;
    quillon::ScanSession m_session;
    // The robots.txt read for the announcement since the scan: its address and body (none: unread).
    std::optional<std::pair<std::string, std::optional<std::string>>> m_robotsTxt;
    QElapsedTimer m_writeClock;
    // Null when the report's file cannot be opened beside the store: scans then go without it.
    std::unique_ptr<quillon::CrawlReport> m_report;
    std::unique_ptr<quillon::app::WindowIndexNow> m_indexNow;

    bool m_scanning = false;
    // The project the last scan remembered the site in, which the editor opens; empty without one.
    std::string m_projectFile;
    // Why the store cannot be used (a folder not writable, another window's store): no reset touches
    // it and scans are refused, until a scan click finds it usable.
    std::optional<std::string> m_storeRefusal;
    QString m_installedDataFolder;
    bool m_closeRequested = false;
    bool m_closed = false;
    bool m_shownOnce = false;
    // Set from the opening of the language dialog until its choice has been compared.
    bool m_choosingLanguage = false;
    // The language-file error shown last; the same error is not shown again until a read succeeds.
    std::string m_shownLanguageError;
};
