// The window's side of sound link handling: a start page that cannot be read, typed credentials that
// show nowhere, and the simple sitemap's count of addresses left out for their length.

#include "AppTestSupport.h"

#include "SchemaCheck.h"
#include "app/TFormErreurs.h"
#include "base/Settings.h"
#include "gui/DisplayText.h"
#include "texts/Textes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>

namespace quillon::test {
namespace {

    class SoundScanTest : public AppTest {
    protected:
        void TearDown() override { SaveDialog::setAnswerForTesting({}); }

        // Answers the save dialog with `name` in the working folder.
        void answerSave(const std::string& name)
        {
            const QString path = QString::fromStdString(m_dir.file(name));
            SaveDialog::setAnswerForTesting([path](const SaveDialog&) { return std::optional<QString>(path); });
        }
    };

    // The scan ends, then a message gives the start page's error line, whether or not the error report
    // was asked for (the report, when asked for, comes first); then the status says the scan failed and
    // no sitemap can be written.
    TEST_F(SoundScanTest, AStartPageThatCannotBeReadIsSaidAfterTheScanAndOffersNoSitemap)
    {
        const std::string root = "http://127.0.0.1:" + std::to_string(closedPort());
        startApp();
        for (const bool ticked : { false, true }) {
            SCOPED_TRACE(ticked);
            m_modals.messages.clear();
            std::vector<std::string> order;
            QString statusAtMessage;
            m_modals.setAnswer([&](QWidget* modal) {
                if (modal == app().FormErreurs) {
                    order.push_back("report");
                    modal->close();
                    return;
                }
                order.push_back("message");
                statusAtMessage = form().LabelFichierencours->text();
                m_modals.answerMessage(modal);
            });
            form().CheckBoxMontreErreurs->setChecked(ticked);
            scan(root + "/");
            const QString line = QString::fromStdString(root + " - erreur [-1]");
            ASSERT_EQ(m_modals.messages.size(), 1u);
            // The error line, then why in words.
            EXPECT_EQ(m_modals.messages.front(),
                gui::displayText(txtdepartillisible) + line + gui::displayText("\r" + txtcause + txtcauserefus));
            EXPECT_EQ(order,
                ticked ? (std::vector<std::string> { "report", "message" }) : (std::vector<std::string> { "message" }));
            EXPECT_EQ(memoLines(), QStringList { QString::fromStdString(root) });
            EXPECT_NE(statusAtMessage, form().LabelFichierencours->text());
            EXPECT_EQ(form().LabelFichierencours->text(),
                "Échec de l'analyse - La page de départ n'a pas pu être analysée, aucun fichier Sitemap n'est proposé");
            EXPECT_TRUE(form().ButtonCreeSitemap->isHidden());
            EXPECT_TRUE(form().ButtonCreeSitemapEvolue->isHidden());
        }
    }

    // A start page that sends the scan off the site fails the same way, in the language in force; a
    // sound scan afterwards offers its sitemaps again.
    TEST_F(SoundScanTest, AStartPageRedirectedOffTheSiteFailsAndASoundScanRecovers)
    {
        TestServer elsewhere;
        elsewhere.server().Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<p>elsewhere</p>", "text/html");
        });
        elsewhere.start();
        TestServer leaving;
        leaving.server().Get("/",
            [&](const httplib::Request&, httplib::Response& response) { response.set_redirect(elsewhere.url("/")); });
        leaving.start();
        SmallSite sound;
        startApp();
        struct Case {
            const char* langue;
            const char* failed;
        };
        for (const Case& c : { Case { "francais",
                                   "Échec de l'analyse - La page de départ n'a pas pu être analysée, aucun fichier "
                                   "Sitemap n'est proposé" },
                 Case { "english", "Scan failed - The start page could not be scanned, no Sitemap is offered" } }) {
            SCOPED_TRACE(c.langue);
            writeFile(m_dir.file(settings::kConfigFile), std::string(c.langue) + "\r\n");
            form().Prendlangue();
            m_modals.messages.clear();
            scan(leaving.url("/"));
            ASSERT_EQ(m_modals.messages.size(), 1u);
            EXPECT_EQ(m_modals.messages.front(),
                gui::displayText(txtdepartredirige + elsewhere.url("/") + txtdepartredirigefin));
            EXPECT_EQ(form().LabelFichierencours->text(), c.failed);
            EXPECT_TRUE(form().ButtonCreeSitemap->isHidden());

            scan(sound.root());
            QStringList expected;
            for (const std::string& line : sound.expectedLog())
                expected.append(QString::fromStdString(line));
            EXPECT_EQ(memoLines(), expected);
            EXPECT_TRUE(form().ButtonCreeSitemap->isVisible());
            EXPECT_TRUE(form().ButtonCreeSitemapEvolue->isVisible());
        }
    }

    // The password typed in the address opens the site and reaches no label, log or error line; the
    // simple sitemap leaves a too-long address out, stays valid and says how many it left out.
    TEST_F(SoundScanTest, CredentialsShowNowhereAndTooLongAddressesAreCounted)
    {
        const std::string longName = std::string(2100, 'L') + ".html";
        const FixtureSite site(
            {
                { "/", { "<a href='a.html'></a><a href='gone.html'></a><a href='" + longName + "'></a>" } },
                { "/a.html", { "<p>a</p>" } },
            },
            "Basic dXNlcjpzM2NyZXQ=");
        startApp();
        form().CheckBoxMontreErreurs->setChecked(true);
        QString report;
        m_modals.setAnswer([&](QWidget* modal) {
            if (modal == app().FormErreurs) {
                report = app().FormErreurs->Memo1->toPlainText();
                modal->close();
                return;
            }
            m_modals.answerMessage(modal);
        });
        scan("http://user:s3cret@" + site.url().substr(7) + "/");
        EXPECT_TRUE(m_modals.messages.empty());
        EXPECT_EQ(form().LabelSite->text(), QString::fromStdString(site.url()));
        EXPECT_EQ(memoLines(),
            (QStringList { QString::fromStdString(site.url()), QString::fromStdString(site.url("/a.html")),
                QString::fromStdString(site.url("/gone.html")), QString::fromStdString(site.url("/" + longName)),
                QString::fromStdString(nonIndexablesNotice(2)) }));
        EXPECT_TRUE(report.contains(QString::fromStdString(site.url("/gone.html") + " - erreur [404]")));

        answerSave("plan.xml");
        form().ButtonCreeSitemap->click();
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_EQ(m_modals.messages.front(), gui::displayText(txtadressestroplongues + "1"));
        const std::string document = fileBytes("plan.xml");
        EXPECT_EQ(schemaErrors(document, sitemapSchema()), "");
        EXPECT_NE(document.find("<loc>" + site.url("/a.html") + "</loc>"), std::string::npos);
        EXPECT_EQ(document.find(longName), std::string::npos);

        const QString shown[] = { form().LabelSite->text(), form().LabelFichierencours->text(),
            form().LabelFichierencours->toolTip(), form().LabelSite->toolTip(), form().Memo1->toPlainText(), report,
            QString::fromStdString(document), QString::fromStdString(fileBytes("quillon.s3db")) };
        for (const QString& text : shown) {
            EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("user:"))) << text.toStdString();
        }
    }

} // namespace
} // namespace quillon::test
