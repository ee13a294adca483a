// "Remember this site" in the window: the Options item kept with the settings, the log naming the
// project shared with quillon-cli --remember, and the resume question's three answers.

#include "AppTestSupport.h"

#include "crawl/ProjectScan.h"
#include "store/Project.h"
#include "texts/ProjectTexts.h"

#include <QAction>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>

namespace quillon::test {
namespace {

    class ProjectWindowTest : public AppTest {
    protected:
        ProjectWindowTest()
            : m_previousData(qgetenv("XDG_DATA_HOME"))
        {
            qputenv("XDG_DATA_HOME", QFile::encodeName(home() + "/data"));
        }
        ~ProjectWindowTest() override { qputenv("XDG_DATA_HOME", m_previousData); }

        QAction* rememberItem() { return form().findChild<QAction*>(QStringLiteral("MenuItemRemember")); }
        std::string projectOf(const std::string& root)
        {
            return rememberedProjectFile(root, (home().toStdString() + "/data").c_str(), nullptr).string();
        }

    private:
        QByteArray m_previousData;
    };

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
        EXPECT_EQ(lines[lines.size() - 2],
            QString::fromStdString("nouvelles : 5, disparues : 0, modifiées : 0, "
                                   "inchangées : 0, en échec : 1"));
        lines.removeLast();
        lines.removeLast();
        EXPECT_EQ(lines, without);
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
        const auto interrupt = [&] {
            SQLite::Database db(file, SQLite::OPEN_READWRITE);
            db.exec("UPDATE scans SET state='running'");
        };
        struct Case {
            const char* button;
            bool scans;
        };
        for (const Case c :
            { Case { "CancelButton", false }, Case { "ResumeButton", true }, Case { "StartOverButton", true } }) {
            interrupt();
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
            if (!c.scans) {
                EXPECT_TRUE(site.requested().empty()) << c.button;
                continue;
            }
            QStringList lines = memoLines();
            lines.removeLast();
            lines.removeLast();
            EXPECT_EQ(lines, whole.mid(0, whole.size() - 2)) << c.button;
            // Resumed: every page was done, nothing is fetched again.
            EXPECT_EQ(site.requested().empty(), std::string(c.button) == "ResumeButton") << c.button;
        }
    }

} // namespace
} // namespace quillon::test
