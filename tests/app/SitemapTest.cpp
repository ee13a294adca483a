// The simple sitemap from the main window: the document of the last scan, the file name rule,
// the name kept between uses, the start folder and the proposed name, the question before replacing,
// cancel, and a write that fails.

#include "AppTestSupport.h"

#include "editor/TFormSitemapEvolue.h"
#include "gui/SaveDialog.h"
#include "texts/Textes.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace quillon::test {
namespace {

    // Builds the exact bytes a simple sitemap must hold: CRLF line ends, a two-space indent for
    // each url element and five spaces before loc, with one entry per address in the order given.
    // An empty list gives only the XML header, the opening urlset and its closing tag.
    std::string simpleDocument(const std::vector<std::string>& urls)
    {
        std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
        for (const std::string& url : urls)
            doc += "  <url>\r\n     <loc>" + url + "</loc>\r\n  </url>\r\n";
        return doc + "</urlset>\r\n";
    }

    // Every test starts with the app up and m_site already scanned, so the simple sitemap button
    // is showing. TearDown clears the save dialog's answer so that no later test meets a lambda
    // that still refers to this fixture.
    class SitemapTest : public AppTest {
    protected:
        void SetUp() override
        {
            startApp();
            scan(m_site.root());
            ASSERT_TRUE(form().ButtonCreeSitemap->isVisible());
        }
        void TearDown() override { SaveDialog::setAnswerForTesting({}); }

        // Answers the save dialog with `name` (nullopt cancels) and writes down what it was shown.
        void answerSave(std::optional<QString> name)
        {
            // The lambda copies the dialog's title, filter, proposed name and start folder before
            // it returns, so the m_shown fields always hold what the most recent showing had. A
            // nullopt return stands for Cancel.
            SaveDialog::setAnswerForTesting([this, name](const SaveDialog& dialog) {
                m_shownTitle = dialog.Title;
                m_shownFilter = dialog.Filter;
                m_shownFileName = dialog.FileName;
                m_shownInitialDir = dialog.InitialDir;
                return name;
            });
        }
        QString inDir(const std::string& name) const { return QString::fromStdString(m_dir.file(name)); }

        SmallSite m_site;
        QString m_shownTitle;
        QString m_shownFilter;
        QString m_shownFileName;
        QString m_shownInitialDir;
    };

    TEST_F(SitemapTest, WritesEveryUrlOfTheScanWithTheXmlEnding)
    {
        // The name has no ending: the file is written as plan.xml, no file named plain "plan" is
        // created, and the dialog's FileName is updated to the completed name.
        answerSave(inDir("plan"));
        form().ButtonCreeSitemap->click();

        EXPECT_EQ(fileBytes("plan.xml"), simpleDocument(m_site.expectedUrls()));
        EXPECT_FALSE(std::filesystem::exists(m_dir.file("plan")));
        EXPECT_EQ(m_shownTitle, "Enregistrez votre ficher sitemap avec le nom voulu");
        EXPECT_EQ(m_shownFilter, "*.xml*|*.xml*");
        EXPECT_EQ(form().SaveDialog1.FileName, inDir("plan.xml"));

        // The dialog starts from the completed name next time; the file is there, so replacing it is asked.
        answerSave(inDir("plan.xml"));
        // The second write finds plan.xml already there, so exactly one replace question is
        // raised, with the Question icon and the full path on its second line.
        form().ButtonCreeSitemap->click();
        EXPECT_EQ(m_shownFileName, inDir("plan.xml"));
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_EQ(
            m_modals.messages.front(), "Ce fichier existe déjà. Voulez-vous le remplacer ?\n" + inDir("plan.xml"));
        EXPECT_EQ(m_modals.icons.front(), QMessageBox::Question);
    }

    TEST_F(SitemapTest, DialogsStartInTheWorkingFolderThenInTheLastOneUsedAndProposeSitemapXml)
    {
        // The expected start folder ends with the separator, as the dialog receives it.
        const QString working = QString::fromStdString(std::filesystem::current_path().string()) + QDir::separator();
        answerSave(std::nullopt);
        form().ButtonCreeSitemap->click();
        EXPECT_EQ(m_shownInitialDir, working);
        EXPECT_EQ(m_shownFileName, "sitemap.xml");

        // A save elsewhere moves the start of both writers' dialogs there.
        std::filesystem::create_directory(m_dir.file("out"));
        answerSave(inDir("out/plan.xml"));
        form().ButtonCreeSitemap->click();
        ASSERT_EQ(fileBytes("out/plan.xml"), simpleDocument(m_site.expectedUrls()));
        answerSave(std::nullopt);
        form().ButtonCreeSitemap->click();
        // A cancelled dialog changes nothing, so the start folder is still the one from the save
        // into out.
        EXPECT_EQ(m_shownInitialDir, inDir("out") + QDir::separator());

        QString editorStart;
        QString editorName;
        SaveDialog::setAnswerForTesting([&](const SaveDialog& dialog) -> std::optional<QString> {
            editorStart = dialog.InitialDir;
            editorName = dialog.FileName;
            return std::nullopt;
        });
        // The advanced editor opens as a modal window. The answer presses its save button, whose
        // dialog is cancelled by the nullopt answer, and then quits. An ASSERT failing here
        // returns only from the lambda.
        m_modals.setAnswer([](QWidget* modal) {
            auto* editor = qobject_cast<TFormSitemapEvolue*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->ButtonEnregistreSitemapEvolue->click();
            editor->ButtonQuitte->click();
        });
        form().ButtonCreeSitemapEvolue->click();
        EXPECT_EQ(editorStart, inDir("out") + QDir::separator());
        EXPECT_EQ(editorName, "sitemap.xml");

        // The editor saves elsewhere: the main window's dialog keeps its name, in that folder.
        std::filesystem::create_directory(m_dir.file("other"));
        // The editor now really saves, into other. The checks below show that the main window
        // adopts that folder but keeps its own last name: plan.xml becomes other/plan.xml.
        SaveDialog::setAnswerForTesting(
            [&](const SaveDialog&) -> std::optional<QString> { return inDir("other/advanced.xml"); });
        form().ButtonCreeSitemapEvolue->click();
        ASSERT_TRUE(std::filesystem::is_regular_file(m_dir.file("other/advanced.xml")));
        answerSave(std::nullopt);
        form().ButtonCreeSitemap->click();
        EXPECT_EQ(m_shownInitialDir, inDir("other") + QDir::separator());
        EXPECT_EQ(m_shownFileName, inDir("other/plan.xml"));
        EXPECT_TRUE(m_modals.messages.empty());
    }

    TEST_F(SitemapTest, ReplacingAFileIsAskedAndDecliningGoesBackToTheDialog)
    {
        writeFile(m_dir.file("old.xml"), "old content");
        // Declined: the dialog comes back; cancelled there, nothing is written.
        int shown = 0;
        SaveDialog::setAnswerForTesting([&](const SaveDialog&) -> std::optional<QString> {
            // The first showing answers "old", which is completed to the existing old.xml and so
            // raises the replace question. Declining that question reopens the dialog, and the
            // second showing cancels. The counter therefore ends at 2.
            return ++shown == 1 ? std::optional(inDir("old")) : std::nullopt;
        });
        m_modals.setAnswer([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "ReplaceFile");
            m_modals.messages.push_back(box->text());
            // The ButtonCancel press is the refusal that sends the flow back to the dialog.
            box->findChild<QPushButton*>("ButtonCancel")->click();
        });
        form().ButtonCreeSitemap->click();
        EXPECT_EQ(shown, 2);
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_TRUE(m_modals.messages.front().endsWith(inDir("old.xml")));
        EXPECT_EQ(fileBytes("old.xml"), "old content");

        // Accepted: replaced.
        m_modals.setAnswer([this](QWidget* modal) { m_modals.answerMessage(modal); });
        answerSave(inDir("old.xml"));
        form().ButtonCreeSitemap->click();
        EXPECT_EQ(fileBytes("old.xml"), simpleDocument(m_site.expectedUrls()));
        // The accepted question is the second one recorded, after the declined question from the
        // first half of the test.
        EXPECT_EQ(m_modals.messages.size(), 2u);
    }

    TEST_F(SitemapTest, OnlyAnExactXmlEndingIsKept)
    {
        // Only a lowercase ".xml" ending is kept as it is. Any other ending, including ".XML" and
        // ".Xml", gets ".xml" added after it: for example b.XML is written as b.XML.xml.
        const std::vector<std::pair<std::string, std::string>> names
            = { { "a.xml", "a.xml" }, { "b.XML", "b.XML.xml" }, { "c.Xml", "c.Xml.xml" }, { "d.txt", "d.txt.xml" } };
        for (const auto& [chosen, written] : names) {
            SCOPED_TRACE(chosen);
            answerSave(inDir(chosen));
            form().ButtonCreeSitemap->click();
            EXPECT_EQ(fileBytes(written), simpleDocument(m_site.expectedUrls()));
        }
    }

    TEST_F(SitemapTest, CancelWritesNothingAndLeavesAnExistingFileAlone)
    {
        writeFile(m_dir.file("old.xml"), "old content");
        answerSave(std::nullopt);
        form().ButtonCreeSitemap->click();
        EXPECT_EQ(fileBytes("old.xml"), "old content");
        std::vector<std::string> names;
        // Files are listed by name so that a cancelled save is shown to create nothing in the
        // folder, not even a staged file.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            const std::string name = entry.path().filename().string();
            // The store's own log files come and go with its connection.
            if (!name.starts_with("quillon.s3db-"))
                names.push_back(name);
        }
        // The listing is sorted because directory_iterator gives no fixed order.
        std::sort(names.begin(), names.end());
        // Only the existing file, the configuration and the store remain.
        EXPECT_EQ(names, std::vector<std::string>({ "old.xml", "quillon.cfg", "quillon.s3db" }));
        EXPECT_TRUE(m_modals.messages.empty());
    }

    TEST_F(SitemapTest, AFailedWriteIsShownAndLeavesNothing)
    {
        // A folder that cannot hold files, whoever runs the test: its path goes through a plain file.
        writeFile(m_dir.file("plain"), "x");
        // Opening plan.xml must fail, because its parent "plain" is a regular file and cannot hold
        // files.
        answerSave(inDir("plain/plan.xml"));
        mouseClick(form().ButtonCreeSitemap);
        settle();

        // The failure yields exactly one message, and that message names the file. The plain file
        // is left unchanged, and the window stays open with its button still enabled.
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_TRUE(m_modals.messages.front().contains("plan.xml")) << m_modals.messages.front().toStdString();
        EXPECT_EQ(fileBytes("plain"), "x");
        EXPECT_TRUE(form().isVisible());
        EXPECT_TRUE(form().ButtonCreeSitemap->isEnabled());

        // The program goes on: the next write succeeds.
        answerSave(inDir("plan.xml"));
        mouseClick(form().ButtonCreeSitemap);
        settle();
        // The same fixture then writes normally, which shows that the failed write left no state
        // blocking later writes.
        EXPECT_EQ(fileBytes("plan.xml"), simpleDocument(m_site.expectedUrls()));
    }

} // namespace
} // namespace quillon::test
