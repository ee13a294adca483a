// "Remember this site" in the window: the Options item kept with the settings, the log naming the
// project shared with quillon-cli --remember, and the resume question's three answers.

#include "AppTestSupport.h"

#include "SchemaCheck.h"
#include "crawl/ProjectScan.h"
#include "editor/TFormSitemapEvolue.h"
#include "store/Project.h"
#include "texts/ProjectTexts.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>

namespace quillon::test {
namespace {

    // Each test gets XDG_DATA_HOME pointed at a "data" folder inside the test's home, so a
    // remembered project is written there. The earlier value is kept and put back by the
    // destructor, so later tests see the environment as it was.
    class ProjectWindowTest : public AppTest {
    protected:
        ProjectWindowTest()
            : m_previousData(qgetenv("XDG_DATA_HOME"))
        {
            // This is set in the constructor, before any test body runs startApp, so the app
            // already sees the test's data folder when it starts.
            qputenv("XDG_DATA_HOME", QFile::encodeName(home() + "/data"));
        }
        ~ProjectWindowTest() override { qputenv("XDG_DATA_HOME", m_previousData); }

        // The item is looked up by object name, so this returns null when the menu holds no such
        // action; the first test asserts against that.
        QAction* rememberItem() { return form().findChild<QAction*>(QStringLiteral("MenuItemRemember")); }
        std::string projectOf(const std::string& root)
        {
            // The project path is derived from the same data folder the constructor set. Tests can
            // then check for the exact file the window creates and names in its log.
            return rememberedProjectFile(root, (home().toStdString() + "/data").c_str(), nullptr).string();
        }

    private:
        QByteArray m_previousData;
    };

    // The checked state is kept with the settings, so it survives destroying the app and starting
    // it again.
    TEST_F(ProjectWindowTest, TheOptionsItemStartsOffAndIsKeptWithTheSettings)
    {
        startApp();
        ASSERT_NE(rememberItem(), nullptr);
        EXPECT_TRUE(rememberItem()->isCheckable());
        EXPECT_FALSE(rememberItem()->isChecked());
        EXPECT_EQ(rememberItem()->text(), QString::fromStdString(txtsesouvenir));
        rememberItem()->trigger();
        m_app.reset();
        startApp();
        EXPECT_TRUE(rememberItem()->isChecked());
    }

    // The first scan, without remembering, gives the reference log and must create no project
    // file. The second scan must end with two extra lines, and all else must stay identical.
    TEST_F(ProjectWindowTest, AScanRemembersTheSiteInTheProjectTheCommandLineUses)
    {
        SmallSite site;
        startApp();
        scan(site.root() + "/");
        const QStringList without = memoLines();
        EXPECT_FALSE(std::filesystem::exists(projectOf(site.root())));

        rememberItem()->trigger();
        scan(site.root() + "/");
        QStringList lines = memoLines();
        const std::string file = projectOf(site.root());
        ASSERT_TRUE(std::filesystem::exists(file));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.back(), QString::fromStdString("Projet : " + file));
        // Remembering is new on this second scan, so the counts line reports every fetched page as
        // new and the one failing page on its own.
        EXPECT_EQ(lines[lines.size() - 2],
            QString::fromStdString("nouvelles : 5, disparues : 0, modifiées : 0, "
                                   "inchangées : 0, en échec : 1"));
        // The two lines come off the end in reverse order, the project line and then the counts
        // line, leaving the ordinary log to compare.
        lines.removeLast();
        lines.removeLast();
        EXPECT_EQ(lines, without);
        // Remembering shows no message box; it only adds lines to the log.
        EXPECT_TRUE(m_modals.messages.empty());
    }

    TEST_F(ProjectWindowTest, AnInterruptedScanIsOfferedToResumeStartOverOrCancel)
    {
        SmallSite site;
        startApp();
        rememberItem()->trigger();
        scan(site.root() + "/");
        const QStringList whole = memoLines();
        const std::string file = projectOf(site.root());
        // The project's SQLite file is opened directly and every scans row is marked running, so
        // the next scan meets what looks like an unfinished scan. The Database closes when the
        // lambda returns, before the app reads the file.
        const auto interrupt = [&] {
            SQLite::Database db(file, SQLite::OPEN_READWRITE);
            db.exec("UPDATE scans SET state='running'");
        };
        struct Case {
            const char* button;
            bool scans;
        };
        // Each case interrupts again first, because the previous case's scan can leave its scan
        // finished.
        for (const Case c :
            { Case { "CancelButton", false }, Case { "ResumeButton", true }, Case { "StartOverButton", true } }) {
            interrupt();
            // Requests are cleared so requested() shows only what this case's scan fetched.
            site.clearRequests();
            QString question;
            m_modals.setAnswer([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->objectName(), "ResumeQuestion");
                question = box->text();
                box->findChild<QPushButton*>(QLatin1String(c.button))->click();
            });
            scan(site.root() + "/");
            EXPECT_EQ(question, QString::fromStdString(messageReprendre(6))) << c.button;
            // On Cancel the site gets no request at all, and the log is not compared.
            if (!c.scans) {
                EXPECT_TRUE(site.requested().empty()) << c.button;
                continue;
            }
            QStringList lines = memoLines();
            lines.removeLast();
            lines.removeLast();
            // The expected log is the complete scan's log without its counts and project lines,
            // which are also removed from this run's lines.
            QStringList expected = whole.mid(0, whole.size() - 2);
            // The interruption is feigned after a completed scan, which kept no counts for a resume: the
            // missing page, handled before it, is not counted again.
            if (std::string(c.button) == "ResumeButton")
                expected.removeAll(QString::fromStdString(nonIndexablesNotice(1)));
            EXPECT_EQ(lines, expected) << c.button;
            // Resumed: every page was done, nothing is fetched again.
            EXPECT_EQ(site.requested().empty(), std::string(c.button) == "ResumeButton") << c.button;
        }
    }

    TEST_F(ProjectWindowTest, TheEditorKeepsTheChoicesAcrossOpeningsAndScansAndAGonePageGetsThemBack)
    {
        SmallSite site;
        startApp();
        rememberItem()->trigger();
        scan(site.root() + "/");
        const std::string page = site.url("/c.htm");
        // Opens the editor, hands it to `look`, writes the sitemap and closes it.
        int openings = 0;
        // Each opening saves to a new name (plan1.xml, plan2.xml, and so on). Any other modal,
        // such as a message, gets the default answer. Exactly one more answered modal is required,
        // the answer handler is then cleared, and the bytes written are returned.
        const auto inEditor = [&](const std::function<void(TFormSitemapEvolue&)>& look) {
            const std::string name = "plan" + std::to_string(++openings) + ".xml";
            SaveDialog::setAnswerForTesting(
                [this, name](const SaveDialog&) { return QString::fromStdString(m_dir.file(name)); });
            m_modals.setAnswer([&](QWidget* modal) {
                auto* editor = qobject_cast<TFormSitemapEvolue*>(modal);
                if (!editor) {
                    m_modals.answerMessage(modal);
                    return;
                }
                look(*editor);
                editor->ButtonEnregistreSitemapEvolue->click();
                editor->ButtonQuitte->click();
            });
            const int before = m_modals.answered;
            form().ButtonCreeSitemapEvolue->click();
            EXPECT_EQ(m_modals.answered, before + 1);
            m_modals.setAnswer(nullptr);
            return fileBytes(name);
        };
        // Row 0 of the grid is skipped, and column 1 holds the address. Zero means "not found":
        // the caller asserts on it when the page must be there and expects it when the page must
        // be gone.
        const auto rowOf = [](TFormSitemapEvolue& editor, const std::string& url) {
            for (int row = 1; row < editor.rowCount(); ++row) {
                if (editor.cellBytes(1, row) == url)
                    return row;
            }
            return 0;
        };

        std::string written = inEditor([&](TFormSitemapEvolue& editor) {
            EXPECT_TRUE(editor.ButtonRegles->isVisible());
            EXPECT_EQ(editor.cellBytes(1, 1), site.root());
            const int row = rowOf(editor, page);
            ASSERT_GT(row, 0);
            // Grid rows count a first row the model lacks, so grid row r is model row r - 1.
            editor.StringGrid1->setCurrentIndex(editor.StringGrid1->model()->index(row - 1, 1));
            QTest::keyClick(editor.StringGrid1, Qt::Key_Space);
            // Space on the row sets column 0 to kNon, and a priority of 9 shows as "0.9" in column
            // 4; the kept lambda checks both values.
            editor.setOnSelection(editor::ChoiceField::Priority, 9);
        });
        EXPECT_EQ(schemaErrors(written, sitemapSchema()), "");
        EXPECT_EQ(written.find(page), std::string::npos);
        EXPECT_NE(written.find("<loc>" + site.root() + "</loc>"), std::string::npos);

        // Opened again, and after a re-scan: the choices are the project's.
        const auto kept = [&](TFormSitemapEvolue& editor) {
            const int row = rowOf(editor, page);
            ASSERT_GT(row, 0);
            EXPECT_EQ(editor.cellBytes(0, row), kNon);
            EXPECT_EQ(editor.cellBytes(4, row), "0.9");
        };
        inEditor(kept);
        scan(site.root() + "/");
        inEditor(kept);

        // The page no longer linked is gone from the grid; linked again, it comes back with its choices.
        site.setPage("/a.html", { "<a HREF=\"sub/b.php\">B</a>" });
        scan(site.root() + "/");
        inEditor([&](TFormSitemapEvolue& editor) { EXPECT_EQ(rowOf(editor, page), 0); });
        site.setPage("/a.html", { "<a HREF=\"sub/b.php\">B</a><a href=\"c.htm\">C</a>" });
        scan(site.root() + "/");
        inEditor(kept);

        // Without remembering, the editor opens with the defaults as before.
        rememberItem()->trigger();
        scan(site.root() + "/");
        inEditor([&](TFormSitemapEvolue& editor) {
            EXPECT_FALSE(editor.ButtonRegles->isVisible());
            EXPECT_EQ(editor.cellBytes(0, rowOf(editor, page)), kOui);
            EXPECT_NE(editor.cellBytes(1, 1), site.root());
        });
    }

} // namespace
} // namespace quillon::test
