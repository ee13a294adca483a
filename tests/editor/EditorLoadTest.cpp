/*
 * Checks what the editor window shows when it opens on the store file. Each test fills the store
 * through fillStore, then opens the windows and reads the grid back with column and cell: row 0 is
 * the title row and rows 1..n are the stored links. The language is set before opening, since the
 * count label takes its text when the grid loads. The failure tests drop the table between two
 * openings so that the load itself fails, once called directly and once through show.
 */
#include "EditorFixture.h"

#include "store/StoreError.h"

#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

namespace quillon::test {
namespace {

    using LoadTest = EditorTest;

    // Links go in out of byte order (b, a, c), so the grid's ordering by id shows. a has a date
    // and is marked done, b has an empty date and c has none, which covers both blank-date cases
    // and shows that a done link still gets a row.
    const StoreContent kThreeUrls {
        { "http://site.test/b.html", "http://site.test/a.html", "http://site.test/c.php" },
        { { "http://site.test/a.html", "2024-01-02" }, { "http://site.test/b.html", "" } },
        { "http://site.test/a.html" },
    };

    TEST_F(LoadTest, LoadsEveryStoredRowInStoreOrderWithTheDefaults)
    {
        fillStore(kThreeUrls);
        windows.open();

        // Four rows: the title row plus the three links. column() starts at row 1 and so returns
        // three cells.
        EXPECT_EQ(editor.rowCount(), 4);
        // Every row starts included, the link marked done among them.
        EXPECT_EQ(windows.column(0), (std::vector<std::string> { "OUI", "OUI", "OUI" }));
        // Ids are given in byte order of the links, and the grid follows the ids.
        EXPECT_EQ(windows.column(1),
            (std::vector<std::string> {
                "http://site.test/a.html", "http://site.test/b.html", "http://site.test/c.php" }));
        // An empty date and a date never set (NULL) both show as an empty cell.
        EXPECT_EQ(windows.column(2), (std::vector<std::string> { "2024-01-02", "", "" }));
        // With no stored choice, each row takes the monthly frequency and priority 0.5, in the
        // French texts set by SetUp.
        EXPECT_EQ(windows.column(3), (std::vector<std::string>(3, "Tous les mois")));
        EXPECT_EQ(windows.column(4), (std::vector<std::string>(3, "0.5")));
        EXPECT_EQ(editor.LabelNbreFichiers->text(), "3 fichiers");
    }

    TEST_F(LoadTest, EnglishTextsForTheLabelTheFrequencyAndTheTitles)
    {
        // Switched before loading, so the frequency cells and the count label come out in English.
        windows.useLanguage(Language::English);
        fillStore(kThreeUrls);
        windows.open();

        EXPECT_EQ(windows.column(3), (std::vector<std::string>(3, "Monthly")));
        EXPECT_EQ(editor.LabelNbreFichiers->text(), "3 files");
        // The title is checked both as the model's header data and as row 0 read through cell(),
        // so both ways of reading it agree.
        const QAbstractItemModel* model = editor.StringGrid1->model();
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Dat Modif.");
        EXPECT_EQ(editor.cell(2, 0), "Dat Modif.");
        EXPECT_EQ(editor.cell(0, 0), "Include");
    }

    TEST_F(LoadTest, WindowsBuiltAfterALoadCarryThatSetAtOnce)
    {
        // Each window applies its own texts from the loaded set when it is built, with no switch.
        chargeanglais();
        // Only chargeanglais runs here, with no applyTexts call. These windows are built
        // afterwards and never shown, so any English text on them comes from their constructors.
        EditorWindows built;
        EXPECT_EQ(built.editor.windowTitle(), "Creating an advanced sitemap file");
        EXPECT_EQ(built.editor.cell(0, 0), "Include");
        EXPECT_EQ(built.editor.ButtonQuitte->text(), "Quit");
        EXPECT_EQ(built.frequence.windowTitle(), "Choice");
        // Eight frequency items and twelve priority items, the last of each being the "not
        // specified" choice. The other tests pick items by these indices: for example, 6 gives
        // "Jamais" and 10 gives 1.0.
        ASSERT_EQ(built.frequence.ListBoxFrequence->count(), 8);
        EXPECT_EQ(built.frequence.ListBoxFrequence->item(0)->text(), "Always");
        EXPECT_EQ(built.frequence.ListBoxFrequence->item(7)->text(), "Do not specify");
        ASSERT_EQ(built.priorite.ListBoxPriorite->count(), 12);
        EXPECT_EQ(built.priorite.ListBoxPriorite->item(10)->text(), "1.0");
        EXPECT_EQ(built.priorite.ListBoxPriorite->item(11)->text(), "Do not specify");
        EXPECT_EQ(built.priorite.ButtonAnnule->text(), "Cancel");
    }

    TEST_F(LoadTest, EmptyStoreGivesTheTitleRowOnly)
    {
        // Empty content still creates the table, so the load succeeds with no rows.
        fillStore({});
        windows.open();
        EXPECT_EQ(editor.rowCount(), 1);
        EXPECT_EQ(editor.LabelNbreFichiers->text(), "0 fichiers");
        // The language is switched while the window is up. The hide and reopen reload the grid, so
        // the count label is rebuilt in English.
        windows.useLanguage(Language::English);
        editor.hide();
        windows.open();
        EXPECT_EQ(editor.LabelNbreFichiers->text(), "0 files");
    }

    TEST_F(LoadTest, EveryOpeningReloadsTheStoreAndForgetsEarlierChoices)
    {
        fillStore(kThreeUrls);
        windows.open();
        // Double-clicking an include cell flips that row (row 2 becomes NON). Double-clicking the
        // frequency title opens the picker, and item 6 ("Jamais") goes to every row.
        // Double-clicking a priority cell applies item 10 (1.0) to row 1 only.
        windows.doubleClickCell(0, 2);
        onModal(
            &editor, [&] { windows.doubleClickTitle(3); },
            [&](QWidget*) { clickItem(windows.frequence.ListBoxFrequence, 6); });
        onModal(
            &editor, [&] { windows.doubleClickCell(4, 1); },
            [&](QWidget*) { clickItem(windows.priorite.ListBoxPriorite, 10); });
        // ASSERT, so the reload checks below never run on a grid where the edits did not take.
        ASSERT_EQ(windows.column(0), (std::vector<std::string> { "OUI", "NON", "OUI" }));
        ASSERT_EQ(windows.column(3), (std::vector<std::string>(3, "Jamais")));
        ASSERT_EQ(windows.column(4), (std::vector<std::string> { "1.0", "0.5", "0.5" }));

        // Closed without saving: nothing of the changes survives.
        onModal(
            &editor, [&] { editor.close(); },
            [](QWidget* modal) { modal->findChild<QPushButton*>("ButtonDiscard")->click(); });
        // Reopening reloads from the store, so every choice is back to its default.
        windows.open();
        EXPECT_EQ(windows.column(0), (std::vector<std::string>(3, "OUI")));
        EXPECT_EQ(windows.column(3), (std::vector<std::string>(3, "Tous les mois")));
        EXPECT_EQ(windows.column(4), (std::vector<std::string>(3, "0.5")));

        // A new scan between two openings is seen at the next one.
        editor.close();
        // Only z shows afterwards, so filling the store again leaves none of the three earlier
        // links.
        fillStore({ { "http://site.test/z.html" }, {}, {} });
        windows.open();
        EXPECT_EQ(windows.column(1), (std::vector<std::string> { "http://site.test/z.html" }));
        EXPECT_EQ(editor.LabelNbreFichiers->text(), "1 fichiers");
    }

    TEST_F(LoadTest, AFailedLoadLeavesNothingOfTheEarlierOpening)
    {
        fillStore(kThreeUrls);
        windows.open();
        editor.close();
        // The table is dropped (as at program close): the count statement fails.
        UrlStore(settings::kStoreFile).videtable();
        // FormShow is called directly, so its StoreError reaches the test rather than the window's
        // own message. The count statement fails because the table is gone.
        EXPECT_THROW(editor.FormShow(), StoreError);
        // Although FormShow throws, the grid is already back to the title row and the label to its
        // bare text, so nothing of the earlier opening remains.
        EXPECT_EQ(editor.rowCount(), 1);
        EXPECT_EQ(editor.LabelNbreFichiers->text().toStdString(), txtnbrefichiers);
    }

    TEST_F(LoadTest, OpeningOnAFailedStoreShowsTheErrorAndAnEmptyGrid)
    {
        fillStore(kThreeUrls);
        windows.open();
        editor.close();
        UrlStore(settings::kStoreFile).videtable();
        // No general error handling runs behind these tests: the message comes from the window itself.
        onModal(
            nullptr, [&] { editor.show(); },
            [&](QWidget* modal) {
                // The owner is nullptr, so any modal window counts. It must be a QMessageBox whose
                // text starts with the SQLite error prefix.
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->text().startsWith("SQLite error ")) << box->text().toStdString();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
        // After OK the editor stays open, with an empty grid and the label's bare text.
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.rowCount(), 1);
        EXPECT_EQ(editor.LabelNbreFichiers->text().toStdString(), txtnbrefichiers);
    }

    TEST_F(LoadTest, AtTheDefaultSizeAllFiveColumnsShowWithoutAHorizontalScrollBar)
    {
        // Addresses far wider than the window, and enough rows for a vertical scroll bar, which takes its
        // width from the grid too.
        std::vector<std::string> links { "http://site.test/" + std::string(400, 'a') + ".html" };
        // One address of 400 letters would push an auto-sized URL column far past the screen. The
        // 80 further rows bring up the vertical scroll bar, which also needs room in the grid's
        // width.
        for (int i = 0; i < 80; ++i)
            links.push_back("http://site.test/" + std::to_string(i) + ".html");
        fillStore({ links, {}, {} });
        windows.open();
        // Lets pending layout and resize events settle before any geometry is read.
        QCoreApplication::processEvents();
        // Within the screen, frame included (the test platform's screen is narrower than 1000 pixels).
        const QRect available = editor.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(editor.frameGeometry()))
            << editor.frameGeometry().x() << "," << editor.frameGeometry().y() << " " << editor.frameGeometry().width()
            << "x" << editor.frameGeometry().height();
        EXPECT_TRUE(editor.StringGrid1->verticalScrollBar()->isVisible());
        QTableView* grid = editor.StringGrid1;
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        QHeaderView* header = grid->horizontalHeader();
        // Fixed widths of the include, date, frequency and priority columns, 410 pixels in all.
        // The -1 marks the URL column, which is only checked to end inside the viewport.
        const int widths[] = { 50, -1, 80, 140, 140 };
        for (int column = 0; column < SitemapGridModel::ColumnCount; ++column) {
            SCOPED_TRACE(column);
            if (widths[column] > 0) {
                EXPECT_EQ(header->sectionSize(column), widths[column]);
            }
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), grid->viewport()->width());
        }
        // The URL column takes what the others leave.
        EXPECT_EQ(header->length(), grid->viewport()->width());
        // The URL column stretches: the header's length equals the viewport's width, and what is
        // left after the fixed 410 pixels is more than 100.
        EXPECT_GT(header->sectionSize(SitemapGridModel::ColUrl), 100);
    }

    TEST_F(LoadTest, CellsCannotBeTypedInto)
    {
        fillStore(kThreeUrls);
        windows.open();
        // Checked on the view's triggers and on the model's flags; model row 0 is the first link,
        // not the title row.
        EXPECT_EQ(editor.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        const QAbstractItemModel* model = editor.StringGrid1->model();
        for (int column = 0; column < 5; ++column)
            EXPECT_FALSE(model->flags(model->index(0, column)) & Qt::ItemIsEditable) << column;
    }

    TEST_F(LoadTest, IncludeCellsAreDrawnAsCheckBoxesNotAsText)
    {
        fillStore(kThreeUrls);
        windows.open();
        // Unticks the second link (model row 1), so model rows 0 and 1 give one ticked box and one
        // empty box.
        windows.doubleClickCell(0, 2);
        const QAbstractItemModel* model = editor.StringGrid1->model();
        // Model rows are grid rows minus one. The include column carries no display text, only a
        // check state.
        EXPECT_FALSE(model->data(model->index(0, 0), Qt::DisplayRole).isValid());
        EXPECT_EQ(model->data(model->index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        EXPECT_EQ(model->data(model->index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);

        // A ticked box and an empty one look different, and the empty one is still drawn.
        auto paintCell = [&](int row) {
            // Paints one cell with column 0's delegate onto a white 50x24 image. The selected
            // state is cleared so that highlighting cannot be what makes two images differ.
            QStyleOptionViewItem option;
            option.initFrom(editor.StringGrid1);
            option.rect = QRect(0, 0, 50, 24);
            option.widget = editor.StringGrid1;
            option.state &= ~QStyle::State_Selected;
            QImage image(option.rect.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            editor.StringGrid1->itemDelegateForColumn(0)->paint(&painter, option, model->index(row, 0));
            return image;
        };
        const QImage ticked = paintCell(0);
        const QImage empty = paintCell(1);
        // The two states must paint differently, and the empty box must still leave marks on the
        // white.
        EXPECT_NE(ticked, empty);
        QImage blank(ticked.size(), QImage::Format_ARGB32);
        blank.fill(Qt::white);
        EXPECT_NE(empty, blank);
    }

} // namespace
} // namespace quillon::test
