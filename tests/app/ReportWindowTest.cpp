// The crawl report from the main window: the count of failed requests after a scan, the report window's
// views (sort, filter, the found-on page opened), and its export, byte for byte the command line's.

#include "AppTestSupport.h"

#include "CliRunner.h"
#include "SchemaCheck.h"
#include "app/ReportWindow.h"
#include "crawl/ProjectScan.h"
#include "editor/TFormSitemapEvolue.h"
#include "texts/ReportTexts.h"
#include "texts/Textes.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace quillon::test {
namespace {

    class ReportWindowTest : public OpeningAppTest {
    protected:
        SmallSite m_site;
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

    // The pages only the writing leaves out, an address too long for a sitemap and one the owner left out in
    // the editor with a project, are in the window's report as in the command line's.
    TEST_F(ReportWindowTest, LeftOutHoldsWhatTheWritingLeavesOutAsTheCliReportDoes)
    {
        // The project the window remembers the site in, in the test's home.
        struct DataHome {
            QByteArray previous = qgetenv("XDG_DATA_HOME");
            explicit DataHome(const QString& folder) { qputenv("XDG_DATA_HOME", QFile::encodeName(folder)); }
            ~DataHome() { qputenv("XDG_DATA_HOME", previous); }
        } dataHome(home() + "/data");
        const std::string longPath = "/" + std::string(2100, 'l') + ".html";
        FixtureSite site({
            { "/", { linksPage({ "a.html", "c.htm", longPath.substr(1) }) } },
            { "/a.html", { "<p>a</p>" } },
            { "/c.htm", { "<p>c</p>" } },
            { longPath, { "<p>long</p>" } },
        });
        const std::string h = site.url();
        startApp();
        TForm1& f = form();
        f.findChild<QAction*>(QStringLiteral("MenuItemRemember"))->trigger();
        scan(h + "/");
        f.ButtonRapport->click();
        ASSERT_NE(f.FormRapport, nullptr);
        TFormRapport& report = *f.FormRapport;
        const auto leftOutRows = [&report] {
            std::vector<std::string> rows;
            const QAbstractItemModel& view = *report.Views[3].proxy;
            for (int row = 0; row < view.rowCount(); ++row)
                rows.push_back(view.index(row, 0).data().toString().toStdString() + ","
                    + view.index(row, 1).data().toString().toStdString());
            return rows;
        };
        EXPECT_EQ(leftOutRows(), std::vector<std::string> { "too-long," + h + longPath });

        // The owner leaves a page out in the editor and writes the advanced sitemap.
        SaveDialog::setAnswerForTesting(
            [this](const SaveDialog&) { return QString::fromStdString(m_dir.file("a.xml")); });
        m_modals.setAnswer([&](QWidget* modal) {
            auto* editor = qobject_cast<TFormSitemapEvolue*>(modal);
            if (!editor) {
                m_modals.answerMessage(modal);
                return;
            }
            for (int row = 1; row < editor->rowCount(); ++row) {
                if (editor->cellBytes(1, row) == h + "/c.htm") {
                    editor->StringGrid1->setCurrentIndex(editor->StringGrid1->model()->index(row - 1, 1));
                    QTest::keyClick(editor->StringGrid1, Qt::Key_Space);
                }
            }
            // The warning of the address too long opens within this answer: taken from a timer of its own.
            QTimer::singleShot(0, [&] { m_modals.answerMessage(QApplication::activeModalWidget()); });
            editor->ButtonEnregistreSitemapEvolue->click();
            editor->ButtonQuitte->click();
        });
        f.ButtonCreeSitemapEvolue->click();
        m_modals.setAnswer(nullptr);
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_EQ(m_modals.messages[0].toStdString(), txtadressestroplongues + "1");
        EXPECT_EQ(fileBytes("a.xml").find(h + "/c.htm"), std::string::npos);
        EXPECT_EQ(schemaErrors(fileBytes("a.xml"), sitemapSchema()), "");
        EXPECT_EQ(leftOutRows(), (std::vector<std::string> { "rule," + h + "/c.htm", "too-long," + h + longPath }));

        // The command line with the same project, its advanced sitemap and its report.
        const std::string project
            = rememberedProjectFile(h, (home().toStdString() + "/data").c_str(), nullptr).string();
        const CliRun cli = runCli({ "--quiet", "--project", project, "--advanced", "cli.xml", "--report", "cli",
                                      "--store", "cli.s3db", h + "/" },
            m_dir.path());
        ASSERT_EQ(cli.exitCode, 0) << cli.err;
        EXPECT_EQ(schemaErrors(fileBytes("cli.xml"), sitemapSchema()), "");
        ASSERT_TRUE(report.exportTo(ReportView::LeftOut, QString::fromStdString(m_dir.file("window-left-out.csv"))));
        EXPECT_EQ(fileBytes("window-left-out.csv"), readFile((m_dir.path() / "cli" / "left-out.csv").string()));
        report.close();
        SaveDialog::setAnswerForTesting({});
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
