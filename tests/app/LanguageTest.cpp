// The language: read at every activation of the main window, chosen in the language dialog,
// remembered in quillon.cfg, and applied to every caption of every window but the dialog.

#include "AppTestSupport.h"

#include "app/TFormApropos.h"
#include "app/TFormErreurs.h"
#include "app/TFormchoixlangage.h"
#include "base/Settings.h"
#include "editor/TFormChoixFrequence.h"
#include "editor/TFormChoixPriorite.h"
#include "editor/TFormSitemapEvolue.h"
#include "texts/Textes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <filesystem>

namespace quillon::test {
namespace {

    // One translated caption: a name for the trace, a reader that takes the live text from any app
    // instance, and the expected French and English. With prefixOnly set, the shown text only has
    // to start with the expected one.
    struct Caption {
        const char* control;
        std::function<QString(QuillonApp&)> read;
        QString french;
        QString english;
        bool prefixOnly = false; // the text ends with an example address of the texts' own choosing
    };

    // Reads the title of one horizontal header column from the advanced sitemap grid's model.
    QString columnTitle(QuillonApp& a, int column)
    {
        return a.FormSitemapEvolue->StringGrid1->model()->headerData(column, Qt::Horizontal).toString();
    }

    // Builds the table anew on each call. Because every reader takes the app as a parameter, the
    // same table serves an app that was restarted.
    std::vector<Caption> translatedCaptions()
    {
        using A = QuillonApp&;
        // The expected strings are compared exactly as written here, spelling included.
        std::vector<Caption> table = {
            { "MenuItemLangage", [](A a) { return a.Form1->MenuItemLangage->text(); }, "Langage", "Language" },
            { "MenuItemHttps", [](A a) { return a.Form1->MenuItemHttps->text(); }, "Accepter les sites https",
                "Accept https sites" },
            { "MenuItemRobots", [](A a) { return a.Form1->MenuItemRobots->text(); }, "Respecter robots.txt",
                "Obey robots.txt" },
            { "CheckGroupFichiersInclure_7", [](A a) { return a.Form1->CheckGroupItems[kNoExtensionType]->text(); },
                "sans extension (/dossier/)", "no extension (/folder/)" },
            { "MenuAide", [](A a) { return a.Form1->MenuAide->title(); }, "Aide", "Help" },
            { "MenuItemAide", [](A a) { return a.Form1->MenuItemAide->text(); }, "Aide de Quillon", "Quillon help" },
            { "MenuItemApropos", [](A a) { return a.Form1->MenuItemApropos->text(); }, "A propos de Quillon",
                "About Quillon" },
            { "LabelEntreeUrl", [](A a) { return a.Form1->LabelEntreeUrl->text(); },
                "Entrez ci-dessous l'adresse de votre site.\nPar exemple : http://",
                "Enter below the URL of your website. For exemple :\nhttp://", true },
            { "LabelUrl", [](A a) { return a.Form1->LabelUrl->text(); }, "Url racine", "Root's Url" },
            { "CheckGroupFichiersInclure", [](A a) { return a.Form1->CheckGroupFichiersInclure->title(); },
                "Types de fichiers à inclure dans le sitemap", "File types to include in the sitemap" },
            { "CheckBoxMontreErreurs", [](A a) { return a.Form1->CheckBoxMontreErreurs->text(); },
                "Montrer les fichiers en erreur à la fin de la procédure", "Show files in error at the end" },
            { "LabelSiteencours", [](A a) { return a.Form1->LabelSiteencours->text(); },
                "Site en cours :", "Current site :" },
            { "ButtonCreeSitemap", [](A a) { return a.Form1->ButtonCreeSitemap->text(); },
                "Générer un fichier SITEMAP simple", "Generate a simple SITEMAP" },
            { "ButtonCreeSitemapEvolue", [](A a) { return a.Form1->ButtonCreeSitemapEvolue->text(); },
                "Générer un fichier SITEMAP évolué", "Generate an advanced SITEMAP" },
            { "ButtonQuitter", [](A a) { return a.Form1->ButtonQuitter->text(); }, "Quitter", "Quit" },
            { "LabelFichierencoursdescan", [](A a) { return a.Form1->LabelFichierencoursdescan->text(); },
                "Fichier en cours de scan :", "File being scanned :" },
            { "LabelTotalfichierstraites", [](A a) { return a.Form1->LabelTotalfichierstraites->text(); },
                "Total des fichiers traités :", "Total files processed :" },
            { "FormErreurs.LabelTitre", [](A a) { return a.FormErreurs->LabelTitre->text(); },
                "Liste des fichiers du site qui n'ont pas pu être récupérés",
                "List of files on the website that could not be recovered" },
            { "FormErreurs.LabelSoustitre", [](A a) { return a.FormErreurs->LabelSoustitre->text(); },
                "Pensez à vérifier si ces liens sont valides. Il peut s'agir d'un trop long délai d'attente lors du "
                "transfert\nou d'un fichier inexistant. Si le même problème survient à chaque fois il vous faudra "
                "vérifier "
                "votre code.",
                "Remember to check if those links are valid. This may be a too long delay in the transfer or an "
                "invalid "
                "file.\nIf the same problem occurs every time you need to check your website code." },
            { "FormErreurs.LabelNbrefichiersenerreur",
                [](A a) { return a.FormErreurs->LabelNbrefichiersenerreur->text(); },
                "Nombre de fichiers en erreur : ", "Number of files failed : " },
            { "FormErreurs caption", [](A a) { return a.FormErreurs->windowTitle(); }, "Erreurs reçues", "Errors" },
            { "FormApropos caption", [](A a) { return a.FormApropos->windowTitle(); }, "A propos de Quillon",
                "About Quillon" },
            { "FormApropos.Labeltousdroitsreserves", [](A a) { return a.FormApropos->Labeltousdroitsreserves->text(); },
                "Tous droits reservés", "All Rights Reserved" },
            { "FormApropos.Labelgarantinospy", [](A a) { return a.FormApropos->Labelgarantinospy->text(); },
                "Ce logiciel est garanti sans code malveillant ni spyware.",
                "This software is guaranteed without spyware\nor malicious code." },
            { "FormSitemapEvolue caption", [](A a) { return a.FormSitemapEvolue->windowTitle(); },
                "Création d'un fichier sitemap évolué", "Creating an advanced sitemap file" },
            { "FormSitemapEvolue.LabelNbreFichiers", [](A a) { return a.FormSitemapEvolue->LabelNbreFichiers->text(); },
                "Nombre de fichiers :", "Number of files :" },
            { "FormSitemapEvolue.ButtonEnregistreSitemapEvolue",
                [](A a) { return a.FormSitemapEvolue->ButtonEnregistreSitemapEvolue->text(); },
                "Enregistrer le fichier Sitemap", "Save the sitemap file" },
            { "FormSitemapEvolue.ButtonAide", [](A a) { return a.FormSitemapEvolue->ButtonAide->text(); }, "Aide",
                "Help" },
            { "FormSitemapEvolue.ButtonQuitte", [](A a) { return a.FormSitemapEvolue->ButtonQuitte->text(); },
                "Quitter", "Quit" },
            { "StringGrid1 column 0", [](A a) { return columnTitle(a, 0); }, "Inclure", "Include" },
            { "StringGrid1 column 1", [](A a) { return columnTitle(a, 1); }, "Url", "Url" },
            { "StringGrid1 column 2", [](A a) { return columnTitle(a, 2); }, "Date Modif.", "Dat Modif." },
            { "StringGrid1 column 3", [](A a) { return columnTitle(a, 3); }, "Fréquence", "Frequency" },
            { "StringGrid1 column 4", [](A a) { return columnTitle(a, 4); }, "Priorité", "Priority" },
            { "aideevolue", [](A) { return QString::fromStdString(aideevolue).section(QLatin1Char('\r'), 0, 0); },
                "Pour demander à inclure ou non un fichier cochez ou décochez dans la colonne 'Inclure' (double-clic "
                "sur la case, ou Espace sur la ligne).",
                "To include or not a file, check or uncheck in the column 'Include' (double-click the box, or Space on "
                "the row)." },
            { "FormChoixFrequence caption", [](A a) { return a.FormChoixFrequence->windowTitle(); }, "Choix",
                "Choice" },
            { "FormChoixFrequence.LabelCliquez", [](A a) { return a.FormChoixFrequence->LabelCliquez->text(); },
                "Cliquez sur votre choix, ou Entrée ou Espace sur sa ligne",
                "Click on your choice, or Enter or Space on its line" },
            { "FormChoixFrequence.ButtonAnnule", [](A a) { return a.FormChoixFrequence->ButtonAnnule->text(); },
                "Annuler", "Cancel" },
            { "FormChoixPriorite caption", [](A a) { return a.FormChoixPriorite->windowTitle(); }, "Choix", "Choice" },
            { "FormChoixPriorite.LabelCliquez", [](A a) { return a.FormChoixPriorite->LabelCliquez->text(); },
                "Cliquez sur votre choix, ou Entrée ou Espace sur sa ligne",
                "Click on your choice, or Enter or Space on its line" },
            { "FormChoixPriorite.ButtonAnnule", [](A a) { return a.FormChoixPriorite->ButtonAnnule->text(); },
                "Annuler", "Cancel" },
            { "ListBoxPriorite item 11", [](A a) { return a.FormChoixPriorite->ListBoxPriorite->item(11)->text(); },
                "Ne pas préciser", "Do not specify" },
        };
        // The frequency list has 8 rows in this order. Its count is asserted in
        // expectFixedCaptions.
        const char* const frequenciesFr[] = { "Toujours", "Toutes les heures", "Tous les jours", "Toutes les semaines",
            "Tous les mois", "Tous les ans", "Jamais", "Ne pas préciser" };
        const char* const frequenciesEn[]
            = { "Always", "Hourly", "Daily", "Weekly", "Monthly", "Yearly", "Never", "Do not specify" };
        // i is captured by value, so each reader stays tied to its own row after the loop ends.
        for (int i = 0; i < 8; ++i)
            table.push_back(
                { "ListBoxFrequence item", [i](A a) { return a.FormChoixFrequence->ListBoxFrequence->item(i)->text(); },
                    QString::fromUtf8(frequenciesFr[i]), QString::fromUtf8(frequenciesEn[i]) });
        return table;
    }

    // The captions no language changes.
    void expectFixedCaptions(QuillonApp& a)
    {
        EXPECT_EQ(a.Form1->windowTitle(), "Quillon");
        EXPECT_EQ(a.Form1->MenuOptions->title(), "Options");
        EXPECT_EQ(a.Form1->ButtonScan1->text(), "Scan");
        EXPECT_EQ(a.Form1->CheckGroupItems[3]->text(), "asp/aspx");
        EXPECT_EQ(a.FormErreurs->Button1->text(), "OK");
        EXPECT_EQ(a.FormApropos->Button1->text(), "OK");
        EXPECT_EQ(a.Formchoixlangage->windowTitle(), "Langage");
        EXPECT_EQ(a.Formchoixlangage->ButtonFrancais->text(), "Français");
        EXPECT_EQ(a.Formchoixlangage->ButtonEnglish->text(), "English");
        ASSERT_EQ(a.FormChoixPriorite->ListBoxPriorite->count(), 12);
        // Priority rows 0 to 10 are numbers built from i/10 and i%10: i=7 gives "0.7" and i=10
        // gives "1.0". Row 11 is the translated "do not specify" entry in the table.
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(
                a.FormChoixPriorite->ListBoxPriorite->item(i)->text(), QString::asprintf("%d.%d", i / 10, i % 10));
        ASSERT_EQ(a.FormChoixFrequence->ListBoxFrequence->count(), 8);
    }

    // Checks every translated caption, the fixed ones, and the global langue word, which must be
    // "english" or "francais".
    void expectLanguage(QuillonApp& a, bool english)
    {
        for (const Caption& c : translatedCaptions()) {
            SCOPED_TRACE(c.control);
            const QString expected = english ? c.english : c.french;
            const QString shown = c.read(a);
            if (c.prefixOnly)
                EXPECT_TRUE(shown.startsWith(expected)) << shown.toStdString();
            else
                EXPECT_EQ(shown, expected);
        }
        expectFixedCaptions(a);
        EXPECT_EQ(langue, english ? "english" : "francais");
    }

    class LanguageTest : public AppTest {
    protected:
        // Answers the language dialog with `button` ("ButtonEnglish", "ButtonFrancais"), or its close control.
        void answerLanguageDialog(const char* button, std::function<void()> afterwards = {})
        {
            // Any modal other than the language dialog gets the fixture's usual answer. A null
            // button closes the dialog by its close control. afterwards runs once the dialog has
            // been answered, while its handler is still pending.
            m_modals.setAnswer([this, button, afterwards](QWidget* modal) {
                if (modal != app().Formchoixlangage) {
                    m_modals.answerMessage(modal);
                    return;
                }
                if (button)
                    modal->findChild<QPushButton*>(QLatin1String(button))->click();
                else
                    modal->close();
                if (afterwards)
                    afterwards();
            });
        }
        // Deactivating first makes the next activation a real change, so the main window reads the
        // config file again.
        void activateMainWindowAgain()
        {
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(app().Form1);
            settle();
        }
    };

    TEST_F(LanguageTest, DialogSwitchesEveryWindowAndTheFileBothWays)
    {
        startApp();
        expectLanguage(app(), false);
        // The starting file holds the French word with a CRLF line end.
        EXPECT_EQ(fileBytes(settings::kConfigFile), "francais\r\n");

        answerLanguageDialog("ButtonEnglish");
        form().MenuItemLangage->trigger();
        // Exactly one modal, the language dialog, was answered.
        EXPECT_EQ(m_modals.answered, 1);
        EXPECT_EQ(fileBytes(settings::kConfigFile), "english\r\n");
        expectLanguage(app(), true);
        // The next activation reads the file again and applies the same set: nothing moves.
        activateMainWindowAgain();
        expectLanguage(app(), true);

        answerLanguageDialog("ButtonFrancais");
        form().MenuItemLangage->trigger();
        EXPECT_EQ(fileBytes(settings::kConfigFile), "francais\r\n");
        expectLanguage(app(), false);
        EXPECT_TRUE(m_modals.messages.empty());
    }

    // Each pass gives focus to one button and presses Return on it. The second pass goes from
    // English back to French, so both directions are covered.
    TEST_F(LanguageTest, EnterChoosesTheFocusedButton)
    {
        startApp();
        for (const char* name : { "ButtonEnglish", "ButtonFrancais" }) {
            SCOPED_TRACE(name);
            // name is the loop variable captured by reference; the callback runs during this
            // pass's trigger, while it is still valid.
            m_modals.setAnswer([&](QWidget* modal) {
                ASSERT_EQ(modal, app().Formchoixlangage);
                auto* button = modal->findChild<QPushButton*>(QLatin1String(name));
                button->setFocus();
                QTest::keyClick(button, Qt::Key_Return);
            });
            form().MenuItemLangage->trigger();
            expectLanguage(app(), std::string(name) == "ButtonEnglish");
        }
        EXPECT_EQ(m_modals.answered, 2);
    }

    TEST_F(LanguageTest, QtsOwnTextsFollowTheLanguage)
    {
        // Without Qt's French catalogue, Qt's own texts cannot change, so the test is skipped.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fr.qm"))
            GTEST_SKIP() << "Qt's French translation is not installed";
        // A text that belongs to Qt's own catalogue rather than the program's, so it moves only if
        // Qt's translation is switched too.
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        startApp();
        EXPECT_EQ(cancel(), "Annuler");

        answerLanguageDialog("ButtonEnglish");
        form().MenuItemLangage->trigger();
        EXPECT_EQ(cancel(), "Cancel");

        answerLanguageDialog("ButtonFrancais");
        form().MenuItemLangage->trigger();
        EXPECT_EQ(cancel(), "Annuler");
    }

    // The main window is reactivated while the choice is being handled, so it reads the file
    // before the new word is in force. The choice must still be written and applied.
    TEST_F(LanguageTest, ChoiceSurvivesAnActivationBetweenTheDialogAndTheComparison)
    {
        startApp();
        // The dialog's closing gives the main window back its activation before the handler goes on.
        answerLanguageDialog("ButtonEnglish", [this] {
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(app().Form1);
        });
        form().MenuItemLangage->trigger();
        EXPECT_EQ(fileBytes(settings::kConfigFile), "english\r\n");
        expectLanguage(app(), true);
    }

    // The file has LF line ends and a second line. Choosing the language already in force, or
    // closing the dialog, must leave those bytes untouched.
    TEST_F(LanguageTest, SameLanguageOrClosedDialogWritesAndLoadsNothing)
    {
        writeFile(m_dir.file(settings::kConfigFile), "francais\nsecond line\n");
        startApp();
        expectLanguage(app(), false);

        const std::vector<const char*> answers = { "ButtonFrancais", nullptr };
        for (const char* button : answers) {
            SCOPED_TRACE(button ? button : "close control");
            answerLanguageDialog(button);
            form().MenuItemLangage->trigger();
            EXPECT_EQ(fileBytes(settings::kConfigFile), "francais\nsecond line\n");
            expectLanguage(app(), false);
        }
    }

    TEST_F(LanguageTest, StoredLanguageIsInForceFromTheFirstDisplay)
    {
        // Only the first line's word counts, with or without a line end: "english" followed by a
        // French line still gives English.
        const std::vector<std::tuple<std::string, bool>> files = {
            { "english\r\n", true },
            { "english", true },
            { "english\r\nfrancais\r\n", true },
            { "francais\r\n", false },
        };
        for (const auto& [bytes, english] : files) {
            SCOPED_TRACE(bytes);
            writeFile(m_dir.file(settings::kConfigFile), bytes);
            startApp();
            expectLanguage(app(), english);
            // Reading at start never rewrites the file.
            EXPECT_EQ(fileBytes(settings::kConfigFile), bytes);
            m_app.reset();
        }
    }

    TEST_F(LanguageTest, AnUnknownWordShowsFrenchAndLeavesTheFileAlone)
    {
        // The word must match exactly: a capital, an empty line or a trailing space gives French.
        for (const std::string bytes : { "English\r\n", "\r\n", "english \r\n" }) {
            SCOPED_TRACE(bytes);
            // English in force from an earlier file: the unknown word still gives French, not a leftover.
            writeFile(m_dir.file(settings::kConfigFile), "english\r\n");
            // Starting from English and then changing the file proves French comes from the
            // unknown word, not from the default at start.
            startApp();
            writeFile(m_dir.file(settings::kConfigFile), bytes);
            activateMainWindowAgain();
            expectLanguage(app(), false);
            EXPECT_EQ(fileBytes(settings::kConfigFile), bytes);
            m_app.reset();
        }
        EXPECT_TRUE(m_modals.messages.empty());
    }

    TEST_F(LanguageTest, AnUnreadableFileIsShownOnceAndTheProgramGoesOnInFrench)
    {
        // A first run: nothing loaded yet.
        langue.clear();
        txtselectionnez.clear();
        // A directory in place of the config file makes the read fail.
        std::filesystem::create_directory(settings::kConfigFile);
        startApp();
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_TRUE(m_modals.messages.front().contains(QLatin1String(settings::kConfigFile)));
        EXPECT_EQ(m_modals.icons.front(), QMessageBox::Warning);
        expectLanguage(app(), false);

        // Every activation fails the same way; the message is not shown again.
        for (int i = 0; i < 3; ++i)
            activateMainWindowAgain();
        EXPECT_EQ(m_modals.messages.size(), 1u);

        // The program still works, in French.
        for (QCheckBox* item : form().CheckGroupItems)
            item->setChecked(false);
        // With no file type checked, the scan's refusal must come in French, which proves the
        // French texts were loaded after the failed read.
        scan("http://site.test");
        ASSERT_EQ(m_modals.messages.size(), 2u);
        EXPECT_TRUE(m_modals.messages.back().startsWith("Selectionnez au moins un type de fichier"));

        // A read that succeeds applies the file; a later failure is shown again, once.
        std::filesystem::remove(settings::kConfigFile);
        writeFile(m_dir.file(settings::kConfigFile), "english\r\n");
        activateMainWindowAgain();
        expectLanguage(app(), true);
        EXPECT_EQ(m_modals.messages.size(), 2u);
        std::filesystem::remove(settings::kConfigFile);
        std::filesystem::create_directory(settings::kConfigFile);
        activateMainWindowAgain();
        activateMainWindowAgain();
        EXPECT_EQ(m_modals.messages.size(), 3u);
        expectLanguage(app(), true);
    }

    TEST_F(LanguageTest, AChoiceThatCannotBeWrittenIsShownAndKeepsTheLanguageInForce)
    {
        startApp();
        // The config file is made a directory after start, so writing the choice fails.
        std::filesystem::remove(settings::kConfigFile);
        std::filesystem::create_directory(settings::kConfigFile);
        answerLanguageDialog("ButtonEnglish");
        // The trigger is queued, so the dialog opens from the event loop during settle.
        QMetaObject::invokeMethod(form().MenuItemLangage, &QAction::trigger, Qt::QueuedConnection);
        settle();
        activateMainWindowAgain();

        ASSERT_FALSE(m_modals.messages.empty());
        EXPECT_TRUE(m_modals.messages.front().contains(QLatin1String(settings::kConfigFile)));
        // No error is shown twice in a row, whatever the activations.
        for (std::size_t i = 1; i < m_modals.messages.size(); ++i)
            EXPECT_NE(m_modals.messages[i], m_modals.messages[i - 1]);
        // The failed write leaves French, the language that was in force, applied.
        expectLanguage(app(), false);
    }

} // namespace
} // namespace quillon::test
