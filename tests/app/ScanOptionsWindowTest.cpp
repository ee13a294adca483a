// The scan options dialog: its fields kept between runs in step with the Options menu's items, Reset,
// the fields that will not do, the test of a URL, and the window's scans honouring the options.

#include "AppTestSupport.h"

#include "app/ScanOptionsDialog.h"
#include "app/ScanSettings.h"
#include "cli/CliOptions.h"
#include "texts/GentleTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace quillon::test {
namespace {

    // Fixture over AppTest that drives the Options dialog through the modal answerer and finds
    // menu actions and dialog check boxes by their object names.
    class ScanOptionsWindowTest : public AppTest {
    protected:
        // Opens the dialog from the Options menu and hands it to `use`, which closes it; the message
        // boxes that open meanwhile are written down and closed with OK.
        void withDialog(const std::function<void(TFormOptionsParcours&)>& use)
        {
            bool inUse = false;
            // Every modal window opened while the dialog is up goes through this answerer: the
            // dialog itself once, and message boxes, such as those raised by a refused field.
            m_modals.setAnswer([&](QWidget* modal) {
                auto* dialog = qobject_cast<TFormOptionsParcours*>(modal);
                // Anything that is not the options dialog gets the usual answer, so a message box
                // raised by OK is recorded and closed while the dialog waits.
                if (dialog == nullptr) {
                    m_modals.answerMessage(modal);
                    return;
                }
                // Only the first appearance of the dialog schedules `use`; a second call for the
                // same dialog would otherwise run the test body twice.
                if (inUse)
                    return;
                inUse = true;
                // From a timer of its own: a timer's event is not delivered again while it is handled,
                // and the message boxes the dialog opens are answered by the answerer's.
                QTimer::singleShot(0, dialog, [&, dialog] {
                    use(*dialog);
                    // `use` is expected to close the dialog with OK or Cancel; if it does not, the
                    // test fails and reject() closes the dialog so the menu's trigger can return
                    // instead of hanging.
                    if (dialog->isVisible()) {
                        ADD_FAILURE() << "the dialog was left open";
                        dialog->reject();
                    }
                });
            });
            // Opening the dialog from the menu is what hands it to the answerer above, so `use`
            // runs inside this call.
            form().MenuItemOptionsParcours->trigger();
            // Puts back the plain answer, so that no later modal reaches the lambda above, whose
            // references to inUse and use end with this call.
            m_modals.setAnswer([this](QWidget* modal) { m_modals.answerMessage(modal); });
        }

        // Used for actions such as MenuItemIndexable that are reached through findChild; findChild
        // gives null when no child has the name.
        QAction* item(const char* name) { return form().findChild<QAction*>(name); }
        static QCheckBox* box(TFormOptionsParcours& dialog, const char* name)
        {
            // EXPECT_NE records the missing name but does not end the test, and the null is still
            // returned to the caller.
            auto* found = dialog.findChild<QCheckBox*>(name);
            EXPECT_NE(found, nullptr) << name;
            return found;
        }
    };

    // What the command line makes of the same choices, compared field by field.
    void expectSameScan(const ScanSetup& window, const cli::CliOptions& cli)
    {
        // Compares the switches, the URL policy and the limits of both ScanOptions, then the
        // transfer settings kept beside them in each setup.
        const ScanOptions& a = window.scan;
        const ScanOptions& b = cli.scan;
        EXPECT_EQ(a.https, b.https);
        EXPECT_EQ(a.robots, b.robots);
        EXPECT_EQ(a.remember, b.remember);
        EXPECT_EQ(a.honestDates, b.honestDates);
        EXPECT_EQ(a.indexable, b.indexable);
        EXPECT_EQ(a.exclusions, b.exclusions);
        EXPECT_EQ(a.policy.stripParams, b.policy.stripParams);
        EXPECT_EQ(a.policy.stripTracking, b.policy.stripTracking);
        EXPECT_EQ(a.policy.stripSessions, b.policy.stripSessions);
        EXPECT_EQ(a.policy.sortParams, b.policy.sortParams);
        EXPECT_EQ(a.policy.noList, b.policy.noList);
        EXPECT_EQ(a.policy.maxRepeats, b.policy.maxRepeats);
        EXPECT_EQ(a.limits.maxPages, b.limits.maxPages);
        EXPECT_EQ(a.limits.maxDepth, b.limits.maxDepth);
        EXPECT_EQ(a.limits.maxTime, b.limits.maxTime);
        EXPECT_EQ(window.cacert, cli.cacert);
        EXPECT_EQ(window.connections, cli.connections);
        EXPECT_EQ(window.maxRate, cli.maxRate);
        EXPECT_EQ(window.retries, cli.retries);
        EXPECT_EQ(window.userAgent, cli.userAgent);
    }

    // Options typed in the dialog are saved, mirrored in the menu items, found by the next run and
    // equal to the command line's reading of the same flags; Defaults then OK clears them, and
    // Cancel keeps nothing.
    TEST_F(ScanOptionsWindowTest, KeptBetweenRunsInStepWithTheMenuItemsAndResetToTheDefaults)
    {
        startApp();
        // Robots is turned on from the menu before the dialog opens, so the dialog's first check
        // proves that the box reads the menu item.
        form().MenuItemRobots->trigger();
        const std::string cacert = m_dir.file("ca.pem");
        // The file only has to exist when OK is pressed: its content is not a certificate and is
        // not read before a scan.
        writeFile(cacert, "not checked before a scan");
        withDialog([&](TFormOptionsParcours& dialog) {
            // The menu's items are the dialog's switches.
            EXPECT_TRUE(box(dialog, "CheckBoxRobots")->isChecked());
            EXPECT_FALSE(box(dialog, "CheckBoxHttps")->isChecked());
            // Eight connections is the count the fields show before anything is saved.
            EXPECT_EQ(dialog.fields().connections, 8);
            box(dialog, "CheckBoxHttps")->setChecked(true);
            box(dialog, "CheckBoxRobots")->setChecked(false);
            box(dialog, "CheckBoxIndexable")->setChecked(true);
            dialog.EditCertificat->setText(QString::fromStdString(cacert));
            // The blank line and the spaces around *.pdf are dropped: the saved exclusions come
            // back as exactly two patterns.
            dialog.EditExclusions->setPlainText("/private/*\n\n  *.pdf ");
            dialog.SpinConnexions->setValue(2);
            dialog.EditAgent->setText("Testbot/1");
            // Rates take a dot; the refused cases show that "1,5" and "0" are not accepted.
            dialog.EditDebitMax->setText("0.5");
            dialog.SpinEssais->setValue(3);
            dialog.EditParametres->setText("ref,utm_*");
            dialog.CheckBoxSuivi->setChecked(true);
            dialog.CheckBoxSessions->setChecked(true);
            dialog.CheckBoxTriParametres->setChecked(true);
            dialog.EditNonListees->setPlainText("/tag/*");
            dialog.EditRepetitionsMax->setText("3");
            dialog.EditPagesMax->setText("100");
            // A depth of 0 passes, since depths start at 0, while the page limit starts at 1.
            dialog.EditProfondeurMax->setText("0");
            dialog.EditDureeMax->setText("30m");
            mouseClick(dialog.ButtonOK);
        });
        // No message box opened: every value typed above passed the checks.
        EXPECT_TRUE(m_modals.messages.empty());
        EXPECT_TRUE(form().MenuItemHttps->isChecked());
        EXPECT_FALSE(form().MenuItemRobots->isChecked());
        EXPECT_TRUE(item("MenuItemIndexable")->isChecked());

        // The next run finds them, and they make the scan the command line makes of the same options.
        m_app.reset();
        // A fresh application reads the saved fields, so the checks that follow see only what was
        // kept between runs.
        startApp();
        EXPECT_TRUE(form().MenuItemHttps->isChecked());
        EXPECT_TRUE(item("MenuItemIndexable")->isChecked());
        // scanSetupOf turns the saved fields into the setup a scan uses; the trailing URL is only
        // the start address the command line needs and takes no part in the comparison.
        expectSameScan(app::scanSetupOf(app::readScanFields()),
            cli::parseCliOptions({ "--https", "--indexable", "--cacert", cacert, "--exclude", "/private/*", "--exclude",
                "*.pdf", "--connections", "2", "--user-agent", "Testbot/1", "--max-rate", "0.5", "--retries", "3",
                "--strip-params", "ref,utm_*", "--strip-tracking", "--strip-sessions", "--sort-params", "--no-list",
                "/tag/*", "--max-repeats", "3", "--max-pages", "100", "--max-depth", "0", "--max-time", "30m",
                "http://site.test/" }));
        withDialog([&](TFormOptionsParcours& dialog) {
            const app::ScanFields shown = dialog.fields();
            EXPECT_EQ(shown.exclusions, (QStringList { "/private/*", "*.pdf" }));
            EXPECT_EQ(shown.connections, 2);
            EXPECT_EQ(shown.maxRate, "0.5");
            EXPECT_EQ(shown.maxTime, "30m");
            EXPECT_TRUE(box(dialog, "CheckBoxHttps")->isChecked());
            // Defaults puts every field back to a default-built ScanFields; OK then saves them.
            mouseClick(dialog.ButtonDefauts);
            EXPECT_EQ(dialog.fields(), app::ScanFields {});
            mouseClick(dialog.ButtonOK);
        });
        // Every menu item tied to one of the dialog's switches ends unchecked once the defaults
        // are saved.
        for (QAction* choice : form().MenuItemChoices)
            EXPECT_FALSE(choice->isChecked()) << choice->objectName().toStdString();
        EXPECT_EQ(app::readScanFields(), app::ScanFields {});
        // The defaults are the scan of old: the command line without options.
        expectSameScan(app::scanSetupOf(app::readScanFields()), cli::parseCliOptions({ "http://site.test/" }));

        // A shortcut toggled shows in the dialog; Cancel keeps nothing typed.
        form().MenuItemRobots->trigger();
        // Robots, toggled from the menu since the reset, shows in the dialog; Cancel throws away
        // both the page limit and the Https box.
        withDialog([&](TFormOptionsParcours& dialog) {
            EXPECT_TRUE(box(dialog, "CheckBoxRobots")->isChecked());
            dialog.EditPagesMax->setText("5");
            box(dialog, "CheckBoxHttps")->setChecked(true);
            mouseClick(dialog.ButtonAnnuler);
        });
        // An empty string is the unset page limit, the value saved by the defaults.
        EXPECT_EQ(app::readScanFields().maxPages, "");
        EXPECT_FALSE(form().MenuItemHttps->isChecked());
        EXPECT_TRUE(form().MenuItemRobots->isChecked());
    }

    // Each bad entry gives one message box that names the typed value; the dialog stays open on
    // the tab of the field, and nothing is saved.
    TEST_F(ScanOptionsWindowTest, AFieldThatWillNotDoIsSaidAndShownAndNothingIsKept)
    {
        startApp();
        struct Case {
            const char* field;
            const char* typed;
            const char* need; // the end of the message
        };
        // Each case gives a field's object name, the text typed and the end of the expected
        // message; pages accept 1 to 10^12, depth 0 to 10^6, repeats 1 to 10^6.
        const Case cases[] = {
            { "EditDebitMax", "vite", "comme 0.5 ou 2." },
            { "EditDebitMax", "0", "comme 0.5 ou 2." },
            { "EditDebitMax", "1,5", "comme 0.5 ou 2." },
            { "EditPagesMax", "0", "il faut un nombre entier de 1 à 1000000000000." },
            { "EditPagesMax", "dix", "il faut un nombre entier de 1 à 1000000000000." },
            { "EditProfondeurMax", "-1", "il faut un nombre entier de 0 à 1000000." },
            { "EditRepetitionsMax", "0", "il faut un nombre entier de 1 à 1000000." },
            { "EditDureeMax", "10 minutes", "il faut une durée comme 90s, 30m ou 2h." },
            { "EditParametres", "utm_*,,gclid", "séparés par des virgules." },
            { "EditExclusions", "private/*", "un motif commence par / ou *." },
            { "EditNonListees", "tag", "un motif commence par / ou *." },
            { "EditCertificat", "/no/such/ca.pem", "ce fichier n'existe pas." },
            { "EditAgent", "two\tparts", "il faut un texte d'une seule ligne." },
        };
        // One dialog per case; the messages are cleared first so the single message counted
        // belongs to this case.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.typed);
            m_modals.messages.clear();
            withDialog([&](TFormOptionsParcours& dialog) {
                QWidget* field = dialog.findChild<QWidget*>(c.field);
                ASSERT_NE(field, nullptr);
                // Any field that is not a QLineEdit is taken to be a QPlainTextEdit.
                if (auto* line = qobject_cast<QLineEdit*>(field))
                    line->setText(c.typed);
                else
                    qobject_cast<QPlainTextEdit*>(field)->setPlainText(c.typed);
                // Moves to the last tab first, so the check below shows that OK switched to the
                // tab holding the bad field.
                dialog.TabsOptions->setCurrentIndex(dialog.TabsOptions->count() - 1);
                mouseClick(dialog.ButtonOK);
                // Still open, on the tab of the field to mend.
                EXPECT_TRUE(dialog.isVisible());
                // The field's direct parent is taken to be the tab page, which holds for fields
                // placed straight on a tab.
                EXPECT_EQ(dialog.TabsOptions->currentWidget(), field->parentWidget());
                mouseClick(dialog.ButtonAnnuler);
            });
            ASSERT_EQ(m_modals.messages.size(), 1u);
            const QString message = m_modals.messages[0];
            // The message quotes the typed value between French guillemets, then says why after
            // "ne convient pas ; ".
            EXPECT_TRUE(message.contains(QStringLiteral("« ") + c.typed + QStringLiteral(" » ne convient pas ; ")))
                << message.toStdString();
            EXPECT_TRUE(message.endsWith(QString::fromUtf8(c.need))) << message.toStdString();
            // The refused OK saved nothing: the stored fields are still the defaults.
            EXPECT_EQ(app::readScanFields(), app::ScanFields {});
        }
        // After the loop, the first message is the last case's, checked whole: the field's label
        // comes first and the tab stays as typed.
        EXPECT_EQ(m_modals.messages[0],
            "Agent utilisateur : « two\tparts » ne convient pas ; il faut un texte d'une "
            "seule ligne.");
    }

    TEST_F(ScanOptionsWindowTest, TheTestOfAUrlSaysKeptRewrittenOrRefusedAndWhy)
    {
        startApp();
        form().EditUrlScan->setText("http://site.test/");
        struct Case {
            const char* typed;
            const char* shown;
        };
        // Traced: with tracking stripped and "ref" listed, "/a.html?utm_source=news&id=3&ref=x"
        // keeps only id=3; "b.html?z=1&a=2#top" loses its fragment and has its parameters sorted
        // to a=2&z=1; with at most 2 repeats, /a/b/ three times is refused.
        const Case cases[] = {
            { "http://site.test/a.html", "Conservée : http://site.test/a.html" },
            { "/a.html?utm_source=news&id=3&ref=x", "Réécrite en http://site.test/a.html?id=3" },
            { "b.html?z=1&a=2#top", "Réécrite en http://site.test/b.html?a=2&z=1" },
            { "/private/p.html",
                "Refusée, car elle correspond à un motif d'exclusion : http://site.test/private/p.html" },
            { "/private/p.html?utm_medium=x",
                "Refusée, car elle correspond à un motif d'exclusion : http://site.test/private/p.html" },
            { "/a/b/a/b/a/b/", "Refusée, car son chemin répète un segment (un piège) : http://site.test/a/b/a/b/a/b/" },
            { "mailto:me@site.test",
                "Refusée, car ce n'est pas une adresse http:// ou https:// : mailto:me@site.test" },
            { "/tag/x.html", "Conservée : http://site.test/tag/x.html ; visitée mais non listée (motif)" },
        };
        // The options are set without OK: the verdict follows the dialog's current fields, not the
        // saved ones.
        withDialog([&](TFormOptionsParcours& dialog) {
            dialog.EditParametres->setText("ref");
            dialog.CheckBoxSuivi->setChecked(true);
            dialog.CheckBoxTriParametres->setChecked(true);
            dialog.EditExclusions->setPlainText("/private/*");
            dialog.EditRepetitionsMax->setText("2");
            dialog.EditNonListees->setPlainText("/tag/*");
            for (const Case& c : cases) {
                dialog.EditTestUrl->setText(c.typed);
                EXPECT_EQ(dialog.LabelTestUrl->text(), QString::fromUtf8(c.shown)) << c.typed;
            }
            // The verdict follows the options as they change.
            dialog.EditTestUrl->setText("/a.html?utm_source=news");
            // Unticking tracking keeps utm_source at once: the label changes with the box, with no
            // new typing in the URL field.
            dialog.CheckBoxSuivi->setChecked(false);
            EXPECT_EQ(dialog.LabelTestUrl->text(), "Conservée : http://site.test/a.html?utm_source=news");
            mouseClick(dialog.ButtonAnnuler);
        });
    }

    TEST_F(ScanOptionsWindowTest, TheWindowsScanHonoursTheOptions)
    {
        // a.html and a.html?utm_source=news are both served, so the request log shows which one
        // the scan asked for; d.html is linked only from a.html.
        const FixtureSite site({
            { "/", { "<a href='a.html?utm_source=news'>a</a><a href='b.html'>b</a><a href='c.html'>c</a>" } },
            { "/a.html", { "<a href='d.html'>d</a>" } },
            { "/a.html?utm_source=news", { "<p>tracked</p>" } },
            { "/b.html", { "<p>b</p>" } },
            { "/c.html", { "<p>c</p>" } },
            { "/d.html", { "<p>d</p>" } },
        });
        const std::string h = site.url();
        startApp();
        withDialog([&](TFormOptionsParcours& dialog) {
            dialog.CheckBoxSuivi->setChecked(true);
            // A limit of two pages and a single connection, so the pages are fetched one at a
            // time.
            dialog.EditPagesMax->setText("2");
            dialog.SpinConnexions->setValue(1);
            mouseClick(dialog.ButtonOK);
        });
        scan(h + "/");
        // Two pages handled, the tracked link fetched and listed without its parameter.
        for (const std::string& request : site.requests())
            EXPECT_EQ(request.find("utm_source"), std::string::npos) << request;
        // Reaching the page limit opens exactly one message, built by the same text functions the
        // application uses.
        EXPECT_EQ(m_modals.messages,
            (std::vector<QString> { QString::fromStdString(messageLimiteAtteinte(limitePages(2))) }));
        const QStringList lines = memoLines();
        EXPECT_TRUE(lines.contains(QString::fromStdString(h + "/a.html"))) << lines.join('\n').toStdString();
        // d.html, linked only from a.html, lies past the two-page limit.
        EXPECT_FALSE(lines.contains(QString::fromStdString(h + "/d.html")));

        // Back to the defaults: the scan of old, every page and the tracked address as it is (a.html is
        // then no page's link).
        withDialog([&](TFormOptionsParcours& dialog) {
            // Defaults then OK turns off tracking removal and the page limit before the second
            // scan.
            mouseClick(dialog.ButtonDefauts);
            mouseClick(dialog.ButtonOK);
        });
        // Cleared so the check below sees only the second scan's messages.
        m_modals.messages.clear();
        scan(h + "/");
        EXPECT_TRUE(m_modals.messages.empty());
        // Without removal the tracked address is kept as written; bare a.html is then no page's
        // link, so its absence shows the rewrite is gone.
        EXPECT_TRUE(memoLines().contains(QString::fromStdString(h + "/a.html?utm_source=news")));
        EXPECT_TRUE(memoLines().contains(QString::fromStdString(h + "/c.html")));
        EXPECT_FALSE(memoLines().contains(QString::fromStdString(h + "/a.html")));
    }

    TEST_F(ScanOptionsWindowTest, WithRetriesAFailingSiteAsksToContinueAndStopEndsTheScan)
    {
        std::map<std::string, FixturePage> pages;
        std::string links;
        // Thirty pages that each fail, all linked from the root, so a scan that did not stop would
        // ask for every one of them.
        for (int i = 0; i < 30; ++i) {
            const std::string name = "p" + std::to_string(i) + ".html";
            links += "<a href='" + name + "'>" + name + "</a>";
            pages["/" + name] = FixturePage("busy", std::nullopt, 503, 503);
        }
        pages["/"] = FixturePage(links);
        const FixtureSite site(pages);
        startApp();
        // The refusals slow the site down to one request in 5 s: time 1000 times faster.
        form().fetcher().setClock(std::make_shared<FastPaceClock>(1000));
        withDialog([&](TFormOptionsParcours& dialog) {
            // One retry means each failing page is asked for twice, as counted below; one
            // connection keeps the requests in order.
            dialog.SpinEssais->setValue(1);
            dialog.SpinConnexions->setValue(1);
            mouseClick(dialog.ButtonOK);
        });
        QString asked;
        int questions = 0;
        // The site-failing question is answered with Stop and counted; every other modal gets the
        // usual answer.
        m_modals.setAnswer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box != nullptr && box->objectName() == "MessageSiteDefaillant") {
                ++questions;
                asked = box->text();
                // Stop ends the scan, so the question is expected once; a second asking would
                // raise the count above one.
                box->findChild<QAbstractButton*>("ButtonArreter")->click();
                return;
            }
            m_modals.answerMessage(modal);
        });
        scan(site.url("/"));
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(asked.startsWith("Le site répond mal (")) << asked.toStdString();
        // Each failing page was tried twice before the scan stopped short of the thirty.
        const std::vector<std::string> requests = site.requests();
        // The fixture site records request lines such as "GET /p0.html", so exact matches count
        // the tries.
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /p0.html"), 2);
        // The last page was never asked for: the scan stopped well before it.
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "GET /p29.html"), 0);
        // After Stop the window no longer counts itself as scanning.
        EXPECT_FALSE(form().scanning());
    }

} // namespace
} // namespace quillon::test
