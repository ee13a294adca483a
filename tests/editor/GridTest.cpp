// The grid's sort, filter, status line, selection edits, undo and redo, driven by real clicks and
// keys, and the sitemap written after them.

#include "EditorFixture.h"

#include "SchemaCheck.h"
#include "editor/GridTexts.h"
#include "editor/UrlFilter.h"
#include "sitemap/FileWriter.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>

#include <filesystem>
#include <functional>
#include <map>

namespace quillon::test {
namespace {

    using Column = std::vector<std::string>;
    using quillon::editor::ChoiceField;

    // Ids follow the byte order of the texts: "T" < "g" < "i" < "t".
    const std::string kPdf = "http://site.test/Tutorial/d.PDF";
    const std::string kGuide = "http://site.test/guide/c.html";
    const std::string kIndex = "http://site.test/index.html";
    const std::string kTutoA = "http://site.test/tutorial/a.html";
    const std::string kTutoB = "http://site.test/tutorial/b.html";
    const std::string kTutoSub = "http://site.test/tutorial/sub/e.html";
    // Store order is byte order. An ascending sort on URL and the written sitemap both give this
    // order.
    const Column kStoreOrder { kPdf, kGuide, kIndex, kTutoA, kTutoB, kTutoSub };

    // Each test starts with these six links, four of them dated and none done. The editor is open
    // and active and the grid has focus, so key clicks reach the grid and the window's shortcuts
    // fire.
    class GridTest : public EditorTest {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            // kGuide and kTutoSub get no date. kTutoB and kIndex share 2023-01-01, which gives a
            // tie for the date sort.
            fillStore({ kStoreOrder,
                { { kTutoA, "2024-03-01" }, { kTutoB, "2023-01-01" }, { kPdf, "2025-06-30" },
                    { kIndex, "2023-01-01" } },
                {} });
            windows.open();
            editor.activateWindow();
            grid()->setFocus();
        }

        QTableView* grid() { return editor.StringGrid1; }
        SitemapGridModel& model() { return *editor.gridModel(); }
        Column urls() { return windows.column(SitemapGridModel::ColUrl); }

        // Clicks the middle of a header section. The point is computed from the section's current
        // position and width, so it hits the title whatever the column widths are.
        void clickTitle(int column)
        {
            QHeaderView* header = grid()->horizontalHeader();
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        }
        // A title's click sorts once the double-click time has passed.
        void clickTitleAndWait(int column, Qt::SortOrder expected)
        {
            clickTitle(column);
            // Polls for up to 2 seconds (200 steps of 10 ms) and leaves early once the model
            // reports the expected column and order. The ASSERTs then end the test if the sort
            // never came.
            for (int i = 0; i < 200 && !(model().sortColumn() == column && model().sortOrder() == expected); ++i)
                QTest::qWait(10);
            ASSERT_EQ(model().sortColumn(), column);
            ASSERT_EQ(model().sortOrder(), expected);
        }

        QRect cellRect(int column, int row)
        {
            // Rows count from 1 as in the fixture, so the model row is row - 1. Scrolling first
            // keeps the rect inside the viewport.
            const QModelIndex index = grid()->model()->index(row - 1, column);
            grid()->scrollTo(index);
            return grid()->visualRect(index);
        }
        void clickCell(int column, int row, Qt::KeyboardModifiers modifiers = {})
        {
            QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cellRect(column, row).center());
        }
        // Moves the current cell without a mouse event. The undo test shows this also narrows the
        // selection to that row, which is why tests press Ctrl+A after it when they want every
        // row.
        void goTo(int column, int row) { grid()->setCurrentIndex(grid()->model()->index(row - 1, column)); }

        void filter(const QString& text, int shown = 0)
        {
            // The shown-rows choice is set before the text: 0 is all, 1 included, 2 left out.
            // Return applies the filter at once, without waiting for the typing pause.
            editor.ComboBoxLignes->setCurrentIndex(shown);
            editor.EditRecherche->setText(text);
            QTest::keyClick(editor.EditRecherche, Qt::Key_Return);
        }

        // Presses `key` in the grid and picks item `item` in the picker it opens.
        void keyToPicker(Qt::Key key, QListWidget* list, int item)
        {
            // The key is pressed inside onModal, so the picker's modal loop is already running
            // when the item is clicked.
            onModal(
                &editor, [&] { QTest::keyClick(grid(), key); }, [&](QWidget*) { clickItem(list, item); });
        }

        // Opens the grid's context menu at row `row` and chooses its item `item`; `then` runs on the
        // picker the item opens.
        void menuItem(int row, int item, const std::function<void(QWidget*)>& then = nullptr)
        {
            bool shown = false;
            // The popup's exec blocks inside sendEvent below, so the menu is driven from a zero
            // timer that runs inside its loop.
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                shown = true;
                // Chooses the action by index; Return then triggers it.
                menu->setActiveAction(menu->actions()[item]);
                if (then) {
                    // Queued before Return, so this timer fires inside the modal loop of the
                    // picker that the action opens.
                    QTimer::singleShot(0, [&] {
                        QWidget* modal = QApplication::activeModalWidget();
                        if (!modal || modal == &editor) {
                            ADD_FAILURE() << "no picker opened";
                            return;
                        }
                        then(modal);
                    });
                }
                QTest::keyClick(menu, Qt::Key_Return);
            });
            // A context-menu event is sent straight to the viewport, at the URL cell of the row,
            // in both viewport and global coordinates, in place of a right click.
            const QPoint at = cellRect(1, row).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid()->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid()->viewport(), &event);
            // If no popup was active, the timer returned without acting, and this records the
            // failure.
            EXPECT_TRUE(shown) << "no menu opened";
        }

        std::string status() { return editor.LabelEtat->text().toStdString(); }

        // Saves the grid under `name` and answers the file's bytes.
        std::string save(const std::string& name)
        {
            // The save dialog's answer becomes a path in the test folder; TearDown clears it
            // again. The fixture's ReplaceAnswerer accepts any later save over the same name.
            SaveDialog::setAnswerForTesting(
                [this, name](const SaveDialog&) -> std::optional<QString> { return dir.file(name).c_str(); });
            QTest::mouseClick(editor.ButtonEnregistreSitemapEvolue, Qt::LeftButton);
            return readFile(dir.file(name));
        }
    };

    TEST_F(GridTest, ATitleClickSortsItsColumnAndASecondOneReversesIt)
    {
        // Leave out kGuide and kTutoB; give kIndex "Jamais" and kPdf 1.0.
        goTo(1, 2);
        // Space on URL rows 2 and 5 leaves out kGuide and kTutoB. Item 6 of the frequency picker
        // ("Jamais") goes to kIndex, and item 10 of the priority picker (1.0) goes to kPdf.
        QTest::keyClick(grid(), Qt::Key_Space);
        goTo(1, 5);
        QTest::keyClick(grid(), Qt::Key_Space);
        goTo(3, 3);
        keyToPicker(Qt::Key_Return, windows.frequence.ListBoxFrequence, 6);
        goTo(4, 1);
        keyToPicker(Qt::Key_Return, windows.priorite.ListBoxPriorite, 10);

        // Date ascending, traced: the undated kGuide and kTutoSub come first in store order, then
        // the 2023-01-01 tie with kIndex before kTutoB, then kTutoA (2024), then kPdf (2025).
        // Include ascending puts the two left-out rows first.
        struct Case {
            int column;
            Qt::SortOrder order;
            Column expected;
        };
        // Ties keep the store's order (reversed with the order); an empty date comes first.
        const Case cases[] = {
            { SitemapGridModel::ColUrl, Qt::AscendingOrder, kStoreOrder },
            { SitemapGridModel::ColUrl, Qt::DescendingOrder, { kTutoSub, kTutoB, kTutoA, kIndex, kGuide, kPdf } },
            { SitemapGridModel::ColDate, Qt::AscendingOrder, { kGuide, kTutoSub, kIndex, kTutoB, kTutoA, kPdf } },
            { SitemapGridModel::ColInclure, Qt::AscendingOrder, { kGuide, kTutoB, kPdf, kIndex, kTutoA, kTutoSub } },
            { SitemapGridModel::ColInclure, Qt::DescendingOrder, { kTutoSub, kTutoA, kIndex, kPdf, kTutoB, kGuide } },
            // The picker's order: "Toujours" ... "Tous les mois" ... "Jamais".
            { SitemapGridModel::ColFrequence, Qt::AscendingOrder, { kPdf, kGuide, kTutoA, kTutoB, kTutoSub, kIndex } },
            { SitemapGridModel::ColPriorite, Qt::AscendingOrder, { kGuide, kIndex, kTutoA, kTutoB, kTutoSub, kPdf } },
        };
        // The cases run in order on one grid. A click on the sorted column reverses it, and a
        // click on a new column starts ascending, so the order of the cases matters.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.column);
            clickTitleAndWait(c.column, c.order);
            EXPECT_EQ(urls(), c.expected);
            EXPECT_EQ(grid()->horizontalHeader()->sortIndicatorSection(), c.column);
            EXPECT_EQ(grid()->horizontalHeader()->sortIndicatorOrder(), c.order);
        }
        // The cells follow their rows.
        clickTitleAndWait(SitemapGridModel::ColUrl, Qt::AscendingOrder);
        // Back to URL ascending, a new column again. The include, date and priority cells show
        // each edit on its own row, in store order.
        EXPECT_EQ(windows.column(0), (Column { kOui, kNon, kOui, kOui, kNon, kOui }));
        EXPECT_EQ(windows.column(2), (Column { "2025-06-30", "", "2023-01-01", "2024-03-01", "2023-01-01", "" }));
        EXPECT_EQ(windows.column(4), (Column { "1.0", "0.5", "0.5", "0.5", "0.5", "0.5" }));
    }

    TEST_F(GridTest, ADoubleClickOnATitleEditsItsColumnAndDoesNotSort)
    {
        clickTitleAndWait(SitemapGridModel::ColUrl, Qt::AscendingOrder);
        clickTitleAndWait(SitemapGridModel::ColUrl, Qt::DescendingOrder);
        // Two title clicks gave URL descending. The double-click on the include title then flips
        // every row from OUI to NON.
        windows.doubleClickTitle(SitemapGridModel::ColInclure);
        // Waits past the double-click interval, after which a pending single click would have
        // sorted. The sort must still be URL descending.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        EXPECT_EQ(model().sortColumn(), SitemapGridModel::ColUrl);
        EXPECT_EQ(model().sortOrder(), Qt::DescendingOrder);
        EXPECT_EQ(grid()->horizontalHeader()->sortIndicatorSection(), SitemapGridModel::ColUrl);
        EXPECT_EQ(grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(windows.column(0), Column(6, kNon));
    }

    TEST_F(GridTest, TheFilterKeepsTheRowsItsTextOrPatternMatchesAmongTheChosenOnes)
    {
        // kIndex and kTutoB left out.
        goTo(1, 3);
        // Space on rows 3 and 5 leaves out kIndex and kTutoB, so the shown-rows choices have rows
        // to tell apart.
        QTest::keyClick(grid(), Qt::Key_Space);
        goTo(1, 5);
        QTest::keyClick(grid(), Qt::Key_Space);

        struct Case {
            const char* text;
            int shown; // all, included, left out
            Column expected;
        };
        const Case cases[] = {
            { "", 0, kStoreOrder },
            // A text anywhere, ASCII letters without case.
            { "TUTORIAL", 0, { kPdf, kTutoA, kTutoB, kTutoSub } },
            { "tutorial", 1, { kPdf, kTutoA, kTutoSub } },
            { "tutorial", 2, { kTutoB } },
            { "", 2, { kIndex, kTutoB } },
            { ".html?", 0, {} },
            // A pattern matches the whole address...
            { "*.pdf", 0, { kPdf } },
            { "tutorial*", 0, {} },
            { "*/tutorial/?.html", 0, { kTutoA, kTutoB } },
            // ...or, starting with "/", the path from the site's root.
            { "/tutorial/*", 0, { kPdf, kTutoA, kTutoB, kTutoSub } },
            { "/*/*/*", 0, { kTutoSub } },
            { "/index.htm?", 2, { kIndex } },
            { "nothing", 0, {} },
        };
        // Each case replaces the previous filter and shown-rows choice. The expected rows are in
        // store order, as nothing has been sorted.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.shown));
            filter(QString::fromUtf8(c.text), c.shown);
            EXPECT_EQ(urls(), c.expected);
        }
    }

    TEST_F(GridTest, TypingFiltersOncePausedAndCtrlFGoesToTheSearchField)
    {
        // Ctrl+F is sent to the window, not the grid, and must move the focus to the search field.
        QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(editor.EditRecherche->hasFocus());
        QTest::keyClicks(editor.EditRecherche, "guide");
        // The filter runs after a typing pause, so this polls for up to 2 seconds until one row
        // remains.
        for (int i = 0; i < 200 && urls().size() != 1; ++i)
            QTest::qWait(10);
        EXPECT_EQ(urls(), (Column { kGuide }));
        // Filtering then sorting, and sorting then filtering, keep both.
        filter("tutorial/");
        // With "tutorial/" applied (kPdf matches through its capital T), two title clicks sort
        // descending. Clearing the filter afterwards keeps that order.
        clickTitleAndWait(SitemapGridModel::ColUrl, Qt::AscendingOrder);
        clickTitleAndWait(SitemapGridModel::ColUrl, Qt::DescendingOrder);
        EXPECT_EQ(urls(), (Column { kTutoSub, kTutoB, kTutoA, kPdf }));
        filter("");
        EXPECT_EQ(urls(), (Column { kTutoSub, kTutoB, kTutoA, kIndex, kGuide, kPdf }));
    }

    TEST_F(GridTest, TheStatusLineCountsTheRowsShownSelectedAndIncluded)
    {
        EXPECT_EQ(status(), "6 lignes affichées, 0 sélectionnées, 6 incluses");
        // A click on row 2 and a Shift-click on row 4 select three rows. Space then leaves out all
        // three (kGuide, kIndex, kTutoA), so 3 of 6 stay included.
        clickCell(1, 2);
        clickCell(1, 4, Qt::ShiftModifier);
        EXPECT_EQ(status(), "6 lignes affichées, 3 sélectionnées, 6 incluses");
        QTest::keyClick(grid(), Qt::Key_Space);
        EXPECT_EQ(status(), "6 lignes affichées, 3 sélectionnées, 3 incluses");
        filter("tutorial");
        // Filtering clears the selection. The four shown rows are kPdf and the three tutorial
        // pages.
        EXPECT_EQ(status(), "4 lignes affichées, 0 sélectionnées, 3 incluses");
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A selects the four shown rows. The language switch rewrites the status line at
        // once, with the same counts.
        windows.useLanguage(Language::English);
        EXPECT_EQ(status(), "4 rows shown, 4 selected, 3 included");
    }

    TEST_F(GridTest, SelectedRowsTakeTheIncludeBoxAndBothPickersAtOnce)
    {
        // Shift with the arrows: rows 2 to 4.
        goTo(SitemapGridModel::ColFrequence, 2);
        // Shift+Down twice from row 2 selects rows 2 to 4; selectedRows gives model rows, one
        // less.
        QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(editor.selectedRows(), (std::vector<int> { 1, 2, 3 }));
        // Item 3 is "Toutes les semaines", and it goes to the three selected rows only.
        keyToPicker(Qt::Key_Return, windows.frequence.ListBoxFrequence, 3);
        EXPECT_EQ(windows.column(3),
            (Column { "Tous les mois", "Toutes les semaines", "Toutes les semaines", "Toutes les semaines",
                "Tous les mois", "Tous les mois" }));

        // Ctrl with the mouse: rows 1, 3 and 6; a double-click inside the selection edits all of it.
        clickCell(1, 1);
        clickCell(1, 3, Qt::ControlModifier);
        clickCell(1, 6, Qt::ControlModifier);
        // Model rows 0, 2 and 5, that is grid rows 1, 3 and 6.
        ASSERT_EQ(editor.selectedRows(), (std::vector<int> { 0, 2, 5 }));
        onModal(
            &editor, [&] { windows.doubleClickCell(SitemapGridModel::ColPriorite, 3); },
            [&](QWidget*) { clickItem(windows.priorite.ListBoxPriorite, 8); });
        // Item 8 (0.8) reaches all three selected rows, not only row 3, the one double-clicked.
        EXPECT_EQ(windows.column(4), (Column { "0.8", "0.5", "0.8", "0.5", "0.5", "0.8" }));
        // Double-clicking the include cell of row 6, inside the selection, flips all three rows to
        // NON.
        windows.doubleClickCell(SitemapGridModel::ColInclure, 6);
        EXPECT_EQ(windows.column(0), (Column { kNon, kOui, kNon, kOui, kOui, kNon }));
        // A double-click outside the selection edits its own row only.
        windows.doubleClickCell(SitemapGridModel::ColInclure, 2);
        EXPECT_EQ(windows.column(0), (Column { kNon, kNon, kNon, kOui, kOui, kNon }));

        // Ctrl+A then Space: every row takes the opposite of the current row's include.
        goTo(SitemapGridModel::ColUrl, 4);
        // The current row 4 is OUI, so Ctrl+A then Space sets all six rows to NON. The second
        // Space finds NON and sets all six to OUI.
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(grid(), Qt::Key_Space);
        EXPECT_EQ(windows.column(0), Column(6, kNon));
        QTest::keyClick(grid(), Qt::Key_Space);
        EXPECT_EQ(windows.column(0), Column(6, kOui));

        // The context menu acts on the selection too.
        clickCell(1, 5);
        clickCell(1, 6, Qt::ShiftModifier);
        // With rows 5 and 6 selected, menu item 1 leaves both out, and item 0, opened on row 6
        // inside the selection, takes both back in. Item 3 opens the priority picker, whose item
        // 11 is the "not specified" choice.
        menuItem(5, 1);
        EXPECT_EQ(windows.column(0), (Column { kOui, kOui, kOui, kOui, kNon, kNon }));
        menuItem(6, 0);
        EXPECT_EQ(windows.column(0), Column(6, kOui));
        menuItem(5, 3, [&](QWidget*) { clickItem(windows.priorite.ListBoxPriorite, 11); });
        EXPECT_EQ(windows.column(4), (Column { "0.8", "0.5", "0.8", "0.5", txtnepaspreciser, txtnepaspreciser }));
    }

    TEST_F(GridTest, UndoAndRedoWalkBackAndForthThroughEveryEdit)
    {
        // The shortcuts are the window's: it is active again once a picker has closed.
        const auto activate = [&] {
            editor.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        };
        const auto undo = [&] {
            activate();
            QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
        };
        const auto redo = [&] {
            activate();
            QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        };
        // Nothing has been done yet, so undo starts disabled.
        EXPECT_FALSE(editor.ButtonAnnulerModif->isEnabled());
        goTo(SitemapGridModel::ColPriorite, 1);
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        // Three edits follow. F2 with every row selected sets priority 0.9 (item 9) everywhere.
        // goTo narrows the selection to row 2, and Space leaves that row out. Double-clicking the
        // include title then flips every row to NON.
        keyToPicker(Qt::Key_F2, windows.priorite.ListBoxPriorite, 9);
        goTo(SitemapGridModel::ColUrl, 2);
        QTest::keyClick(grid(), Qt::Key_Space);
        windows.doubleClickTitle(SitemapGridModel::ColInclure);
        ASSERT_EQ(windows.column(0), (Column { kNon, kNon, kNon, kNon, kNon, kNon }));
        EXPECT_TRUE(editor.ButtonAnnulerModif->isEnabled());
        EXPECT_TRUE(editor.hasUnsavedChanges());

        // Each undo reverts one edit. First goes the title flip, leaving only row 2 out, then row
        // 2's toggle, then the priorities. After that nothing is unsaved and undo is disabled
        // again.
        undo();
        EXPECT_EQ(windows.column(0), (Column { kOui, kNon, kOui, kOui, kOui, kOui }));
        undo();
        EXPECT_EQ(windows.column(0), Column(6, kOui));
        EXPECT_EQ(windows.column(4), Column(6, "0.9"));
        undo();
        EXPECT_EQ(windows.column(4), Column(6, "0.5"));
        EXPECT_FALSE(editor.hasUnsavedChanges());
        EXPECT_FALSE(editor.ButtonAnnulerModif->isEnabled());
        // Redo is reached three ways: Ctrl+Shift+Z, the redo button and Ctrl+Y. After the third,
        // the redo button is disabled.
        redo();
        EXPECT_EQ(windows.column(4), Column(6, "0.9"));
        QTest::mouseClick(editor.ButtonRetablir, Qt::LeftButton);
        EXPECT_EQ(windows.column(0), (Column { kOui, kNon, kOui, kOui, kOui, kOui }));
        activate();
        QTest::keyClick(grid(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(windows.column(0), Column(6, kNon));
        EXPECT_FALSE(editor.ButtonRetablir->isEnabled());
        // A new edit after an undo drops what could be redone.
        undo();
        // After the title flip is undone, toggling row 6 is a new edit. The redo that follows
        // therefore has nothing to do, and rows 2 and 6 stay the only rows left out.
        goTo(SitemapGridModel::ColUrl, 6);
        QTest::keyClick(grid(), Qt::Key_Space);
        redo();
        EXPECT_EQ(windows.column(0), (Column { kOui, kNon, kOui, kOui, kOui, kNon }));

        // At least the last 50 edits.
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(grid(), Qt::Key_Space);
        // Sixty toggles of row 6 is an even count, so the toggles and then the sixty undos both
        // end on the same grid as before the loop.
        for (int i = 0; i < 60; ++i)
            undo();
        EXPECT_EQ(windows.column(0), (Column { kOui, kNon, kOui, kOui, kOui, kNon }));
    }

    TEST_F(GridTest, TheSitemapWrittenAfterBulkEditsHoldsEveryRowInStoreOrder)
    {
        // "weekly" and 0.8 on the tutorial pages, found by a pattern; then sorted and filtered otherwise.
        filter("/tutorial/*");
        // Ctrl+A is pressed again after each goTo, since moving the current cell narrows the
        // selection. The pickers give weekly (item 3) and 0.8 (item 8) to the four rows the
        // pattern shows, kPdf among them.
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        goTo(SitemapGridModel::ColFrequence, 1);
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        keyToPicker(Qt::Key_Return, windows.frequence.ListBoxFrequence, 3);
        goTo(SitemapGridModel::ColPriorite, 1);
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        keyToPicker(Qt::Key_Return, windows.priorite.ListBoxPriorite, 8);
        filter("guide");
        goTo(SitemapGridModel::ColUrl, 1);
        // With only kGuide shown, Space leaves it out.
        QTest::keyClick(grid(), Qt::Key_Space);
        filter("");
        clickTitleAndWait(SitemapGridModel::ColUrl, Qt::AscendingOrder);
        clickTitleAndWait(SitemapGridModel::ColUrl, Qt::DescendingOrder);

        // The file follows store order whatever the grid's sort and filter. It leaves out kGuide,
        // writes the English frequency words with CRLF line endings, and gives kTutoSub no lastmod
        // since it has no date.
        const std::string written = save("plan.xml");
        EXPECT_EQ(schemaErrors(written, sitemapSchema()), "");
        // Builds one url entry in the writer's exact layout; the lastmod line is left out for an
        // empty date.
        const auto entry = [](const std::string& loc, const std::string& lastmod, const char* freq, const char* prio) {
            std::string out = "  <url>\r\n     <loc>" + loc + "</loc>\r\n";
            if (!lastmod.empty())
                out += "     <lastmod>" + lastmod + "</lastmod>\r\n";
            return out + "     <changefreq>" + freq + "</changefreq>\r\n     <priority>" + prio
                + "</priority>\r\n  </url>\r\n";
        };
        EXPECT_EQ(written,
            std::string(kUrlsetHead) + entry(kPdf, "2025-06-30", "weekly", "0.8")
                + entry(kIndex, "2023-01-01", "monthly", "0.5") + entry(kTutoA, "2024-03-01", "weekly", "0.8")
                + entry(kTutoB, "2023-01-01", "weekly", "0.8") + entry(kTutoSub, "", "weekly", "0.8")
                + std::string(kUrlsetTail));
        // A completed save clears the unsaved state.
        EXPECT_FALSE(editor.hasUnsavedChanges());
    }

    TEST_F(GridTest, TheNewControlsAreReachedByTabAndNamedInBothLanguages)
    {
        // Two edits, one undone: undo and redo are both enabled (disabled, Tab passes them by).
        goTo(SitemapGridModel::ColUrl, 1);
        // Two toggles of row 1, one of them undone through undoStack, leave both undo and redo
        // enabled, so Tab stops on them.
        QTest::keyClick(grid(), Qt::Key_Space);
        QTest::keyClick(grid(), Qt::Key_Space);
        editor.undoStack().undo();
        editor.EditRecherche->setFocus();
        std::vector<std::string> reached;
        // Nine Tabs from the search field record the focus order: through the grid and the status
        // label, then on to the buttons.
        for (int i = 0; i < 9; ++i) {
            reached.push_back(QApplication::focusWidget()->objectName().toStdString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(reached,
            (std::vector<std::string> { "EditRecherche", "ComboBoxLignes", "StringGrid1", "LabelEtat",
                "ButtonEnregistreSitemapEvolue", "ButtonAnnulerModif", "ButtonRetablir", "ButtonAide",
                "ButtonQuitte" }));

        // In each language, the new controls have accessible names and their texts match the
        // GridTexts set then loaded. The checks after the loop pin the actual English and French
        // words.
        for (const Language language : { Language::French, Language::English }) {
            windows.useLanguage(language);
            const editor::GridTexts& texts = editor::gridTexts();
            for (QWidget* widget : std::initializer_list<QWidget*> {
                     editor.EditRecherche, editor.ComboBoxLignes, grid(), editor.LabelEtat }) {
                SCOPED_TRACE(widget->objectName().toStdString());
                EXPECT_FALSE(widget->accessibleName().isEmpty());
            }
            EXPECT_EQ(grid()->accessibleName().toStdString(), texts.gridName);
            EXPECT_EQ(editor.ComboBoxLignes->itemText(2).toStdString(), texts.leftOutRows);
            EXPECT_EQ(editor.MenuGrille->actions()[3]->text().toStdString(), texts.priority);
            EXPECT_EQ(editor.ButtonAnnulerModif->text().toStdString(), texts.undo);
        }
        EXPECT_EQ(editor.ComboBoxLignes->itemText(2), "Left out");
        windows.useLanguage(Language::French);
        EXPECT_EQ(editor.ComboBoxLignes->itemText(2), "Exclues");
        EXPECT_EQ(editor.EditRecherche->accessibleName(), "Rechercher :");
    }

    // Runs `press` once the watched window has been shown, from the next pass of the event loop.
    class StopWhenShown : public QObject {
    public:
        explicit StopWhenShown(std::function<void()> press)
            : m_press(std::move(press))
        {
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The press is queued from a zero timer with this object as its context, so it runs
            // after the Show event has been handled, not while it is delivered.
            if (event->type() == QEvent::Show)
                QTimer::singleShot(0, this, m_press);
            // The event is passed on, not consumed, so the progress dialog still shows.
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void()> m_press;
    };

    TEST_F(GridTest, AWriteStoppedLeavesTheFileInPlaceAsItWas)
    {
        // A first, unstopped save gives the bytes to compare against. Space then changes row 1, so
        // the next completed save would differ.
        const std::string before = save("plan.xml");
        ASSERT_FALSE(before.empty());
        goTo(SitemapGridModel::ColUrl, 1);
        QTest::keyClick(grid(), Qt::Key_Space);

        // Stop is pressed as soon as the progress shows, whatever the machine's speed: the click waits
        // only for the events the write lets through while its progress is up.
        editor.progressDelayMs = 0;
        int stops = 0;
        StopWhenShown stopper([&] {
            ++stops;
            // Clicks the first push button found inside the progress dialog.
            QTest::mouseClick(editor.ProgressTravail->findChild<QPushButton*>(), Qt::LeftButton);
        });
        // The filter stays on ProgressTravail until it is removed below, so every save in between
        // is stopped.
        editor.ProgressTravail->installEventFilter(&stopper);
        // The stopped save must leave plan.xml byte for byte as before, with exactly one stop, the
        // progress hidden and the change still unsaved.
        EXPECT_EQ(save("plan.xml"), before);
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(editor.ProgressTravail->isVisible());
        EXPECT_TRUE(editor.hasUnsavedChanges());
        // No staged file is left beside it.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find("plan") == std::string::npos || name == "plan.xml") << name;
        }

        // Not stopped, the next save writes.
        editor.ProgressTravail->removeEventFilter(&stopper);
        // With the filter gone, the save completes, writes the change and clears the unsaved
        // state.
        EXPECT_NE(save("plan.xml"), before);
        EXPECT_FALSE(editor.hasUnsavedChanges());
    }

    TEST_F(GridTest, HonestDatesReplaceTheStoredOnesInTheCellsTheSortAndTheFile)
    {
        // The dates are set while the window is closed and take effect at the next opening.
        editor.close();
        editor.setHonestDates(std::map<std::string, HonestDate> {
            { kGuide, { "2020-05-05", DateSource::Page } }, { kIndex, { "2026-01-01", DateSource::Page } } });
        windows.open();
        // Only the two rows with an honest date show one. Rows without an entry show empty, even
        // those with a stored date such as kPdf's 2025-06-30.
        EXPECT_EQ(windows.column(SitemapGridModel::ColDate), (Column { "", "2020-05-05", "2026-01-01", "", "", "" }));
        clickTitleAndWait(SitemapGridModel::ColDate, Qt::AscendingOrder);
        // Ascending: the four empty dates come first in store order, then 2020-05-05 (kGuide) and
        // 2026-01-01 (kIndex).
        EXPECT_EQ(urls(), (Column { kPdf, kTutoA, kTutoB, kTutoSub, kGuide, kIndex }));
        const std::string written = save("plan.xml");
        EXPECT_EQ(schemaErrors(written, sitemapSchema()), "");
        EXPECT_NE(written.find("<lastmod>2020-05-05</lastmod>"), std::string::npos);
        // kPdf's stored date appears nowhere in the file.
        EXPECT_EQ(written.find("2025-06-30"), std::string::npos);
        editor.setHonestDates(std::nullopt);
    }

    // Keeps the choices in a map, as a project's file would.
    class MapKeeper : public editor::ChoiceKeeper {
    public:
        // Answers one URL at a time; a URL with no entry in the map gets the default choice.
        Kept kept(std::string_view url) override
        {
            // The grid asks in byte order of URL, which lets a project answer in one pass.
            EXPECT_LT(asked, url);
            // asked holds the last URL answered, and keptDone clears it, so each pass must ask in
            // strictly rising byte order. The empty start sorts before any URL.
            asked = url;
            const auto found = choices.find(std::string(url));
            Kept kept;
            kept.choice = found == choices.end() ? editor::kDefaultChoice : found->second;
            return kept;
        }
        void keptDone() override { asked.clear(); }
        // Each call stores every change under its URL, so a later opening sees the last choice
        // kept.
        void keep(std::vector<Change>& changes) override
        {
            ++calls;
            // No keys given: every row comes by its URL.
            for (const Change& change : changes)
                choices[change.url] = change.choice;
        }
        std::map<std::string, editor::Choice> choices;
        std::string asked;
        int calls = 0;
    };

    TEST_F(GridTest, AKeeperHoldsTheChoicesBetweenOpeningsUndoneStateIncluded)
    {
        MapKeeper keeper;
        // makeChoice(false, 0, 10) leaves kGuide out with frequency 0 and priority 10. These show
        // as "Toujours" and "1.0", the picker items with the same indices.
        keeper.choices[kGuide] = editor::makeChoice(false, 0, 10);
        editor.close();
        // The keeper is set while the window is closed, so the next opening loads the choices from
        // it.
        editor.setChoiceKeeper(&keeper);
        windows.open();
        EXPECT_EQ(windows.column(0), (Column { kOui, kNon, kOui, kOui, kOui, kOui }));
        EXPECT_EQ(windows.column(3)[1], "Toujours");
        EXPECT_EQ(windows.column(4)[1], "1.0");
        // Five rows are included, since kGuide's kept choice leaves it out.
        EXPECT_EQ(status(), "6 lignes affichées, 0 sélectionnées, 5 incluses");

        goTo(SitemapGridModel::ColUrl, 4);
        QTest::keyClick(grid(), Qt::Key_Space);
        goTo(SitemapGridModel::ColUrl, 5);
        QTest::keyClick(grid(), Qt::Key_Space);
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
        // Two toggles and one undo make three calls to keep, so undoing reaches the keeper too:
        // kTutoA stays out and kTutoB is back in.
        EXPECT_EQ(keeper.calls, 3);
        EXPECT_FALSE(editor::included(keeper.choices.at(kTutoA)));
        EXPECT_TRUE(editor::included(keeper.choices.at(kTutoB)));
        // Closed without writing the sitemap: the keeper still holds the edits for the next opening.
        onModal(
            &editor, [&] { editor.close(); },
            [](QWidget* modal) { modal->findChild<QPushButton*>("ButtonDiscard")->click(); });
        // Discard closes the window. The grid's edits are dropped, but the keeper's copy remains.
        EXPECT_FALSE(editor.isVisible());
        windows.open();
        // The reopening shows kGuide and kTutoA left out, both read from the keeper.
        EXPECT_EQ(windows.column(0), (Column { kOui, kNon, kOui, kNon, kOui, kOui }));
        // The keeper is a local of this test, so the editor is detached from it before it goes.
        editor.setChoiceKeeper(nullptr);
    }

    TEST(UrlFilterTest, TextsPatternsAndPaths)
    {
        struct Case {
            const char* filter;
            const char* url;
            bool matches;
        };
        const Case cases[] = {
            { "", "http://a.test/", true },
            { "Page", "http://a.test/PAGE.html", true },
            { "page.html", "http://a.test/pagexhtml", false },
            { "*", "http://a.test/", true },
            { "*.html", "http://a.test/x.html", true },
            { "*.html", "http://a.test/x.html?y", false },
            { "http://a.test/?", "http://a.test/x", true },
            { "http://a.test/?", "http://a.test/xy", false },
            { "*a*b*c", "http://a.test/abacbxc", true },
            { "*a*b*c", "http://a.test/abacbxcd", false },
            { "/docs/*", "http://a.test/docs/x", true },
            { "/docs/*", "http://a.test/other/docs/x", false },
            { "/*", "http://a.test", false },
            { "/?", "http://a.test/é", false }, // two bytes
            { "/??", "http://a.test/é", true },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.filter) + " on " + c.url);
            EXPECT_EQ(editor::UrlFilter(c.filter).matches(c.url), c.matches);
        }
    }

} // namespace
} // namespace quillon::test
