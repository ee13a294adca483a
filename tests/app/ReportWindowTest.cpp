// The crawl report from the main window: the count of failed requests after a scan, the report window's
// views (sort, filter, the found-on page opened), and its export, byte for byte the command line's.

#include "AppTestSupport.h"

#include "CliRunner.h"
#include "app/ReportWindow.h"
#include "app/ShellOpen.h"
#include "texts/ReportTexts.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <filesystem>

namespace quillon::test {
namespace {

    class ReportWindowTest : public AppTest {
    protected:
        void SetUp() override
        {
            gui::setShellOpenerForTesting([this](const QUrl& url) {
                m_opened.push_back(url);
                return true;
            });
        }
        void TearDown() override { gui::setShellOpenerForTesting({}); }

        SmallSite m_site;
        std::vector<QUrl> m_opened;
    };

    TEST_F(ReportWindowTest, CountAfterTheScanViewsAndTheCliExport)
    {
        startApp();
        TForm1& f = form();
        EXPECT_FALSE(f.ButtonRapport->isVisible());
        scan(m_site.root() + "/");
        // Whether or not errors were asked for: the missing page's GET and HEAD.
        EXPECT_TRUE(f.LabelEchecs->isVisible());
        EXPECT_EQ(f.LabelEchecs->text().toStdString(), reportText(ReportText::FailedCount) + "2");
        EXPECT_EQ(f.ButtonRapport->accessibleName().toStdString(), reportText(ReportText::OpenReport));

        f.ButtonRapport->click();
        ASSERT_NE(f.FormRapport, nullptr);
        TFormRapport& report = *f.FormRapport;
        EXPECT_TRUE(report.isVisible());
        EXPECT_EQ(report.windowTitle().toStdString(), reportText(ReportText::WindowTitle));
        TFormRapport::View& broken = report.Views[1];
        ASSERT_EQ(broken.proxy->rowCount(), 1);
        EXPECT_EQ(broken.proxy->index(0, 0).data().toString().toStdString(), m_site.root() + "/missing.html");
        EXPECT_EQ(broken.proxy->index(0, 2).data().toString().toStdString(), m_site.root());

        // Enter on the row opens the page where the link was found.
        report.Tabs->setCurrentIndex(1);
        broken.table->setFocus();
        broken.table->setCurrentIndex(broken.proxy->index(0, 0));
        QTest::keyClick(broken.table, Qt::Key_Return);
        ASSERT_EQ(m_opened.size(), 1u);
        EXPECT_EQ(m_opened[0].toString().toStdString(), m_site.root());

        // Typed in the filter, a text that no row holds hides the row; sorting by a column keeps the rows.
        QTest::keyClicks(broken.filter, "nothing-like-it");
        EXPECT_EQ(broken.proxy->rowCount(), 0);
        broken.filter->clear();
        EXPECT_EQ(broken.proxy->rowCount(), 1);
        TFormRapport::View& summary = report.Views[0];
        summary.table->sortByColumn(1, Qt::DescendingOrder);
        EXPECT_GT(summary.proxy->rowCount(), 5);
        summary.table->sortByColumn(-1, Qt::AscendingOrder);

        // The window's export is the command line's file, in the same language.
        const CliRun cli = runCli({ "--quiet", "--report", "cli", "--store", "cli.s3db", m_site.root() + "/" },
            m_dir.path(), { "LANG=fr_FR.UTF-8" });
        ASSERT_EQ(cli.exitCode, 0) << cli.err;
        for (const ReportView view :
            { ReportView::Broken, ReportView::Redirects, ReportView::LeftOut, ReportView::Changes }) {
            const std::string name = reportFileName(view);
            ASSERT_TRUE(report.exportTo(view, QString::fromStdString(m_dir.file("window-" + name))));
            EXPECT_EQ(fileBytes("window-" + name), readFile((m_dir.path() / "cli" / name).string())) << name;
        }
        report.close();
    }

    TEST_F(ReportWindowTest, OptionsMenuOpensItInBothLanguages)
    {
        startApp();
        TForm1& f = form();
        ASSERT_NE(f.MenuItemRapport, nullptr);
        EXPECT_EQ(f.MenuItemRapport->text().toStdString(), reportText(ReportText::OpenReport));
        f.MenuItemRapport->trigger();
        ASSERT_NE(f.FormRapport, nullptr);
        EXPECT_TRUE(f.FormRapport->isVisible());
        for (const char* word : { kFrancais, kEnglish }) {
            word == std::string(kFrancais) ? chargefrancais() : chargeanglais();
            f.traduit();
            EXPECT_EQ(f.FormRapport->windowTitle().toStdString(),
                word == std::string(kFrancais) ? "Rapport du parcours" : "Crawl report");
            EXPECT_EQ(f.FormRapport->Tabs->tabText(1).toStdString(),
                word == std::string(kFrancais) ? "Liens cassés" : "Broken links");
            EXPECT_FALSE(f.FormRapport->Views[1].filter->accessibleName().isEmpty());
        }
        f.FormRapport->close();
    }

} // namespace
} // namespace quillon::test
