// The window and the command line give the same sitemaps for the same scan: the simple one, and the
// advanced one of an unchanged grid.

#include "AppTestSupport.h"

#include "editor/TFormSitemapEvolue.h"
#include "gui/SaveDialog.h"

#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quillon::test {
namespace {

    int runCli(const std::string& arguments)
    {
        const char* program = std::getenv("QUILLON_CLI");
        const std::string command
            = std::string(program ? program : QUILLON_CLI_PATH) + " --quiet " + arguments + " 2>/dev/null";
        return std::system(command.c_str());
    }

    class CliParityTest : public AppTest {
    protected:
        void TearDown() override { SaveDialog::setAnswerForTesting({}); }
        FixtureSite m_site;
    };

    TEST_F(CliParityTest, WindowAndCommandLineWriteTheSameSitemaps)
    {
        startApp();
        scan(m_site.root());

        SaveDialog::setAnswerForTesting(
            [this](const SaveDialog&) { return QString::fromStdString(m_dir.file("window-simple.xml")); });
        form().ButtonCreeSitemap->click();

        SaveDialog::setAnswerForTesting(
            [this](const SaveDialog&) { return QString::fromStdString(m_dir.file("window-advanced.xml")); });
        m_modals.setAnswer([](QWidget* modal) {
            auto* editor = qobject_cast<TFormSitemapEvolue*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->ButtonEnregistreSitemapEvolue->click();
            editor->ButtonQuitte->click();
        });
        form().ButtonCreeSitemapEvolue->click();
        ASSERT_EQ(m_modals.answered, 1);

        // The command line scans the same site into a store of its own.
        ASSERT_EQ(runCli("--store '" + m_dir.file("cli.s3db") + "' --simple '" + m_dir.file("cli-simple.xml")
                      + "' --advanced '" + m_dir.file("cli-advanced.xml") + "' " + m_site.root()),
            0);

        EXPECT_EQ(fileBytes("window-simple.xml"), fileBytes("cli-simple.xml"));
        EXPECT_EQ(fileBytes("window-advanced.xml"), fileBytes("cli-advanced.xml"));
        EXPECT_NE(fileBytes("cli-advanced.xml").find("<changefreq>monthly</changefreq>"), std::string::npos);
    }

} // namespace
} // namespace quillon::test
