// Help pages, the about box, and the names assistive tools read for controls without a caption.

#include "AppTestSupport.h"

#include "app/ShellOpen.h"
#include "app/TFormApropos.h"
#include "app/TFormErreurs.h"
#include "base/Settings.h"
#include "texts/Textes.h"

#include "BuildInfo.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

namespace quillon::test {
namespace {

    // Fixture for the help and about tests. The tests read m_opened as the URLs handed over to be
    // opened and m_modals as the messages and icons that were shown, so both start empty in each
    // test.
    class HelpAboutTest : public OpeningAppTest {
    protected:
        // Switches the language the way a user's edited file would. It writes the word and a CRLF
        // line end as the whole config file, then makes the main window active again so its
        // activation reads the file anew.
        void useLanguage(const std::string& word)
        {
            writeFile(m_dir.file(settings::kConfigFile), word + "\r\n");
            // Clearing the active window first makes the next call a real change of activation;
            // setting an already active window again would have nothing to react to.
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(app().Form1);
            // Lets the activation and any re-captioning it queues run before the caller checks
            // anything.
            settle();
        }
    };

    // Both pages exist in the current folder. The first F1 runs in the French that is in force at
    // start and the second in English, so the two opened URLs must come in that order.
    TEST_F(HelpAboutTest, HelpOpensThePageOfTheLanguageInForceFromTheCurrentFolder)
    {
        writeFile(m_dir.file(settings::kHelpFileFr), "<html>fr</html>");
        writeFile(m_dir.file(settings::kHelpFileEn), "<html>en</html>");
        startApp();
        // The expected URL is the page's absolute path under the process's current folder. The
        // comparison holds only if that is the folder m_dir wrote the pages into.
        const auto pageUrl = [this](const char* name) {
            return QUrl::fromLocalFile(QDir::current().absoluteFilePath(QString::fromLatin1(name)));
        };

        form().MenuItemAide->trigger();
        useLanguage("english");
        form().MenuItemAide->trigger();

        // Exactly two openings and no message: each trigger opened one page and nothing else was
        // tried.
        EXPECT_EQ(m_opened, std::vector<QUrl>({ pageUrl(settings::kHelpFileFr), pageUrl(settings::kHelpFileEn) }));
        // A page that opens is not also reported in a message.
        EXPECT_TRUE(m_modals.messages.empty());
    }

    // Without a program to open it (no xdg-open on the path), F1 says so and names the page, in the
    // language in force.
    TEST_F(HelpAboutTest, HelpWithNoProgramToOpenThePageSaysSo)
    {
        // Both languages' pages exist, so the messages below come only from the missing opener and
        // not from a missing page.
        writeFile(m_dir.file(settings::kHelpFileFr), "<html>fr</html>");
        writeFile(m_dir.file(settings::kHelpFileEn), "<html>en</html>");
        // PATH is pointed at an empty folder, so no opening program can be found on it.
        std::filesystem::create_directory(m_dir.file("empty-path"));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(m_dir.file("empty-path")));
        // The test opener is emptied here, so the opening goes through the PATH lookup that was
        // just emptied.
        gui::setShellOpenerForTesting({});
        startApp();
        form().MenuItemAide->trigger();
        useLanguage("english");
        form().MenuItemAide->trigger();
        // PATH is put back before any ASSERT can return from the test early and leave the
        // environment altered for later tests.
        qputenv("PATH", path);
        const auto page = [](const char* name) { return QDir::current().absoluteFilePath(QString::fromLatin1(name)); };
        // One message for each trigger: French first, then English after the switch.
        ASSERT_EQ(m_modals.messages.size(), 2u);
        // The message ends with the page's full absolute path, not only its file name.
        EXPECT_EQ(m_modals.messages[0],
            "Aucun programme n'a pu ouvrir la page d'aide : installez xdg-utils (xdg-open), ou ouvrez-la dans votre "
            "navigateur. Page : "
                + page(settings::kHelpFileFr));
        EXPECT_EQ(m_modals.messages[1],
            "No program could open the help page: install xdg-utils (xdg-open), or open it in your browser. Page: "
                + page(settings::kHelpFileEn));
        // Only the first message's icon is checked.
        EXPECT_EQ(m_modals.icons[0], QMessageBox::Warning);
    }

    // The page in force is French, and it exists neither in the current folder nor in the
    // installed folder, which is pointed at a folder that does not exist.
    TEST_F(HelpAboutTest, AMissingHelpPageOpensNothingAndSaysSo)
    {
        // The English page is there, the French one in force is not, in either folder.
        writeFile(m_dir.file(settings::kHelpFileEn), "<html>en</html>");
        startApp();
        form().setInstalledDataFolder(QString::fromStdString((m_dir.path() / "no-such-folder").string()));
        form().MenuItemAide->trigger();
        EXPECT_TRUE(m_opened.empty());
        ASSERT_EQ(m_modals.messages.size(), 1u);
        // The expected text is txtaideabsente with each '\r' turned into '\n', followed by the
        // bare file name of the page rather than a path.
        EXPECT_EQ(m_modals.messages.front(),
            QString::fromStdString(txtaideabsente).replace('\r', '\n') + QString::fromLatin1(settings::kHelpFileFr));
        EXPECT_EQ(m_modals.icons.front(), QMessageBox::Warning);
        // F1 is the same action.
        EXPECT_EQ(form().MenuItemAide->shortcut(), QKeySequence(QKeySequence::HelpContents));
    }

    // The lookup goes to the current folder first and to the installed data folder second, and it
    // is decided separately for each language.
    TEST_F(HelpAboutTest, WithoutAPageInTheCurrentFolderTheInstalledOneOpens)
    {
        const std::filesystem::path dataDir = m_dir.path() / "installed" / "share" / "quillon";
        std::filesystem::create_directories(dataDir);
        writeFile((dataDir / settings::kHelpFileFr).string(), "<html>installed fr</html>");
        writeFile((dataDir / settings::kHelpFileEn).string(), "<html>installed en</html>");
        // The current folder's page wins for English.
        writeFile(m_dir.file(settings::kHelpFileEn), "<html>en</html>");
        startApp();
        // Where an installed program finds its data folder, from the folder of its executable.
        EXPECT_EQ(QDir::cleanPath(form().installedDataFolder()),
            QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                .absoluteFilePath(QString::fromUtf8(build::kDataDirFromBinDir))));
        // Only after the default is checked is the installed folder redirected to the test's own
        // copy.
        form().setInstalledDataFolder(QString::fromStdString(dataDir.string()));

        form().MenuItemAide->trigger();
        useLanguage("english");
        form().MenuItemAide->trigger();

        // The French page comes from the installed folder because the current folder has none. The
        // path is cleaned because it was built with std::filesystem.
        const QString installed = QDir::cleanPath(QString::fromStdString((dataDir / settings::kHelpFileFr).string()));
        EXPECT_EQ(m_opened,
            std::vector<QUrl>({ QUrl::fromLocalFile(installed),
                QUrl::fromLocalFile(QDir::current().absoluteFilePath(QString::fromLatin1(settings::kHelpFileEn))) }));
        EXPECT_TRUE(m_modals.messages.empty());
    }

    // The about box is modal, so it is checked from inside the answer callback while it is shown.
    TEST_F(HelpAboutTest, AboutBoxShowsItsLinesOpensItsLinksAndClosesOnOk)
    {
        startApp();
        // An ASSERT inside the lambda only leaves the lambda, so this flag proves afterwards that
        // the callback ran at all.
        bool checked = false;
        m_modals.setAnswer([&](QWidget* modal) {
            TFormApropos* about = app().FormApropos;
            ASSERT_EQ(modal, about);
            checked = true;
            EXPECT_EQ(about->Label2->text(), "Quillon");
            EXPECT_TRUE(about->Label2->font().bold());
            EXPECT_EQ(about->LabelVersion->text(), QStringLiteral("Version ") + QString::fromLatin1(build::kVersion));
            EXPECT_TRUE(about->LabelVersion->isVisible());
            EXPECT_FALSE(about->Label1->text().isEmpty());
            EXPECT_EQ(about->Labeltousdroitsreserves->text(), "Tous droits reservés");
            EXPECT_EQ(about->Labelgarantinospy->text(), "Ce logiciel est garanti sans code malveillant ni spyware.");
            // No address of the project yet: no link to nowhere.
            EXPECT_TRUE(about->Label5->isHidden());
            EXPECT_TRUE(about->Label6->isHidden());

            // Activating the hidden links directly must neither open anything (m_opened stays
            // empty) nor close the box.
            Q_EMIT about->Label5->linkActivated(QStringLiteral("#"));
            Q_EMIT about->Label6->linkActivated(QStringLiteral("#"));
            EXPECT_TRUE(about->isVisible());
            // Only the OK button closes the box; the test then sees it hidden.
            about->Button1->click();
        });
        form().MenuItemApropos->trigger();

        ASSERT_TRUE(checked);
        EXPECT_FALSE(app().FormApropos->isVisible());
        EXPECT_TRUE(m_opened.empty());
    }

    // Each control listed must have a non-empty accessible text in both languages, and the two
    // texts must differ, so none of them is left in one language.
    TEST_F(HelpAboutTest, ControlsWithoutACaptionCarryANameInTheLanguageInForce)
    {
        startApp();
        // What assistive tools read: the name of each control, and for the labels that show a
        // value (whose name must stay that value) the description that says what it is.
        const auto read
            = [](QWidget* w, QAccessible::Text kind) { return QAccessible::queryAccessibleInterface(w)->text(kind); };
        // The widgets are fetched anew on each call, so the reading after the switch uses the
        // app's current widgets.
        const auto named = [this] {
            TForm1& f = form();
            return std::vector<QWidget*> { f.Memo1, f.ProgressBarTotal, f.EditUrlScan, app().FormErreurs->Memo1 };
        };
        const auto valueLabels = [this] {
            TForm1& f = form();
            return std::vector<QLabel*> { f.LabelPourcent, f.LabelTraites, f.LabelFichierencours, f.LabelSite,
                f.LabelTravail, app().FormErreurs->Labelnbreerreurs };
        };
        // The named controls contribute their Name. The value labels instead have their Name
        // checked against their shown text, and contribute their Description.
        const auto said = [&] {
            std::vector<QString> out;
            for (QWidget* w : named())
                out.push_back(read(w, QAccessible::Name));
            for (QLabel* label : valueLabels()) {
                SCOPED_TRACE(label->objectName().toStdString());
                EXPECT_EQ(read(label, QAccessible::Name), label->text());
                out.push_back(read(label, QAccessible::Description));
            }
            return out;
        };
        // Both readings walk the same lists in the same order, so index i means the same control
        // in both vectors.
        const std::vector<QString> french = said();
        useLanguage("english");
        const std::vector<QString> english = said();

        ASSERT_EQ(french.size(), english.size());
        for (std::size_t i = 0; i < french.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(french[i].isEmpty());
            EXPECT_FALSE(english[i].isEmpty());
            EXPECT_NE(french[i], english[i]);
        }
        // Index 0 is the main window's log memo, the first entry of the named list.
        EXPECT_EQ(english[0], "Scan log");
        EXPECT_EQ(french[0], "Journal du scan");
    }

} // namespace
} // namespace quillon::test
