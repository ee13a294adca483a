// What a start brings with it: the first start's language (from the desktop entry, the locale's; from
// a terminal, French), the window's state kept across runs, a store that cannot be opened (one
// message naming the folder, scans refused until it can), and one window per folder (a second desktop
// start raises the first; a second window of a folder leaves its store to the first).

#include "AppTestSupport.h"

#include "app/SingleInstance.h"
#include "app/StartLanguage.h"
#include "base/Settings.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::test {
namespace {

    // Sets environment variables for its lifetime; an empty value unsets one.
    class EnvironmentScope {
    public:
        EnvironmentScope(std::initializer_list<std::pair<const char*, const char*>> values)
        {
            for (const auto& [name, value] : values) {
                m_saved.emplace_back(name, qEnvironmentVariableIsSet(name), qgetenv(name));
                if (*value == '\0')
                    qunsetenv(name);
                else
                    qputenv(name, value);
            }
        }
        ~EnvironmentScope()
        {
            for (const auto& [name, wasSet, value] : m_saved) {
                if (wasSet)
                    qputenv(name, value);
                else
                    qunsetenv(name);
            }
        }
        EnvironmentScope(const EnvironmentScope&) = delete;
        EnvironmentScope& operator=(const EnvironmentScope&) = delete;

    private:
        std::vector<std::tuple<const char*, bool, QByteArray>> m_saved;
    };

    class StartAndStoreTest : public AppTest {
    protected:
        ~StartAndStoreTest() override
        {
            m_app.reset();
            SingleInstance::setCurrent(nullptr);
        }
        QString configFile() const { return QString::fromStdString(m_dir.file(settings::kConfigFile)); }
        QString working() const { return QDir::currentPath(); }
        QStringList expectedLog() const
        {
            QStringList lines;
            for (const std::string& line : m_site.expectedLog())
                lines.append(QString::fromStdString(line));
            return lines;
        }
        SmallSite m_site;
    };

    TEST_F(StartAndStoreTest, TheFirstStartFromTheDesktopFollowsTheLocaleAndFromATerminalIsFrench)
    {
        struct Case {
            bool fromDesktop;
            const char* lang;
            const char* stored; // quillon.cfg before the start, or ""
            const char* expected;
        };
        const Case cases[] = {
            { true, "fr_FR.UTF-8", "", "francais" },
            { true, "en_GB.UTF-8", "", "english" },
            { true, "de_DE.UTF-8", "", "english" },
            { false, "en_GB.UTF-8", "", "francais" },
            // A choice already made stays, whatever the locale.
            { true, "fr_FR.UTF-8", "english", "english" },
            { true, "en_GB.UTF-8", "francais", "francais" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.lang) + (c.fromDesktop ? " desktop " : " terminal ") + c.stored);
            const EnvironmentScope locale { { "LC_ALL", "" }, { "LC_MESSAGES", "" }, { "LANG", c.lang } };
            std::filesystem::remove(m_dir.file(settings::kConfigFile));
            if (*c.stored != '\0')
                writeFile(m_dir.file(settings::kConfigFile), std::string(c.stored) + "\r\n");
            app::loadStartLanguage(c.fromDesktop);
            startApp();
            EXPECT_EQ(langue, c.expected);
            EXPECT_EQ(readFile(m_dir.file(settings::kConfigFile)), std::string(c.expected) + "\r\n");
            EXPECT_EQ(form().ButtonQuitter->text(), langue == kEnglish ? "Quit" : "Quitter");
            m_app.reset();
        }
        EXPECT_TRUE(m_modals.messages.empty());
    }

    TEST_F(StartAndStoreTest, TheWindowKeepsItsAddressTypesErrorsBoxAndSizeAcrossRuns)
    {
        startApp();
        const QSize first = form().size();
        form().EditUrlScan->setText(QString::fromStdString(m_site.root()));
        std::vector<bool> ticked;
        for (std::size_t i = 0; i < form().CheckGroupItems.size(); ++i) {
            form().CheckGroupItems[i]->setChecked(i % 2 == 0);
            ticked.push_back(i % 2 == 0);
        }
        form().CheckBoxMontreErreurs->setChecked(true);
        // Between the window's minimum and its first size, so that it fits any screen it fitted.
        const QSize changed = form().minimumSize() + (first - form().minimumSize()) / 2;
        form().resize(changed);
        form().close();
        m_app.reset();

        startApp();
        EXPECT_EQ(form().EditUrlScan->text(), QString::fromStdString(m_site.root()));
        for (std::size_t i = 0; i < ticked.size(); ++i)
            EXPECT_EQ(form().CheckGroupItems[i]->isChecked(), ticked[i]) << i;
        EXPECT_TRUE(form().CheckBoxMontreErreurs->isChecked());
        EXPECT_EQ(form().width(), changed.width());
        EXPECT_EQ(form().height(), changed.height());
    }

    // One message at the start naming the folder and the reason, in the language in force; the window
    // works on, a scan is refused with the same message, and once the store can be opened it scans.
    TEST_F(StartAndStoreTest, AStoreThatCannotBeOpenedIsSaidOnceAndScansWaitUntilItCan)
    {
        struct Case {
            const char* name;
            const char* word;
            bool readOnlyFolder; // else the store's name is taken by a folder
            QString reason;
        };
        std::vector<Case> cases = {
            { "store is a folder", "francais", false, "SQLite error 14: unable to open database file" },
            { "store is a folder, English", "english", false, "SQLite error 14: unable to open database file" },
        };
        // Root writes everywhere: the permission case means something only for a plain user.
        if (::geteuid() != 0)
            cases.push_back({ "read-only folder", "english", true, "the folder is not writable" });
        const std::filesystem::path store = m_dir.file(settings::kStoreFile);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            m_modals.messages.clear();
            writeFile(m_dir.file(settings::kConfigFile), std::string(c.word) + "\r\n");
            if (c.readOnlyFolder)
                ::chmod(m_dir.path().c_str(), 0500);
            else {
                std::filesystem::remove_all(store);
                std::filesystem::create_directory(store);
            }
            app::loadStartLanguage(false);
            startApp();
            const QString message = (std::string(c.word) == kEnglish
                    ? QStringLiteral("Quillon cannot open its address store in the folder %1: %2.\n"
                                     "Scans are refused until this folder is writable.")
                    : QStringLiteral("Quillon ne peut pas ouvrir sa base d'adresses dans le dossier %1 : %2.\n"
                                     "Les analyses sont refusées tant que ce dossier n'est pas accessible en "
                                     "écriture."))
                                        .arg(working(), c.reason);
            ASSERT_EQ(m_modals.messages.size(), 1u);
            EXPECT_EQ(m_modals.messages.front(), message);
            EXPECT_EQ(m_modals.icons.front(), QMessageBox::Critical);

            scan(m_site.root());
            ASSERT_EQ(m_modals.messages.size(), 2u);
            EXPECT_EQ(m_modals.messages.back(), message);
            EXPECT_TRUE(form().ButtonCreeSitemap->isHidden());
            EXPECT_FALSE(form().scanning());

            if (c.readOnlyFolder)
                ::chmod(m_dir.path().c_str(), 0700);
            else
                std::filesystem::remove(store);
            scan(m_site.root());
            EXPECT_EQ(m_modals.messages.size(), 2u);
            EXPECT_EQ(memoLines(), expectedLog());
            EXPECT_TRUE(form().ButtonCreeSitemap->isVisible());
            form().close();
            m_app.reset();
            EXPECT_EQ(m_modals.messages.size(), 2u);
        }
    }

    // Windows of two folders both hold their own; in one folder the second is refused until the first
    // has gone.
    TEST_F(StartAndStoreTest, OneWindowHoldsAFolderAndWindowsOfOtherFoldersAreIndependent)
    {
        const QString a = QString::fromStdString(m_dir.file("a"));
        const QString b = QString::fromStdString(m_dir.file("b"));
        QDir().mkpath(a);
        QDir().mkpath(b);
        auto first = std::make_unique<SingleInstance>(a);
        SingleInstance other(b);
        SingleInstance second(a + QStringLiteral("/../a"));
        EXPECT_FALSE(first->reachRunning(false));
        ASSERT_TRUE(first->hold());
        EXPECT_TRUE(other.hold());
        EXPECT_NE(SingleInstance::socketName(a), SingleInstance::socketName(b));
        EXPECT_TRUE(second.reachRunning(false));
        EXPECT_FALSE(second.hold());
        first.reset();
        EXPECT_TRUE(second.hold());
    }

    // A second window of a folder whose store another window holds leaves that store alone, refuses to
    // scan with the message in its language, and scans once the first has gone.
    TEST_F(StartAndStoreTest, ASecondWindowOfAFolderLeavesTheStoreToTheFirst)
    {
        {
            UrlStore theFirstOnes(settings::kStoreFile);
            theFirstOnes.creetable();
            LinkList links;
            links.push_back("http://first.test/");
            theFirstOnes.insertPending(links);
        }
        auto first = std::make_unique<SingleInstance>(working());
        ASSERT_TRUE(first->hold());
        SingleInstance second(working());
        SingleInstance::setCurrent(&second);
        writeFile(m_dir.file(settings::kConfigFile), "english\r\n");
        app::loadStartLanguage(false);
        startApp();
        const QString message = QStringLiteral("Another Quillon window uses the address store of the folder %1.\n"
                                               "Scans are refused here while that window stays open.")
                                    .arg(working());
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_EQ(m_modals.messages.front(), message);
        scan(m_site.root());
        ASSERT_EQ(m_modals.messages.size(), 2u);
        EXPECT_EQ(m_modals.messages.back(), message);
        EXPECT_EQ(UrlStore(settings::kStoreFile).countAll(), 1);

        first.reset();
        scan(m_site.root());
        EXPECT_EQ(m_modals.messages.size(), 2u);
        EXPECT_EQ(memoLines(), expectedLog());
        EXPECT_TRUE(second.holding());
    }

    // Started from the desktop while a window holds the data folder, the program asks that window to
    // come to the front and ends, touching nothing there.
    TEST_F(StartAndStoreTest, ASecondDesktopStartRaisesTheRunningWindowAndEnds)
    {
        const QString dataHome = QString::fromStdString(m_dir.file("data"));
        const QString dataFolder = dataHome + QStringLiteral("/org.quillon.Quillon");
        QDir().mkpath(dataFolder);
        SingleInstance running(dataFolder);
        ASSERT_TRUE(running.hold());
        int raised = 0;
        running.setRaiseHandler([&raised] { ++raised; });

        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(QUILLON_PATH), { QStringLiteral("--desktop") });
        ASSERT_TRUE(second.waitForStarted());
        // The running window answers from its event loop; the cap only keeps a broken start from hanging the run.
        QElapsedTimer cap;
        cap.start();
        while (second.state() != QProcess::NotRunning && cap.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            second.waitForFinished(20);
        }
        for (int i = 0; i < 20 && raised == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(second.state(), QProcess::NotRunning);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

} // namespace
} // namespace quillon::test
