/*
 * Tests what double-clicks do on the editor's grid. Column 0 toggles OUI/NON, columns 3 and 4 open
 * the frequency and priority pickers, and row 0, the title, applies to the whole column. The
 * fixture loads three addresses. doubleClick() sends the click to the title or to a cell and
 * either answers the picker that must open or checks that none opens. Cases hide and reopen the
 * editor, and each one then expects the defaults again (all OUI, monthly, 0.5).
 */
#include "EditorFixture.h"

#include <QCursor>

namespace quillon::test {
namespace {

    using Column = std::vector<std::string>;

    class DoubleClickTest : public EditorTest {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            fillStore({ { "http://site.test/1.html", "http://site.test/2.html", "http://site.test/3.html" }, {}, {} });
            windows.open();
        }

        // Double-clicks the cell (row 0: the title) and answers the picker that opens, if any, with `answer`.
        void doubleClick(int column, int row, const std::function<void(QWidget*)>& answer)
        {
            auto trigger = [&] {
                if (row == 0)
                    windows.doubleClickTitle(column);
                else
                    windows.doubleClickCell(column, row);
            };
            // With no answer given, the click must open no modal at all; expectNoModal fails if
            // one appears.
            if (answer)
                onModal(&editor, trigger, answer);
            else
                expectNoModal(&editor, trigger);
        }

        // Checks that the modal is the frequency picker and not the priority one, then clicks the
        // list entry at index item.
        std::function<void(QWidget*)> chooseFrequency(int item)
        {
            return [this, item](QWidget* modal) {
                EXPECT_EQ(modal, &windows.frequence);
                clickItem(windows.frequence.ListBoxFrequence, item);
            };
        }
        std::function<void(QWidget*)> choosePriority(int item)
        {
            return [this, item](QWidget* modal) {
                EXPECT_EQ(modal, &windows.priorite);
                clickItem(windows.priorite.ListBoxPriorite, item);
            };
        }
        static std::function<void(QWidget*)> cancel()
        {
            return [](QWidget* modal) {
                // Finds the picker's cancel button by its object name, so both pickers must name
                // it ButtonAnnule.
                QTest::mouseClick(modal->findChild<QPushButton*>("ButtonAnnule"), Qt::LeftButton);
            };
        }
        static std::function<void(QWidget*)> closeWindow()
        {
            return [](QWidget* modal) { modal->close(); };
        }

        Column all(int column) const { return windows.column(column); }
    };

    TEST_F(DoubleClickTest, IncludeCellTogglesItsRowOnly)
    {
        doubleClick(0, 2, {});
        EXPECT_EQ(all(0), (Column { "OUI", "NON", "OUI" }));
        doubleClick(0, 2, {});
        EXPECT_EQ(all(0), (Column { "OUI", "OUI", "OUI" }));
    }

    TEST_F(DoubleClickTest, IncludeTitleFollowsRowOne)
    {
        struct Case {
            std::vector<int> untickFirst;
            Column expected;
        };
        const Case cases[] = {
            { {}, { "NON", "NON", "NON" } },
            { { 2 }, { "NON", "NON", "NON" } }, // row 1 ticked: every row unticked, whatever its state
            { { 1 }, { "OUI", "OUI", "OUI" } }, // row 1 unticked: every row ticked
            { { 1, 3 }, { "OUI", "OUI", "OUI" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.untickFirst));
            editor.hide(); // hidden, not closed: closing after changes asks first
            windows.open();
            for (int row : c.untickFirst)
                doubleClick(0, row, {});
            doubleClick(0, 0, {});
            EXPECT_EQ(all(0), c.expected);
        }
        // Twice from all ticked comes back to all ticked.
        doubleClick(0, 0, {});
        doubleClick(0, 0, {});
        EXPECT_EQ(all(0), (Column { "OUI", "OUI", "OUI" }));
    }

    TEST_F(DoubleClickTest, PickersWriteTheirChoiceIntoOneCellOrTheWholeColumn)
    {
        struct Case {
            const char* name;
            int column;
            int row;
            std::function<void(QWidget*)> answer;
            Column expected;
        };
        const std::string monthly = "Tous les mois";
        // Indices seen here: frequency 6 is never, 3 is weekly and 7 is do not specify; priority 8
        // is 0.8, 10 is 1.0 and 11 is do not specify. Cancelling or closing leaves the default,
        // and the Include column stays untouched.
        const Case cases[] = {
            { "frequency cell", 3, 2, chooseFrequency(6), { monthly, "Jamais", monthly } },
            { "frequency title", 3, 0, chooseFrequency(3), Column(3, "Toutes les semaines") },
            { "frequency do not specify", 3, 1, chooseFrequency(7), { "Ne pas préciser", monthly, monthly } },
            { "frequency cancelled", 3, 2, cancel(), Column(3, monthly) },
            { "frequency title closed", 3, 0, closeWindow(), Column(3, monthly) },
            { "priority cell", 4, 3, choosePriority(8), { "0.5", "0.5", "0.8" } },
            { "priority title", 4, 0, choosePriority(10), Column(3, "1.0") },
            { "priority do not specify", 4, 0, choosePriority(11), Column(3, "Ne pas préciser") },
            { "priority cancelled", 4, 1, cancel(), Column(3, "0.5") },
            { "priority closed", 4, 0, closeWindow(), Column(3, "0.5") },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            editor.hide(); // hidden, not closed: closing after changes asks first
            windows.open();
            doubleClick(c.column, c.row, c.answer);
            EXPECT_EQ(all(c.column), c.expected);
            EXPECT_EQ(all(0), Column(3, "OUI"));
        }
    }

    // The pixels by a title's borders belong to that title's cell too: a double-click there acts on
    // the title and leaves the column widths as they are.
    TEST_F(DoubleClickTest, TitlesActRightUpToTheirBorders)
    {
        QHeaderView* header = editor.StringGrid1->horizontalHeader();
        const int y = header->height() / 2;
        auto titleEdge = [&](int column, bool right) {
            const int left = header->sectionViewportPosition(column);
            // Points are 1 px inside a title's left edge or 2 px inside its right edge, where a
            // click could also fall on a resize handle.
            return QPoint(right ? left + header->sectionSize(column) - 2 : left + 1, y);
        };
        auto widths = [&] {
            std::vector<int> w;
            for (int column = 0; column < 5; ++column)
                w.push_back(editor.StringGrid1->columnWidth(column));
            return w;
        };
        const std::vector<int> before = widths();

        // At the right edge of the Include title, row 1 is ticked, so every row becomes NON and no
        // picker opens.
        expectNoModal(&editor, [&] { QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, titleEdge(0, true)); });
        EXPECT_EQ(all(0), Column(3, "NON"));
        onModal(
            &editor, [&] { QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, titleEdge(4, false)); },
            choosePriority(2));
        EXPECT_EQ(all(4), Column(3, "0.2"));
        onModal(
            &editor, [&] { QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, titleEdge(3, true)); },
            chooseFrequency(0));
        EXPECT_EQ(all(3), Column(3, "Toujours"));
        // The border clicks resized no column.
        EXPECT_EQ(widths(), before);
    }

    TEST_F(DoubleClickTest, AnEarlierChoiceNeverReachesAnotherCell)
    {
        // Priority 8 is chosen for row 1 first. Closing the next picker without a choice must not
        // apply that earlier 8 to row 2.
        doubleClick(4, 1, choosePriority(8));
        doubleClick(3, 2, closeWindow());
        EXPECT_EQ(all(3), Column(3, "Tous les mois"));
        EXPECT_EQ(all(4), (Column { "0.8", "0.5", "0.5" }));
    }

    TEST_F(DoubleClickTest, UrlAndDateColumnsAndPointsOutsideTheCellsDoNothing)
    {
        const Column urls = all(1);
        // The URL and date columns react neither on their titles nor on rows 1 and 3.
        for (int column : { 1, 2 })
            for (int row : { 0, 1, 3 })
                doubleClick(column, row, {});
        // Below the last row and right of the last column.
        QWidget* viewport = editor.StringGrid1->viewport();
        // Three rows leave empty space at the bottom of the viewport, and header->length() + 5
        // lies past the last column.
        expectNoModal(
            &editor, [&] { QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5)); });
        QHeaderView* header = editor.StringGrid1->horizontalHeader();
        expectNoModal(&editor, [&] {
            QTest::mouseDClick(
                header->viewport(), Qt::LeftButton, {}, QPoint(header->length() + 5, header->height() / 2));
        });
        EXPECT_EQ(all(0), Column(3, "OUI"));
        EXPECT_EQ(all(1), urls);
        EXPECT_EQ(all(2), Column(3, ""));
        EXPECT_EQ(all(3), Column(3, "Tous les mois"));
        EXPECT_EQ(all(4), Column(3, "0.5"));
    }

    TEST_F(DoubleClickTest, EmptyGridTitlesChangeNothing)
    {
        // With no rows, the grid keeps only its title row. Frequency and priority pickers still
        // open and are answered, but there is nothing for them to change.
        fillStore({});
        editor.hide(); // hidden, not closed: closing after changes asks first
        windows.open();
        ASSERT_EQ(editor.rowCount(), 1);
        doubleClick(0, 0, {});
        doubleClick(3, 0, chooseFrequency(6));
        doubleClick(4, 0, choosePriority(2));
        EXPECT_EQ(editor.rowCount(), 1);
    }

    TEST_F(DoubleClickTest, PickersOpenAtThePointer)
    {
        struct Case {
            int column;
            int row;
            QDialog* picker;
            int shift;
        };
        // Only the frequency title's picker opens 300 px left of the pointer; every other picker
        // opens with its top-left at the pointer.
        const Case cases[] = {
            { 3, 1, &windows.frequence, 0 },
            { 3, 0, &windows.frequence, 300 }, // the frequency title only: left of the pointer
            { 4, 2, &windows.priorite, 0 },
            { 4, 0, &windows.priorite, 0 },
        };
        const QPoint pointer(640, 360);
        for (const Case& c : cases) {
            // Labels each case as column*10+row, for example 30 for the frequency title.
            SCOPED_TRACE(c.column * 10 + c.row);
            QCursor::setPos(pointer);
            doubleClick(c.column, c.row, [&](QWidget* modal) {
                EXPECT_EQ(modal, c.picker);
                EXPECT_EQ(modal->pos(), QPoint(pointer.x() - c.shift, pointer.y()));
                modal->close();
            });
        }
    }

} // namespace
} // namespace quillon::test
