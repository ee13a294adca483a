// The main window after it writes a sitemap: the line for the site's robots.txt with its Copy button
// and what robots.txt says of it; and the simple sitemap's write, shown with Stop, which leaves the
// files in place as they were.

#include "AppTestSupport.h"

#include "app/SitemapAnnounce.h"
#include "gui/SaveDialog.h"

#include "SchemaCheck.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace quillon::test {
namespace {

    class SitemapLineTest : public AppTest {
    protected:
        void TearDown() override { SaveDialog::setAnswerForTesting({}); }

        // Writes the simple sitemap as `name` in the working folder; returns its bytes.
        std::string saveSimple(const std::string& name)
        {
            SaveDialog::setAnswerForTesting([this, name](const SaveDialog&) -> std::optional<QString> {
                return QString::fromStdString(m_dir.file(name));
            });
            form().ButtonCreeSitemap->click();
            const std::string written = fileBytes(name);
            EXPECT_EQ(schemaErrors(written, sitemapSchema()), "");
            return written;
        }
    };

    TEST_F(SitemapLineTest, TheLineForRobotsTxtIsShownWithCopyAndWhatRobotsTxtSaysOfIt)
    {
        struct Case {
            const char* name;
            bool named; // robots.txt holds the line
            int status; // of robots.txt
            const char* said;
        };
        const Case cases[] = {
            { "named", true, 200, "Le robots.txt du site la contient déjà." },
            { "another sitemap named", false, 200, "Le robots.txt du site ne la contient pas encore : ajoutez-la." },
            { "no robots.txt", false, 404, "Le robots.txt du site ne la contient pas encore : ajoutez-la." },
            { "robots.txt failing", false, 500, "Le robots.txt du site n'a pas pu être lu." },
        };
        startApp();
        EXPECT_FALSE(form().AnnonceSitemap->isVisible());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FixtureSite site(std::map<std::string, FixturePage> {
                { "/", FixturePage("<a href='a.html'>a</a>") }, { "/a.html", FixturePage("<p>a</p>") } });
            const std::string h = site.url();
            const std::string line = "Sitemap: " + h + "/plan.xml";
            FixturePage robots("User-agent: *\nDisallow:\n" + (c.named ? line : "Sitemap: " + h + "/other.xml") + "\n",
                std::nullopt, c.status, c.status);
            robots.contentType = "text/plain";
            site.setPage("/robots.txt", robots);
            scan(h + "/");
            saveSimple("plan.xml");
            SitemapAnnounce& announce = *form().AnnonceSitemap;
            EXPECT_TRUE(announce.isVisible());
            EXPECT_EQ(announce.EditLigneRobots->text().toStdString(), line);
            EXPECT_EQ(announce.LabelRobotsTxt->text(), QString::fromUtf8(c.said));
            mouseClick(announce.ButtonCopier);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), line);

            // Read once for the scan, however many sitemaps follow.
            saveSimple("plan.xml");
            const std::vector<std::string> requests = site.requests();
            EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /robots.txt"), 1);
        }
        // Both languages.
        EXPECT_EQ(form().AnnonceSitemap->ButtonCopier->text(), "Copier");
        EXPECT_EQ(form().AnnonceSitemap->LabelLigneRobots->text(), "Ligne pour robots.txt :");
    }

    // Presses Stop once the progress shows, whatever the machine's speed.
    class StopWhenShown : public QObject {
    public:
        int stops = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == "ProgressEcriture") {
                auto* progress = static_cast<QProgressDialog*>(watched);
                QTimer::singleShot(0, this, [this, progress] {
                    ++stops;
                    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                });
            }
            return QObject::eventFilter(watched, event);
        }
    };

    TEST_F(SitemapLineTest, AStoppedWriteOfTheSimpleSitemapLeavesTheFileAsItWas)
    {
        const SmallSite first;
        const SmallSite second;
        startApp();
        scan(first.root());
        const std::string before = saveSimple("plan.xml");
        ASSERT_NE(before.find(first.root()), std::string::npos);
        scan(second.root());

        form().progressDelayMs = 0;
        // The progress is the write's own modal window: the stopper presses its button.
        m_modals.setAnswer([this](QWidget* modal) {
            if (modal->objectName() != "ProgressEcriture")
                m_modals.answerMessage(modal);
        });
        StopWhenShown stopper;
        qApp->installEventFilter(&stopper);
        SaveDialog::setAnswerForTesting([this](const SaveDialog&) -> std::optional<QString> {
            return QString::fromStdString(m_dir.file("plan.xml"));
        });
        form().ButtonCreeSitemap->click();
        qApp->removeEventFilter(&stopper);
        EXPECT_EQ(stopper.stops, 1);
        EXPECT_EQ(fileBytes("plan.xml"), before);
        EXPECT_FALSE(form().ProgressEcriture->isVisible());
        // No staged file is left beside it.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find("plan") == std::string::npos || name == "plan.xml") << name;
        }

        // Not stopped, the next write replaces it.
        const std::string after = saveSimple("plan.xml");
        EXPECT_NE(after.find(second.root()), std::string::npos);
        EXPECT_EQ(after.find(first.root()), std::string::npos);
    }

} // namespace
} // namespace quillon::test
