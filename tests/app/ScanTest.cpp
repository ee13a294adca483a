// A scan driven from the main window: the whole road on a loopback site, the refused inputs, the
// error report at the end, and what the window protects while a scan runs.

#include "AppTestSupport.h"

#include "app/TFormErreurs.h"
#include "base/Settings.h"
#include "editor/TFormSitemapEvolue.h"
#include "store/StoreError.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace quillon::test {
namespace {

    QStringList qLines(const std::vector<std::string>& lines)
    {
        QStringList out;
        for (const std::string& line : lines)
            out.append(QString::fromStdString(line));
        return out;
    }

    class ScanTest : public AppTest {
    protected:
        SmallSite m_site;
    };

    TEST_F(ScanTest, ScanButtonCrawlsTheSiteAndEndsWithTheSortedLog)
    {
        startApp();
        scan(m_site.root() + "/");
        TForm1& f = form();

        EXPECT_EQ(memoLines(), qLines(m_site.expectedLog()));
        EXPECT_TRUE(f.ButtonCreeSitemap->isVisible());
        EXPECT_TRUE(f.ButtonCreeSitemapEvolue->isVisible());
        EXPECT_EQ(f.LabelPourcent->text(), "100%");
        EXPECT_EQ(f.LabelTravail->text(), "...");
        EXPECT_EQ(f.LabelFichierencours->text(), "Terminé - Vous pouvez maintenant générer un fichier Sitemap");
        EXPECT_EQ(f.LabelSite->text(), QString::fromStdString(m_site.root()));
        EXPECT_EQ(f.LabelTraites->text(), "5 / 5");
        EXPECT_EQ(f.ProgressBarTotal->value(), 100);
        EXPECT_TRUE(f.ButtonScan1->isEnabled());
        EXPECT_TRUE(f.MenuItemLangage->isEnabled());
        EXPECT_TRUE(f.ButtonCreeSitemap->isEnabled());
        EXPECT_TRUE(m_modals.messages.empty());

        UrlStore probe(settings::kStoreFile);
        EXPECT_EQ(probe.countAll(), 5);
        EXPECT_EQ(probe.countDone(), 5);
    }

    TEST_F(ScanTest, AdvancedButtonOpensTheEditorOnTheStoredUrls)
    {
        startApp();
        scan(m_site.root());
        int rows = -1;
        m_modals.setAnswer([&](QWidget* modal) {
            ASSERT_EQ(modal, app().FormSitemapEvolue);
            rows = app().FormSitemapEvolue->rowCount();
            app().FormSitemapEvolue->ButtonQuitte->click();
        });
        form().ButtonCreeSitemapEvolue->click();
        // Every stored URL and the title row; the root is not a stored URL.
        EXPECT_EQ(rows, 6);

        // The editor has read the store; closing still drops the table.
        form().ButtonQuitter->click();
        settle();
        UrlStore probe(settings::kStoreFile);
        EXPECT_THROW(probe.countAll(), StoreError);
        EXPECT_TRUE(m_modals.messages.empty());
    }

    TEST_F(ScanTest, RefusedInputsShowTheirMessageAndLeaveNothingBehind)
    {
        struct Case {
            const char* name;
            std::array<bool, 7> ticked;
            std::string typed;
            QString messageStart;
        };
        const std::array<bool, 7> defaults = { true, true, true, true, true, true, false };
        const std::vector<Case> cases = {
            { "no type ticked", {}, m_site.root(),
                "Selectionnez au moins un type de fichier à inclure dans votre sitemap. En principe au moins les "
                "fichiers .htm" },
            { "https address", defaults, "https://site.test",
                "Votre adresse n'est pas valide. Entrez une adresse sour la forme " },
            { "scheme in capitals", defaults, "HTTP://SITE.TEST",
                "Votre adresse n'est pas valide. Entrez une adresse sour la forme " },
        };
        startApp();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A finished scan first, so that the refusal has something to clear.
            scan(m_site.root());
            ASSERT_TRUE(form().ButtonCreeSitemap->isVisible());
            m_modals.messages.clear();
            m_modals.icons.clear();

            for (std::size_t i = 0; i < 7; ++i)
                form().CheckGroupItems[i]->setChecked(c.ticked[i]);
            scan(c.typed);

            ASSERT_EQ(m_modals.messages.size(), 1u);
            EXPECT_EQ(m_modals.icons.front(), QMessageBox::Warning);
            EXPECT_TRUE(m_modals.messages.front().startsWith(c.messageStart))
                << m_modals.messages.front().toStdString();
            EXPECT_EQ(form().Memo1->toPlainText(), "");
            EXPECT_TRUE(form().ButtonCreeSitemap->isHidden());
            EXPECT_TRUE(form().ButtonCreeSitemapEvolue->isHidden());
            EXPECT_TRUE(form().ButtonScan1->isEnabled());
            UrlStore probe(settings::kStoreFile);
            EXPECT_EQ(probe.countAll(), 0);
            for (std::size_t i = 0; i < 7; ++i)
                form().CheckGroupItems[i]->setChecked(defaults[i]);
        }
    }

    TEST_F(ScanTest, ErrorReportListsTheFailedRequestsOfTheScan)
    {
        startApp();
        QStringList shownLines;
        QString shownCount;
        m_modals.setAnswer([&](QWidget* modal) {
            ASSERT_EQ(modal, app().FormErreurs);
            shownLines = linesOf(app().FormErreurs->Memo1->toPlainText());
            shownCount = app().FormErreurs->Labelnbreerreurs->text();
            app().FormErreurs->Button1->click();
        });
        form().CheckBoxMontreErreurs->setChecked(true);

        scan(m_site.root());
        const QString missing = QString::fromStdString(m_site.url("/missing.html"));
        // The page fetch and the date probe each fail once.
        EXPECT_EQ(shownLines, QStringList({ missing + " - erreur [404]", missing + " - erreur [404]" }));
        EXPECT_EQ(shownCount, "2");
        EXPECT_FALSE(app().FormErreurs->isVisible());
        // The end of the scan went on after the report closed.
        EXPECT_EQ(memoLines(), qLines(m_site.expectedLog()));

        // A scan without failures: the report starts afresh and says so.
        scan(m_site.url("/c.htm"));
        EXPECT_EQ(shownLines, QStringList({ "Aucun fichier en erreur..." }));
        EXPECT_EQ(shownCount, "0");
        EXPECT_EQ(m_modals.answered, 2);
    }

    TEST_F(ScanTest, ErrorReportIsNotShownWhenTheBoxIsNotTicked)
    {
        startApp();
        scan(m_site.root());
        EXPECT_EQ(m_modals.answered, 0);
        EXPECT_TRUE(form().state().listeerreurs.empty());
    }

    TEST_F(ScanTest, NothingThatWouldDisturbTheScanCanStartWhileItRuns)
    {
        startApp();
        bool checked = false;
        // Runs when the scan lets the window handle its events. The scan button is then the stop
        // button (the stop has tests of its own); Enter in the address box does not stop the scan.
        QTimer::singleShot(0, [&] {
            TForm1& f = form();
            checked = true;
            EXPECT_TRUE(f.scanning());
            EXPECT_TRUE(f.ButtonScan1->isEnabled());
            EXPECT_EQ(f.ButtonScan1->text(), "Arrêter");
            EXPECT_FALSE(f.MenuItemLangage->isEnabled());
            EXPECT_FALSE(f.ButtonCreeSitemap->isEnabled());
            EXPECT_FALSE(f.ButtonCreeSitemapEvolue->isEnabled());
            Q_EMIT f.EditUrlScan->returnPressed();
            f.MenuItemLangage->trigger();
        });
        scan(m_site.root());

        ASSERT_TRUE(checked);
        EXPECT_EQ(m_modals.answered, 0);
        EXPECT_EQ(memoLines(), qLines(m_site.expectedLog()));
        UrlStore probe(settings::kStoreFile);
        EXPECT_EQ(probe.countAll(), 5);
        EXPECT_EQ(probe.countDone(), 5);
        EXPECT_TRUE(form().ButtonScan1->isEnabled());
        EXPECT_EQ(form().ButtonScan1->text(), "Scan");
        EXPECT_TRUE(form().MenuItemLangage->isEnabled());
        EXPECT_TRUE(form().ButtonCreeSitemap->isEnabled());
        EXPECT_TRUE(form().ButtonCreeSitemapEvolue->isEnabled());
    }

    // A site whose page never.html (or, when asked, its robots.txt) gets no answer until the site
    // goes away: / -> a.html, never.html, z.html. A held request is let go after a minute, so that a
    // window that no longer answers fails its test instead of hanging it.
    class UnansweringSite {
    public:
        explicit UnansweringSite(std::string held = "/never.html")
            : m_held(std::move(held))
        {
            m_server.server().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                if (req.path == m_held) {
                    std::unique_lock lock(m_mutex);
                    m_asked = true;
                    if (!m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_closing; }))
                        m_guardReleased = true;
                } else if (req.path == "/") {
                    res.set_content("<a href='a.html'></a><a href='never.html'></a><a href='z.html'></a>", "text/html");
                } else if (req.path == "/robots.txt") {
                    res.set_content("User-agent: *\nDisallow:\n", "text/plain");
                } else {
                    res.set_content("", "text/html");
                }
            });
            m_server.start();
        }
        ~UnansweringSite()
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
            m_changed.notify_all();
        }
        std::string url(const std::string& path = "") const { return m_server.url(path); }
        // Whether the held path has been asked for (and, as ever, not answered).
        bool asked()
        {
            const std::lock_guard lock(m_mutex);
            return m_asked;
        }
        // Whether the guard had to let the held request go: the scan waited on it with its window dead.
        bool guardReleased()
        {
            const std::lock_guard lock(m_mutex);
            return m_guardReleased;
        }

    private:
        std::string m_held;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_asked = false;
        bool m_closing = false;
        bool m_guardReleased = false;
        TestServer m_server;
    };

    // Runs `action` once the scan waits for never.html, from the window's waiting events.
    void onceUnanswered(UnansweringSite& site, TForm1& form, QTimer& poll, std::function<void()> action)
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&site, &form, &poll, action] {
            if (form.scanning() && form.LabelFichierencours->text().endsWith("/never.html") && site.asked()) {
                poll.stop();
                action();
            }
        });
        poll.start();
    }

    TEST_F(ScanTest, TheStopButtonEndsTheScanWhileAPageGetsNoAnswerAndKeepsWhatWasFound)
    {
        UnansweringSite site;
        startApp();
        form().CheckBoxMontreErreurs->setChecked(true);
        m_modals.setAnswer([&](QWidget* modal) {
            ASSERT_EQ(modal, app().FormErreurs);
            app().FormErreurs->Button1->click();
        });
        QTimer poll;
        bool clicked = false;
        onceUnanswered(site, form(), poll, [&] {
            clicked = true;
            mouseClick(form().ButtonScan1);
        });
        scan(site.url());

        ASSERT_TRUE(clicked);
        TForm1& f = form();
        EXPECT_FALSE(f.scanning());
        EXPECT_EQ(f.ButtonScan1->text(), "Scan");
        EXPECT_EQ(f.LabelFichierencours->text(),
            "Analyse arrêtée - Vous pouvez générer un fichier Sitemap des pages déjà traitées");
        EXPECT_TRUE(f.ButtonCreeSitemap->isVisible());
        EXPECT_TRUE(f.ButtonCreeSitemapEvolue->isVisible());
        EXPECT_TRUE(f.ButtonCreeSitemap->isEnabled());
        // The error report asked for opens as at the end of a scan, with no failure in it.
        EXPECT_EQ(m_modals.answered, 1);
        // The log lists the pages handled so far, as the sitemaps will; the page in hand and the next stay
        // pending in the store.
        EXPECT_EQ(memoLines(), qLines({ site.url(), site.url("/a.html") }));
        UrlStore probe(settings::kStoreFile);
        EXPECT_EQ(probe.countAll(), 3);
        EXPECT_EQ(probe.countDone(), 1);
        EXPECT_EQ(probe.firstPending(), site.url("/never.html"));

        // A new scan works as usual afterwards.
        f.CheckBoxMontreErreurs->setChecked(false);
        scan(m_site.root());
        EXPECT_EQ(memoLines(), qLines(m_site.expectedLog()));
        EXPECT_EQ(f.LabelFichierencours->text(), "Terminé - Vous pouvez maintenant générer un fichier Sitemap");
    }

    TEST_F(ScanTest, ClosingWhileAPageGetsNoAnswerEndsTheScanAndCloses)
    {
        UnansweringSite site;
        startApp();
        QTimer poll;
        bool closed = false;
        onceUnanswered(site, form(), poll, [&] {
            closed = true;
            form().close();
        });
        scan(site.url());
        ASSERT_TRUE(closed);
        EXPECT_FALSE(form().scanning());
        settle();
        EXPECT_FALSE(form().isVisible());
        EXPECT_TRUE(form().state().listeurls.empty());
        UrlStore probe(settings::kStoreFile);
        EXPECT_THROW(probe.countAll(), StoreError);
        EXPECT_TRUE(m_modals.messages.empty());
    }

    // While robots.txt gets no answer, the window keeps handling its events: Stop and Close end the
    // scan there, before any page, as they do while a page is awaited.
    TEST_F(ScanTest, StopAndCloseAnswerWhileRobotsTxtGetsNoAnswer)
    {
        struct Case {
            const char* name;
            bool close;
        };
        for (const Case c : { Case { "stop", false }, Case { "close", true } }) {
            SCOPED_TRACE(c.name);
            UnansweringSite site("/robots.txt");
            m_app.reset();
            startApp();
            TForm1& f = form();
            f.MenuItemRobots->setChecked(true);
            QTimer poll;
            bool acted = false;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (f.scanning() && site.asked()) {
                    poll.stop();
                    acted = true;
                    if (c.close)
                        f.close();
                    else
                        mouseClick(f.ButtonScan1);
                }
            });
            poll.start();
            scan(site.url());

            ASSERT_TRUE(acted);
            EXPECT_FALSE(site.guardReleased());
            EXPECT_FALSE(f.scanning());
            // No page was handled: a stopped scan ends with only the count of links robots.txt refused.
            EXPECT_EQ(f.Memo1->toPlainText().toStdString(), c.close ? "" : txtliensrefusesrobots + "0");
            EXPECT_TRUE(m_modals.messages.empty());
            settle();
            if (c.close) {
                EXPECT_FALSE(f.isVisible());
            } else {
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(f.ButtonScan1->text(), "Scan");
                EXPECT_EQ(f.LabelFichierencours->text(),
                    "Analyse arrêtée - Vous pouvez générer un fichier Sitemap des pages déjà traitées");
                UrlStore probe(settings::kStoreFile);
                EXPECT_EQ(probe.countAll(), 0);
            }
            f.MenuItemRobots->setChecked(false);
        }
    }

    TEST_F(ScanTest, AStoreErrorEndsTheScanWithAMessageAndGivesTheControlsBack)
    {
        startApp();
        // Another program drops the table while the scan lets events through (the program's own resets
        // cannot: the scan holds the store).
        QTimer::singleShot(0, [] {
            SQLite::Database other(settings::kStoreFile, SQLite::OPEN_READWRITE);
            other.exec("DROP TABLE Urls");
        });
        form().EditUrlScan->setText(QString::fromStdString(m_site.root()));
        mouseClick(form().ButtonScan1);
        settle();

        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_FALSE(m_modals.messages.front().isEmpty());
        EXPECT_FALSE(form().scanning());
        EXPECT_TRUE(form().ButtonScan1->isEnabled());
        EXPECT_TRUE(form().MenuItemLangage->isEnabled());
        EXPECT_TRUE(form().ButtonCreeSitemap->isHidden());
        EXPECT_TRUE(form().isVisible());
    }

    TEST_F(ScanTest, ClosingDuringAScanStopsItThenClosesAndDropsTheTable)
    {
        startApp();
        bool stillOpenAfterClose = false;
        QTimer::singleShot(0, [&] {
            form().close();
            stillOpenAfterClose = form().isVisible() && form().scanning();
        });
        scan(m_site.root());
        EXPECT_TRUE(stillOpenAfterClose);
        // The scan stopped after the root page: it did not reach its end.
        EXPECT_TRUE(form().ButtonCreeSitemap->isHidden());
        EXPECT_NE(form().LabelFichierencours->text(), "Terminé - Vous pouvez maintenant générer un fichier Sitemap");

        settle();
        EXPECT_FALSE(form().isVisible());
        EXPECT_TRUE(form().state().listeurls.empty());
        UrlStore probe(settings::kStoreFile);
        EXPECT_THROW(probe.countAll(), StoreError);
        EXPECT_TRUE(m_modals.messages.empty());
    }

} // namespace
} // namespace quillon::test
