// Start-up and close of the program: the state the main window starts in, the store reset,
// and the table dropped whichever way the window is closed.

#include "AppTestSupport.h"

#include "app/TFormApropos.h"
#include "app/TFormErreurs.h"
#include "app/TFormchoixlangage.h"
#include "base/Settings.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "store/StoreError.h"
#include "store/UrlStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <optional>
#include <tuple>

namespace quillon::test {
namespace {

    using StartupTest = AppTest;

    // Checks the whole first-start state in one pass, including the language file that activation
    // writes and the French captions it spreads to other windows.
    TEST_F(StartupTest, MainWindowStartsReadyForAScanInFrench)
    {
        startApp();
        TForm1& f = form();

        EXPECT_EQ(f.windowTitle(), "Quillon");
        // The default sizes, cut to a smaller screen (the test platform's is 800 by 800) with the frame.
        const QSize room = f.screen()->availableGeometry().marginsRemoved(f.windowHandle()->frameMargins()).size();
        // boundedTo keeps the smaller value of each side. If the frame leaves 790 by 770, the
        // expected size is 790 by 700 (900 is cut, 700 fits), and the minimum is 780 by 580 (both
        // fit).
        EXPECT_EQ(f.size(), QSize(900, 700).boundedTo(room));
        EXPECT_EQ(f.minimumSize(), QSize(780, 580).boundedTo(room));
        EXPECT_EQ(QApplication::applicationName(), "quillon");
        EXPECT_EQ(f.EditUrlScan->text(), "http://");
        // The seven captions are matched by index.
        const char* const captions[] = { "html", "shtml", "php", "asp/aspx", "perl", "python", "xml" };
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(f.CheckGroupItems[static_cast<std::size_t>(i)]->text(), captions[i]);
            // i < 6 expects every box checked except the last one, "xml".
            EXPECT_EQ(f.CheckGroupItems[static_cast<std::size_t>(i)]->isChecked(), i < 6);
            EXPECT_TRUE(f.CheckGroupItems[static_cast<std::size_t>(i)]->isEnabled());
        }
        EXPECT_FALSE(f.CheckBoxMontreErreurs->isChecked());
        EXPECT_TRUE(f.ButtonCreeSitemap->isHidden());
        EXPECT_TRUE(f.ButtonCreeSitemapEvolue->isHidden());
        EXPECT_EQ(f.ButtonScan1->text(), "Scan");
        EXPECT_EQ(f.Memo1->toPlainText(), "");
        EXPECT_TRUE(f.Memo1->isReadOnly());
        EXPECT_EQ(f.LabelPourcent->text(), "%");
        EXPECT_EQ(f.LabelFichierencours->text(), "...");
        EXPECT_EQ(f.LabelSite->text(), "...");
        EXPECT_EQ(f.LabelTravail->text(), "...");
        EXPECT_EQ(f.LabelTraites->text(), "...");
        EXPECT_EQ(f.ProgressBarTotal->minimum(), 0);
        EXPECT_EQ(f.ProgressBarTotal->maximum(), 100);
        EXPECT_EQ(f.ProgressBarTotal->value(), 0);
        // The filter is compared as the exact string stored on the dialog member.
        EXPECT_EQ(f.SaveDialog1.Filter, "*.xml*|*.xml*");

        // The first activation wrote the language file and applied French to every window.
        EXPECT_EQ(fileBytes(settings::kConfigFile), "francais\r\n");
        // Captions on the main window, FormErreurs and FormSitemapEvolue show that the language
        // reached more than the main window.
        EXPECT_EQ(f.ButtonQuitter->text(), "Quitter");
        EXPECT_EQ(app().FormErreurs->windowTitle(), "Erreurs reçues");
        EXPECT_EQ(app().FormSitemapEvolue->ButtonQuitte->text(), "Quitter");
        EXPECT_EQ(app().FormErreurs->Labelnbreerreurs->text(), "...");
        // m_modals records the message boxes that were shown, so an empty list means start-up
        // reported nothing.
        EXPECT_TRUE(m_modals.messages.empty());
    }

    // Each case builds a fresh app. With "english" stored, the captions are English and the file
    // stays as it was. With no file, French is chosen and written out, all before any activation.
    TEST_F(StartupTest, FirstDisplayShowsTheStoredLanguageEvenBeforeAnActivation)
    {
        // A desktop without a window manager may activate the window late, or only on a click.
        const std::vector<std::tuple<std::optional<std::string>, std::string, QString>> files = {
            { "english\r\n", "english\r\n", "Quit" },
            { std::nullopt, "francais\r\n", "Quitter" },
        };
        for (const auto& [stored, afterwards, quit] : files) {
            SCOPED_TRACE(afterwards);
            std::filesystem::remove(settings::kConfigFile);
            if (stored)
                writeFile(m_dir.file(settings::kConfigFile), *stored);
            m_app = std::make_unique<QuillonApp>();
            m_app->show();
            // The window must not be active here, which proves the captions were set when the
            // window was shown and not by an activation.
            ASSERT_FALSE(form().isActiveWindow());
            EXPECT_EQ(form().ButtonQuitter->text(), quit);
            EXPECT_EQ(app().FormSitemapEvolue->ButtonQuitte->text(), quit);
            // ASSERT ends the case before fileBytes reads a file that may be missing.
            ASSERT_TRUE(std::filesystem::is_regular_file(settings::kConfigFile));
            EXPECT_EQ(fileBytes(settings::kConfigFile), afterwards);
            // Pending events run before the app is destroyed, so the next case starts with no
            // window left over.
            settle();
            m_app.reset();
        }
        EXPECT_TRUE(m_modals.messages.empty());
    }

    TEST_F(StartupTest, MainWindowOpensWithinTheAvailableScreen)
    {
        startApp();
        const QRect available = form().screen()->availableGeometry();
        // frameGeometry includes the title bar and borders, so the whole framed window must fit.
        // The streamed position and size only show when the check fails.
        EXPECT_TRUE(available.contains(form().frameGeometry()))
            << form().x() << "," << form().y() << " " << form().width() << "x" << form().height();
        EXPECT_LE(form().minimumWidth(), available.width());
        EXPECT_LE(form().minimumHeight(), available.height());
    }

    TEST_F(StartupTest, TheSevenWindowsExistAndOnlyTheMainOneIsShown)
    {
        startApp();
        const std::vector<std::pair<QWidget*, const char*>> windows = {
            { app().Form1, "Form1" },
            { app().FormSitemapEvolue, "FormSitemapEvolue" },
            { app().FormChoixFrequence, "FormChoixFrequence" },
            { app().FormChoixPriorite, "FormChoixPriorite" },
            { app().FormApropos, "FormApropos" },
            { app().FormErreurs, "FormErreurs" },
            { app().Formchoixlangage, "Formchoixlangage" },
        };
        for (const auto& [window, name] : windows) {
            SCOPED_TRACE(name);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->objectName(), name);
            // Every window is built at start, but only Form1 is expected to be visible.
            EXPECT_EQ(window->isVisible(), window == app().Form1);
        }
        // The six others are created in that order, as children of the main window.
        std::vector<QString> created;
        // Keeping only top-level widgets skips Form1's own controls and leaves the six forms
        // parented to it. The expected order relies on children() listing them in the order they
        // were parented.
        for (QObject* child : app().Form1->children()) {
            if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
                created.push_back(child->objectName());
        }
        EXPECT_EQ(created,
            (std::vector<QString> { "FormSitemapEvolue", "FormChoixFrequence", "FormChoixPriorite", "FormApropos",
                "FormErreurs", "Formchoixlangage" }));
    }

    TEST_F(StartupTest, AStoreLeftByAnEarlierRunIsEmptiedAtStart)
    {
        {
            // The inner block closes this store before the app opens the same file. The two rows
            // make a zero count afterwards attributable only to the start-up reset.
            UrlStore earlier(settings::kStoreFile);
            earlier.creetable();
            earlier.insertPending({ "http://site.test/a.html", "http://site.test/b.html" });
            ASSERT_EQ(earlier.countAll(), 2);
        }
        startApp();
        UrlStore probe(settings::kStoreFile);
        EXPECT_EQ(probe.countAll(), 0);
    }

    TEST_F(StartupTest, QuitButtonAndCloseControlBothDropTheTable)
    {
        // Each way of closing runs on a fresh app, and every one must empty listeurls and drop the
        // table.
        const std::vector<std::pair<const char*, std::function<void(TForm1&)>>> ways = {
            { "ButtonQuitter", [](TForm1& f) { f.ButtonQuitter->click(); } },
            { "close control", [](TForm1& f) { f.close(); } },
            { "Ctrl+Q",
                [](TForm1& f) {
                    // A Qt window shortcut acts only on the active window, so the window is made
                    // active before Ctrl+Q is sent.
                    QApplication::setActiveWindow(&f);
                    QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
                } },
        };
        for (const auto& [name, closeIt] : ways) {
            SCOPED_TRACE(name);
            startApp();
            // A non-empty list is set before closing, so the emptiness checked afterwards comes
            // from the close.
            form().state().listeurls = { "http://site.test" };
            closeIt(form());
            settle();
            EXPECT_FALSE(form().isVisible());
            EXPECT_TRUE(form().state().listeurls.empty());
            UrlStore probe(settings::kStoreFile);
            // countAll throws StoreError once the table is gone. The next check, that the file
            // still exists, tells a dropped table apart from a deleted file.
            EXPECT_THROW(probe.countAll(), StoreError);
            EXPECT_TRUE(std::filesystem::exists(settings::kStoreFile));
            // The app is destroyed before the next way starts a new one.
            m_app.reset();
        }
        EXPECT_TRUE(m_modals.messages.empty());
    }

    TEST_F(StartupTest, AStoreThatCannotBeOpenedIsReportedAndTheWindowStillOpens)
    {
        // A folder under the store's name makes opening the store fail at start-up.
        std::filesystem::create_directory(settings::kStoreFile);
        startApp();
        // The failure gives exactly one non-empty message, yet the window still opens and the
        // language is set up as usual.
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_FALSE(m_modals.messages.front().isEmpty());
        EXPECT_TRUE(form().isVisible());
        EXPECT_EQ(fileBytes(settings::kConfigFile), "francais\r\n");
        EXPECT_EQ(form().ButtonQuitter->text(), "Quitter");

        // A scan reports the store again through the general error handling; the window carries on.
        form().EditUrlScan->setText(QStringLiteral("http://127.0.0.1:9/"));
        // The scan meets the same unusable store, so a second message appears and Scan is enabled
        // again afterwards.
        mouseClick(form().ButtonScan1);
        settle();
        EXPECT_EQ(m_modals.messages.size(), 2u);
        EXPECT_TRUE(form().ButtonScan1->isEnabled());
    }

    TEST_F(StartupTest, KeyboardReachesEveryControlInOrder)
    {
        startApp();
        TForm1& f = form();
        // The label's buddy lets its shortcut move focus to the URL field.
        EXPECT_EQ(f.LabelUrl->buddy(), f.EditUrlScan);

        // The expected tab order is the URL field, the seven check boxes, the show-errors box, the
        // four buttons, then the memo.
        std::vector<QWidget*> expected = { f.EditUrlScan };
        for (QCheckBox* item : f.CheckGroupItems)
            expected.push_back(item);
        for (QWidget* w : { static_cast<QWidget*>(f.CheckBoxMontreErreurs), static_cast<QWidget*>(f.ButtonScan1),
                 static_cast<QWidget*>(f.ButtonCreeSitemap), static_cast<QWidget*>(f.ButtonCreeSitemapEvolue),
                 static_cast<QWidget*>(f.ButtonQuitter), static_cast<QWidget*>(f.Memo1) })
            expected.push_back(w);

        std::vector<QWidget*> chain;
        QWidget* w = f.EditUrlScan;
        // Follows nextInFocusChain from the URL field and keeps only the listed controls, skipping
        // every other widget on the way. It stops when the chain returns to the start; the cap of
        // 100 ends the loop even if it never does.
        do {
            if (std::find(expected.begin(), expected.end(), w) != expected.end())
                chain.push_back(w);
            w = w->nextInFocusChain();
        } while (w != f.EditUrlScan && chain.size() < 100);
        EXPECT_EQ(chain, expected);
        for (QWidget* control : expected) {
            SCOPED_TRACE(control->objectName().toStdString());
            // The TabFocus bit is what lets Tab stop on a control (StrongFocus includes it).
            EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus);
        }
    }

} // namespace
} // namespace quillon::test
