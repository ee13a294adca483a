// The scan's choices in the window: the Options menu's checkable items, remembered between runs,
// the eighth file type, and what a scan that obeys robots.txt shows.

#include "AppTestSupport.h"

#include "base/Settings.h"
#include "editor/TFormSitemapEvolue.h"
#include "texts/Textes.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>

#include <filesystem>

namespace quillon::test {
namespace {

    class OptionsTest : public AppTest { };

    TEST_F(OptionsTest, ChoicesStartOffAndAreRememberedOutsideTheLanguageFile)
    {
        startApp();
        for (QAction* item : { form().MenuItemHttps, form().MenuItemRobots }) {
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isCheckable());
            EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();
        }
        EXPECT_EQ(form().findChild<QAction*>("MenuItemRobots"), form().MenuItemRobots);
        QCheckBox* folders = form().CheckGroupItems[kNoExtensionType];
        EXPECT_EQ(folders->objectName(), "CheckGroupFichiersInclure_7");
        EXPECT_FALSE(folders->isChecked());

        form().MenuItemHttps->trigger();
        form().MenuItemRobots->trigger();
        const std::string cfg = fileBytes(settings::kConfigFile);
        m_app.reset();

        // The next run finds them as they were left; the language file keeps its one line.
        startApp();
        EXPECT_TRUE(form().MenuItemHttps->isChecked());
        EXPECT_TRUE(form().MenuItemRobots->isChecked());
        EXPECT_EQ(fileBytes(settings::kConfigFile), cfg);
        EXPECT_EQ(cfg, "francais\r\n");
        const QSettings stored(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon"));
        EXPECT_TRUE(std::filesystem::exists(stored.fileName().toStdString())) << stored.fileName().toStdString();

        form().MenuItemHttps->trigger();
        m_app.reset();
        startApp();
        EXPECT_FALSE(form().MenuItemHttps->isChecked());
        EXPECT_TRUE(form().MenuItemRobots->isChecked());
    }

    TEST_F(OptionsTest, AScanThatObeysRobotsTxtLeavesOutWhatTheSiteAsksAndCountsTheRefusals)
    {
        FixturePage robots("User-agent: *\nDisallow: /private/\n");
        robots.contentType = "text/plain";
        const FixtureSite site({
            { "/", { "<a href='a.html'></a><a href='private/p.html'></a><a href='hidden.html'></a>" } },
            { "/a.html", { "<p>a</p>" } },
            { "/private/p.html", { "<p>p</p>" } },
            { "/hidden.html", { "<meta name='robots' content='noindex'><p>h</p>" } },
            { "/robots.txt", robots },
        });
        const std::string h = site.url();

        startApp();
        form().MenuItemRobots->trigger();
        scan(h + "/");
        EXPECT_EQ(memoLines(),
            (QStringList { QString::fromStdString(h), QString::fromStdString(h + "/a.html"),
                QString::fromStdString(txtliensrefusesrobots + "1") }));

        // The noindex page is in the store, but not in the grid.
        m_modals.setAnswer([h](QWidget* modal) {
            auto* editor = qobject_cast<TFormSitemapEvolue*>(modal);
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(editor->gridRows().size(), 1u);
            EXPECT_EQ(editor->gridRows()[0].url, h + "/a.html");
            editor->close();
        });
        mouseClick(form().ButtonCreeSitemapEvolue);
        EXPECT_EQ(m_modals.answered, 1);

        // Off again: the same site gives every page, as before.
        form().MenuItemRobots->trigger();
        scan(h + "/");
        EXPECT_EQ(memoLines().size(), 4);
    }

} // namespace
} // namespace quillon::test
