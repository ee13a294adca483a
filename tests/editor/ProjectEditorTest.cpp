// The editor with a site's project: the root first, each row opening with the owner's choice or
// what the rules make of the defaults, every edit saved at once, the rules dialog, the rows the
// last scan changed, and the sitemap written as quillon-cli --advanced writes it with the project.

#include "EditorFixture.h"

#include "SchemaCheck.h"
#include "editor/GridTexts.h"
#include "editor/ProjectKeeper.h"
#include "editor/TFormRegles.h"
#include "sitemap/ProjectRows.h"
#include "texts/ProjectTexts.h"

#include <SQLiteCpp/Database.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace quillon::test {
namespace {

    using Column = std::vector<std::string>;
    using quillon::editor::ChoiceField;

    // The site root given to the keeper and the editor; the store filled in SetUp does not hold
    // it, yet the grid shows it first because the project's scans recorded it.
    const std::string kRoot = "http://site.test/";
    const std::string kGuide = "http://site.test/guide/c.html";
    const std::string kIndex = "http://site.test/index.html";
    const std::string kTutoA = "http://site.test/tutorial/a.html";
    const std::string kTutoB = "http://site.test/tutorial/b.html";

    // Builds an expected choice marked as set by the owner; comparing with stored() checks the
    // values and that flag together.
    UrlChoice owner(bool include, const char* frequency, const char* priority)
    {
        UrlChoice choice;
        choice.include = include;
        choice.frequency = frequency;
        choice.priority = priority;
        choice.ownerSet = true;
        return choice;
    }

    // What the rules make of a URL without an owner's choice.
    UrlChoice ruled(bool include, const char* frequency, const char* priority)
    {
        // Same values marked as not set by the owner. Stored frequencies are keywords such as
        // "monthly", while the grid shows the French texts.
        UrlChoice choice = owner(include, frequency, priority);
        choice.ownerSet = false;
        return choice;
    }

    class ProjectEditorTest : public EditorTest {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            // The store holds the four pages, with a date only for the guide.
            fillStore({ { kGuide, kIndex, kTutoA, kTutoB }, { { kGuide, "2024-02-02" } }, {} });
            {
                // Two scans: the first saw the root and three pages, the second the fourth page new
                // and the guide changed.
                Project project(projectFile);
                // Each page recorded in the scans carries this date, which shows in the root's
                // date cell.
                RememberedUrl page;
                page.date = "2024-01-01";
                // The first scan records the root and three pages as New.
                const std::int64_t first = project.startScan(kRoot, "");
                for (const std::string& url : { kRoot, kGuide, kIndex, kTutoA })
                    project.recordPage(first, url, page, PageChange::New, false);
                project.endScan(first, true);
                // The second scan marks the guide Changed and the second tutorial page New; these
                // two are the rows the changed-rows filter shows later.
                const std::int64_t second = project.startScan(kRoot, "");
                project.recordPage(second, kRoot, page, PageChange::Unchanged, false);
                project.recordPage(second, kGuide, page, PageChange::Changed, false);
                project.recordPage(second, kIndex, page, PageChange::Unchanged, false);
                project.recordPage(second, kTutoA, page, PageChange::Unchanged, false);
                project.recordPage(second, kTutoB, page, PageChange::New, false);
                project.endScan(second, true);
                // The rule gives both tutorial pages weekly and 0.8; the guide gets the owner's
                // choice: excluded, yearly, 0.3.
                project.setRules({ "/tutorial/*=weekly,0.8" });
                project.setChoice(kGuide, owner(false, "yearly", "0.3"));
            }
            // The braces have ended the Project's lifetime before the keeper opens the same file.
            keeper = std::make_unique<editor::ProjectKeeper>(projectFile, kRoot);
            editor.setProject(keeper.get());
            editor.setSiteRoot(kRoot);
            windows.open();
        }
        void TearDown() override
        {
            // The editor is detached from the project before the keeper it points to is destroyed,
            // since it holds only the raw pointer from keeper.get().
            editor.hide();
            editor.setProject(nullptr);
            keeper.reset();
            EditorTest::TearDown();
        }

        // What a fresh reading of the project gives each URL.
        UrlChoice stored(const std::string& url)
        {
            // A new Project on each call, so the answer is what was written to the file, not what
            // the editor holds in memory.
            Project project(projectFile);
            ProjectChoices choices(project);
            return choices.choicesFor({ url }).front();
        }
        void reopen()
        {
            // Closing with unsaved edits may ask a question; its discard button is clicked when
            // findChild finds it, then the windows open again on what was stored.
            onModal(
                &editor, [&] { editor.close(); },
                [](QWidget* modal) {
                    if (QPushButton* discard = modal->findChild<QPushButton*>("ButtonDiscard"))
                        discard->click();
                });
            windows.open();
        }
        std::string save(const std::string& name)
        {
            // The save dialog is answered with a file in the test directory, so clicking the
            // button writes there, and the file's text is returned.
            SaveDialog::setAnswerForTesting(
                [this, name](const SaveDialog&) -> std::optional<QString> { return dir.file(name).c_str(); });
            QTest::mouseClick(editor.ButtonEnregistreSitemapEvolue, Qt::LeftButton);
            return readFile(dir.file(name));
        }
        void selectRows(int first, int last)
        {
            QAbstractItemModel* grid = editor.StringGrid1->model();
            // Selects rows first to last across columns 0 to 4, replacing any selection;
            // setOnSelection then acts on those rows.
            editor.StringGrid1->selectionModel()->select(
                QItemSelection(grid->index(first, 0), grid->index(last, 4)), QItemSelectionModel::ClearAndSelect);
        }

        // The rules given through the editor's dialog.
        void setRules(const QString& lines)
        {
            onModal(
                &editor, [&] { QTest::mouseClick(editor.ButtonRegles, Qt::LeftButton); },
                [&](QWidget* modal) {
                    auto* rules = qobject_cast<TFormRegles*>(modal);
                    ASSERT_NE(rules, nullptr);
                    // The dialog's text is replaced whole before OK is clicked.
                    rules->MemoRegles->setPlainText(lines);
                    QTest::mouseClick(rules->ButtonOk, Qt::LeftButton);
                });
        }
        // The frequency and priority the grid shows on `row`.
        std::pair<std::string, std::string> shown(int row)
        {
            // Indexes are 0-based model rows, cast for the vector.
            return { windows.column(SitemapGridModel::ColFrequence)[static_cast<std::size_t>(row)],
                windows.column(SitemapGridModel::ColPriorite)[static_cast<std::size_t>(row)] };
        }

        // dir belongs to the base fixture, so it exists when this member is initialized.
        std::string projectFile = dir.file("site.quillon");
        std::unique_ptr<editor::ProjectKeeper> keeper;
    };

    TEST_F(ProjectEditorTest, RowsOpenWithTheRootFirstTheOwnersChoicesAndTheRules)
    {
        // The root comes first, then the store's order. Root and index take the defaults, monthly
        // and 0.5; the guide shows its owner's choice; the tutorial pages take the rule's weekly
        // and 0.8.
        EXPECT_EQ(windows.column(SitemapGridModel::ColUrl), (Column { kRoot, kGuide, kIndex, kTutoA, kTutoB }));
        EXPECT_EQ(windows.column(SitemapGridModel::ColInclure), (Column { kOui, kNon, kOui, kOui, kOui }));
        EXPECT_EQ(windows.column(SitemapGridModel::ColFrequence),
            (Column {
                "Tous les mois", "Tous les ans", "Tous les mois", "Toutes les semaines", "Toutes les semaines" }));
        EXPECT_EQ(windows.column(SitemapGridModel::ColPriorite), (Column { "0.5", "0.3", "0.5", "0.8", "0.8" }));
        EXPECT_EQ(windows.column(SitemapGridModel::ColDate)[0], "2024-01-01");
        EXPECT_TRUE(editor.ButtonRegles->isVisibleTo(&editor));
    }

    TEST_F(ProjectEditorTest, EveryEditBulkEditUndoAndRedoIsStoredAtOnceAndOpensAgain)
    {
        editor.StringGrid1->setCurrentIndex(editor.StringGrid1->model()->index(2, 1));
        QTest::keyClick(editor.StringGrid1, Qt::Key_Space);
        // Space on the index row stores an owner's choice that keeps the frequency and priority
        // the row showed.
        EXPECT_EQ(stored(kIndex), owner(false, "monthly", "0.5"));

        selectRows(0, 4);
        // Priority row 9 is "0.9" and frequency row 6 is "never", following the pickers' list
        // order.
        editor.setOnSelection(ChoiceField::Priority, 9);
        for (const std::string& url : { kRoot, kGuide, kIndex, kTutoA, kTutoB })
            EXPECT_EQ(stored(url).priority, "0.9") << url;
        editor.setOnSelection(ChoiceField::Frequency, 6);
        EXPECT_EQ(stored(kTutoB), owner(true, "never", "0.9"));
        // With a project the undone state is what is stored.
        editor.undoStack().undo();
        EXPECT_EQ(stored(kTutoB), owner(true, "weekly", "0.9"));
        editor.undoStack().undo();
        EXPECT_EQ(stored(kTutoB), ruled(true, "weekly", "0.8"));
        EXPECT_EQ(stored(kGuide), owner(false, "yearly", "0.3"));
        editor.undoStack().redo();
        EXPECT_EQ(stored(kRoot), owner(true, "monthly", "0.9"));

        // After reopening, the index is still excluded from the Space and every row shows the
        // redone 0.9.
        reopen();
        EXPECT_EQ(windows.column(SitemapGridModel::ColInclure), (Column { kOui, kNon, kNon, kOui, kOui }));
        EXPECT_EQ(windows.column(SitemapGridModel::ColPriorite), (Column { "0.9", "0.9", "0.9", "0.9", "0.9" }));
    }

    TEST_F(ProjectEditorTest, UndoGivesARowWithoutAnOwnersChoiceBackToTheRules)
    {
        // The first tutorial page has no owner's choice: the rules give it weekly and 0.8.
        selectRows(3, 3);
        // Priority row 3 is "0.3"; the owner's choice takes the rule's weekly for the other field.
        editor.setOnSelection(ChoiceField::Priority, 3);
        EXPECT_EQ(stored(kTutoA), owner(true, "weekly", "0.3"));
        editor.undoStack().undo();
        EXPECT_EQ(stored(kTutoA), ruled(true, "weekly", "0.8"));
        EXPECT_EQ(shown(3), std::make_pair(std::string("Toutes les semaines"), std::string("0.8")));

        // With no owner's choice after the undo, tutorial A follows the new rule at once: daily,
        // 0.6.
        setRules("/tutorial/*=daily,0.6");
        EXPECT_EQ(stored(kTutoA), ruled(true, "daily", "0.6"));
        EXPECT_EQ(shown(3), std::make_pair(std::string("Tous les jours"), std::string("0.6")));
        // Redone, the owner's choice is back as it was made, and later rules leave it alone.
        editor.undoStack().redo();
        EXPECT_EQ(stored(kTutoA), owner(true, "weekly", "0.3"));
        setRules("/tutorial/*=yearly,0.1");
        EXPECT_EQ(shown(3), std::make_pair(std::string("Toutes les semaines"), std::string("0.3")));
        // Undone after the rules changed: the row takes what the rules make of it now.
        editor.undoStack().undo();
        // The undo brings back no owner's choice, so the row shows the current rule, yearly and
        // 0.1, not the earlier 0.8.
        EXPECT_EQ(stored(kTutoA), ruled(true, "yearly", "0.1"));
        EXPECT_EQ(shown(3), std::make_pair(std::string("Tous les ans"), std::string("0.1")));
        // The guide's own choice, undone, is the owner's choice it was before.
        selectRows(1, 1);
        editor.setOnSelection(ChoiceField::Include, 1);
        editor.undoStack().undo();
        EXPECT_EQ(stored(kGuide), owner(false, "yearly", "0.3"));

        // Every edit undone: the editor closes without a question and opens with what was kept.
        editor.close();
        windows.open();
        // Row 3 follows the last rule and row 1 keeps the guide's owner choice, as read from the
        // file.
        EXPECT_EQ(shown(3), std::make_pair(std::string("Tous les ans"), std::string("0.1")));
        EXPECT_EQ(shown(1), std::make_pair(std::string("Tous les ans"), std::string("0.3")));
    }

    TEST_F(ProjectEditorTest, ARowTheProjectDidNotHoldIsSavedByItsUrlThenByTheRowItGot)
    {
        // The project file is edited directly with the editor hidden, then reopened so the index
        // row comes from the store with no record in the project.
        editor.hide();
        {
            SQLite::Database database(projectFile, SQLite::OPEN_READWRITE);
            database.exec("DELETE FROM urls WHERE url='" + kIndex + "'");
        }
        windows.open();
        selectRows(2, 2);
        // The first edit must create the project's record for this URL and the second must change
        // that same record; two undos leave it ruled at the defaults, monthly and 0.5.
        editor.setOnSelection(ChoiceField::Priority, 2);
        EXPECT_EQ(stored(kIndex), owner(true, "monthly", "0.2"));
        editor.setOnSelection(ChoiceField::Priority, 4);
        EXPECT_EQ(stored(kIndex), owner(true, "monthly", "0.4"));
        editor.undoStack().undo();
        editor.undoStack().undo();
        EXPECT_EQ(stored(kIndex), ruled(true, "monthly", "0.5"));
        // No other row was touched on the way.
        EXPECT_EQ(stored(kGuide), owner(false, "yearly", "0.3"));
        for (const std::string& url : { kRoot, kTutoA, kTutoB })
            EXPECT_FALSE(stored(url).ownerSet) << url;
    }

    TEST_F(ProjectEditorTest, APriorityBetweenThePickersStepsIsShownAsTheSitemapWritesIt)
    {
        // Rules can give priorities that are not picker steps and no frequency; the grid shows
        // "0.75" and "1" as written, and the tutorial rows stay monthly.
        setRules("/tutorial/a*=0.75\n/tutorial/b*=1");
        EXPECT_EQ(windows.column(SitemapGridModel::ColPriorite), (Column { "0.5", "0.3", "0.5", "0.75", "1" }));
        const std::string written = save("plan.xml");
        EXPECT_EQ(schemaErrors(written, sitemapSchema()), "");
        EXPECT_NE(written.find("<priority>0.75</priority>"), std::string::npos);
        EXPECT_NE(written.find("<priority>1</priority>"), std::string::npos);
        // Ascending by priority puts the guide (0.3) first; sorting by URL afterwards gives back
        // the first order, since the root sorts before the pages.
        editor.sortByColumn(SitemapGridModel::ColPriorite, Qt::AscendingOrder);
        EXPECT_EQ(windows.column(SitemapGridModel::ColUrl), (Column { kGuide, kRoot, kIndex, kTutoA, kTutoB }));
        editor.sortByColumn(SitemapGridModel::ColUrl, Qt::AscendingOrder);

        // The picker opens on the value as it stands, at its place among the steps.
        onModal(
            &editor, [&] { windows.doubleClickCell(SitemapGridModel::ColPriorite, 4); },
            [&](QWidget*) {
                QListWidget* list = windows.priorite.ListBoxPriorite;
                // The picker shows the 12 steps plus "0.75", put at row 8 between "0.7" and "0.8";
                // once it closes the extra item is gone and the list holds 12 again.
                ASSERT_EQ(list->count(), 13);
                EXPECT_EQ(list->currentRow(), 8);
                EXPECT_EQ(list->currentItem()->text(), "0.75");
                clickItem(list, 3);
            });
        EXPECT_EQ(windows.priorite.ListBoxPriorite->count(), 12);
        EXPECT_EQ(windows.column(SitemapGridModel::ColPriorite)[3], "0.3");
        editor.undoStack().undo();
        EXPECT_EQ(windows.column(SitemapGridModel::ColPriorite)[3], "0.75");
        // The undo gives tutorial A back to the rules, which still give 0.75.
        EXPECT_EQ(stored(kTutoA), ruled(true, "monthly", "0.75"));
        // Another field chosen: the owner's choice keeps the priority as it stood.
        selectRows(3, 3);
        editor.setOnSelection(ChoiceField::Include, 0);
        // Include field value 0 stores an excluded row whose priority stays 0.75, though no picker
        // step holds it.
        EXPECT_EQ(stored(kTutoA), owner(false, "monthly", "0.75"));
    }

    TEST_F(ProjectEditorTest, TheSitemapWrittenIsTheOneTheCommandLineWritesWithTheProject)
    {
        selectRows(3, 4);
        // Both tutorial rows are excluded, so no tutorial URL may appear in the written sitemap.
        editor.setOnSelection(ChoiceField::Include, 0);
        const std::string written = save("plan.xml");
        EXPECT_EQ(schemaErrors(written, sitemapSchema()), "");
        EXPECT_NE(written.find("<loc>" + kRoot + "</loc>"), std::string::npos);
        EXPECT_EQ(written.find("tutorial"), std::string::npos);

        // As quillon-cli --advanced reads the rows with the same project and store.
        Project project(projectFile);
        ProjectChoices choices(project);
        UrlStore store(settings::kStoreFile);
        const std::set<std::string> none;
        ProjectRowSource rows(store, choices, kRoot, none);
        writeSitemapEvolue(dir.file("cli.xml"), rows, kRoot);
        EXPECT_EQ(written, readFile(dir.file("cli.xml")));
    }

    TEST_F(ProjectEditorTest, TheRulesDialogNamesABadLineSavesNothingThenAppliesGoodRulesAtOnce)
    {
        editor.StringGrid1->setCurrentIndex(editor.StringGrid1->model()->index(2, 1));
        // Space gives the index row an owner's choice before the rules change.
        QTest::keyClick(editor.StringGrid1, Qt::Key_Space);
        onModal(
            &editor, [&] { QTest::mouseClick(editor.ButtonRegles, Qt::LeftButton); },
            [&](QWidget* modal) {
                auto* rules = qobject_cast<TFormRegles*>(modal);
                ASSERT_NE(rules, nullptr);
                EXPECT_EQ(rules->MemoRegles->toPlainText(), "/tutorial/*=weekly,0.8");
                EXPECT_FALSE(rules->MemoRegles->accessibleName().isEmpty());
                // The second line is named in the error label, the dialog stays open, and the
                // stored rules are left as they were.
                rules->MemoRegles->setPlainText("/*=daily\n/tutorial/*=sometimes\n");
                QTest::mouseClick(rules->ButtonOk, Qt::LeftButton);
                EXPECT_TRUE(rules->isVisible());
                EXPECT_EQ(rules->LabelErreur->text().toStdString(), txtregleinvalide + "/tutorial/*=sometimes");
                EXPECT_EQ(keeper->choices().rules(), (std::vector<std::string> { "/tutorial/*=weekly,0.8" }));
                // Blank lines and surrounding spaces are dropped, so two rules are stored.
                rules->MemoRegles->setPlainText("/*=daily\n\n  /tutorial/*=exclude,0.2  \n");
                QTest::mouseClick(rules->ButtonOk, Qt::LeftButton);
            });
        EXPECT_EQ(Project(projectFile).rules(), (std::vector<std::string> { "/*=daily", "/tutorial/*=exclude,0.2" }));
        // The rows without an owner's choice follow at once; the guide and the index keep the owner's.
        EXPECT_EQ(windows.column(SitemapGridModel::ColInclure), (Column { kOui, kNon, kNon, kNon, kNon }));
        EXPECT_EQ(windows.column(SitemapGridModel::ColFrequence),
            (Column { "Tous les jours", "Tous les ans", "Tous les mois", "Tous les jours", "Tous les jours" }));
        EXPECT_EQ(windows.column(SitemapGridModel::ColPriorite), (Column { "0.5", "0.3", "0.5", "0.2", "0.2" }));
        // The stored choice equals what chosenFor makes of the parsed rules with no owner's
        // choice.
        EXPECT_EQ(
            stored(kTutoA), chosenFor(kTutoA, std::nullopt, parseRules({ "/*=daily", "/tutorial/*=exclude,0.2" })));
    }

    TEST_F(ProjectEditorTest, TheChangedRowsAreAChoiceOnlyWithAProject)
    {
        // With a project the row filter holds four entries, the fourth being the changed rows: the
        // guide (Changed) and the second tutorial page (New) from the last scan.
        ASSERT_EQ(editor.ComboBoxLignes->count(), 4);
        EXPECT_EQ(editor.ComboBoxLignes->itemText(3).toStdString(), editor::gridTexts().changedRows);
        editor.ComboBoxLignes->setCurrentIndex(3);
        EXPECT_EQ(windows.column(SitemapGridModel::ColUrl), (Column { kGuide, kTutoB }));
        // The filter goes back to its first entry before the project is detached.
        editor.ComboBoxLignes->setCurrentIndex(0);

        editor.hide();
        editor.setProject(nullptr);
        windows.open();
        // Without a project the filter has three entries, the rules button is hidden, the root row
        // is gone and every priority is the default 0.5, with no rule applied.
        EXPECT_EQ(editor.ComboBoxLignes->count(), 3);
        EXPECT_FALSE(editor.ButtonRegles->isVisibleTo(&editor));
        EXPECT_EQ(windows.column(SitemapGridModel::ColUrl), (Column { kGuide, kIndex, kTutoA, kTutoB }));
        EXPECT_EQ(windows.column(SitemapGridModel::ColPriorite), (Column { "0.5", "0.5", "0.5", "0.5" }));
    }

    TEST_F(ProjectEditorTest, AGoneRootIsNotShown)
    {
        {
            Project project(projectFile);
            // A third scan records the guide alone, so the latest scan no longer holds the root.
            const std::int64_t scan = project.startScan(kRoot, "");
            project.recordPage(scan, kGuide, RememberedUrl(), PageChange::Unchanged, false);
            project.endScan(scan, true);
        }
        editor.hide();
        // A new keeper is made so the editor reads the project as the third scan left it.
        keeper = std::make_unique<editor::ProjectKeeper>(projectFile, kRoot);
        editor.setProject(keeper.get());
        windows.open();
        EXPECT_EQ(windows.column(SitemapGridModel::ColUrl), (Column { kGuide, kIndex, kTutoA, kTutoB }));
    }

    // Uses the base fixture, without a project. The date cell's tooltip names each URL's date
    // source, and a URL given none reads "aucune".
    TEST_F(EditorTest, TheDateCellSaysWhereAnHonestDateCameFrom)
    {
        fillStore({ { kGuide, kIndex, kTutoA, kTutoB }, {}, {} });
        editor.setHonestDates(std::map<std::string, HonestDate> { { kGuide, { "2020-05-05", DateSource::Page } },
            { kIndex, { "2021-01-01", DateSource::Server } },
            { kTutoA, { "2022-01-01", DateSource::ContentChange } } });
        windows.open();
        // Reads the tooltip role of the date cell on a 0-based row.
        const auto tip = [&](int row) {
            return editor.StringGrid1->model()
                ->index(row, SitemapGridModel::ColDate)
                .data(Qt::ToolTipRole)
                .toString()
                .toStdString();
        };
        EXPECT_EQ(tip(0), "Source de la date : la page elle-même");
        EXPECT_EQ(tip(1), "Source de la date : le serveur (Last-Modified)");
        EXPECT_EQ(tip(2), "Source de la date : un changement du contenu");
        EXPECT_EQ(tip(3), "Source de la date : aucune");
        // The switch changes the tooltip text; French is set back for the rest of the test.
        windows.useLanguage(Language::English);
        EXPECT_EQ(tip(0), "Date source: the page itself");
        windows.useLanguage(Language::French);
        editor.hide();
        // With no honest dates given, the date cell has no tooltip at all: an invalid value, not
        // an empty text.
        editor.setHonestDates(std::nullopt);
        windows.open();
        EXPECT_FALSE(editor.StringGrid1->model()->index(0, SitemapGridModel::ColDate).data(Qt::ToolTipRole).isValid());
    }

} // namespace
} // namespace quillon::test
