// The window and the command line give the same sitemaps for the same scan: the simple one, and the
// advanced one of an unchanged grid.

#include "AppTestSupport.h"
#include "CliRunner.h"

#include "editor/TFormSitemapEvolue.h"
#include "gui/SaveDialog.h"

#include <QPushButton>

#include <string>

namespace quillon::test {
namespace {

    class CliParityTest : public AppTest {
    protected:
        void TearDown() override { SaveDialog::setAnswerForTesting({}); }
        SmallSite m_site;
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
        const CliRun cli
            = runCli({ "--quiet", "--store", m_dir.file("cli.s3db"), "--simple", m_dir.file("cli-simple.xml"),
                         "--advanced", m_dir.file("cli-advanced.xml"), m_site.root() },
                m_dir.path(), { "LANG=C.UTF-8", "LC_ALL=C.UTF-8" });
        ASSERT_EQ(cli.exitCode, 0) << cli.err;

        EXPECT_EQ(fileBytes("window-simple.xml"), fileBytes("cli-simple.xml"));
        EXPECT_EQ(fileBytes("window-advanced.xml"), fileBytes("cli-advanced.xml"));
        EXPECT_NE(fileBytes("cli-advanced.xml").find("<changefreq>monthly</changefreq>"), std::string::npos);
    }

} // namespace
} // namespace quillon::test
