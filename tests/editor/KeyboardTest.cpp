// The editor and its pickers driven from the keyboard alone.

#include "EditorFixture.h"

namespace quillon::test {
namespace {

    using Column = std::vector<std::string>;

    // Every test starts with three stored URLs, the windows open and activated, and keyboard focus
    // in the grid, so QTest key clicks reach the grid with no mouse involved.
    class KeyboardTest : public EditorTest {
    protected:
        void SetUp() override
        {
            // The store is filled before the windows open so the grid is built from exactly these
            // three URLs; the column checks below expect three rows.
            EditorTest::SetUp();
            fillStore({ { "http://site.test/1.html", "http://site.test/2.html", "http://site.test/3.html" }, {}, {} });
            windows.open();
            editor.activateWindow();
            editor.StringGrid1->setFocus();
        }

        // Rows here are 1-based and are turned into the model's 0-based index; goTo(ColUrl, 2)
        // makes model row 1 current, as the first test checks with currentIndex().row().
        void goTo(int column, int row)
        {
            editor.StringGrid1->setCurrentIndex(editor.StringGrid1->model()->index(row - 1, column));
        }

        // Presses `key` in the grid and runs `answer` on the picker it opens.
        void keyToPicker(Qt::Key key, const std::function<void(QWidget*)>& answer)
        {
            onModal(
                &editor, [&] { QTest::keyClick(editor.StringGrid1, key); }, answer);
        }
    };

    // Space on row 2 in the URL column flips its include from kOui to kNon; Space on the same row
    // in the priority column flips it back, so the column does not matter and only that row
    // changes.
    TEST_F(KeyboardTest, SpaceTogglesTheIncludeOfTheCurrentRowFromAnyColumn)
    {
        goTo(SitemapGridModel::ColUrl, 2);
        QTest::keyClick(editor.StringGrid1, Qt::Key_Space);
        EXPECT_EQ(windows.column(SitemapGridModel::ColInclure), (Column { kOui, kNon, kOui }));
        goTo(SitemapGridModel::ColPriorite, 2);
        QTest::keyClick(editor.StringGrid1, Qt::Key_Space);
        EXPECT_EQ(windows.column(SitemapGridModel::ColInclure), (Column { kOui, kOui, kOui }));
        // Space moves nothing: the current cell stays.
        EXPECT_EQ(editor.StringGrid1->currentIndex().row(), 1);
    }

    TEST_F(KeyboardTest, EnterOrF2OnAFrequencyOrPriorityCellOpensItsPickerAtTheCell)
    {
        // One picker run: which column and key open it, the presses inside it, and the value row 2
        // must hold afterwards.
        struct Case {
            const char* name;
            int column;
            Qt::Key key;
            // Presses in the picker: moves, then the key that chooses.
            std::vector<Qt::Key> keys;
            std::string expected;
        };
        // Each picker starts on the cell's value: "Tous les mois", then what the case before chose; "0.5".
        const Case cases[] = {
            { "frequency, Enter, chosen by Enter", SitemapGridModel::ColFrequence, Qt::Key_Return,
                { Qt::Key_Down, Qt::Key_Down, Qt::Key_Return }, "Jamais" },
            { "frequency, F2, chosen by Space", SitemapGridModel::ColFrequence, Qt::Key_F2,
                { Qt::Key_Up, Qt::Key_Space }, "Tous les ans" },
            { "priority, keypad Enter", SitemapGridModel::ColPriorite, Qt::Key_Enter,
                { Qt::Key_End, Qt::Key_Up, Qt::Key_Enter }, "1.0" },
            { "priority, F2", SitemapGridModel::ColPriorite, Qt::Key_F2, { Qt::Key_Home, Qt::Key_Space }, "0.0" },
        };
        // The cases run in order on the same row, so each picker starts on what the previous case
        // chose. Frequency: from "Tous les mois" (row 4) Down, Down reaches row 6 "Jamais"; then
        // Up reaches row 5 "Tous les ans". Priority: from "0.5", End goes to row 11 and Up to row
        // 10 "1.0"; then Home goes from there to row 0 "0.0".
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            goTo(c.column, 2);
            // visualRect is relative to the viewport, so the cell's bottom-left is mapped through
            // the viewport to global coordinates, where the picker's top-left must sit.
            const QRect cell = editor.StringGrid1->visualRect(editor.StringGrid1->currentIndex());
            const QPoint below = editor.StringGrid1->viewport()->mapToGlobal(cell.bottomLeft());
            // Row 2's value before opening, which the picker's current item must match.
            const std::string before = windows.column(c.column)[1];
            keyToPicker(c.key, [&](QWidget* modal) {
                auto* list = modal->findChild<QListWidget*>();
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(modal->pos(), below);
                ASSERT_NE(list->currentItem(), nullptr);
                EXPECT_EQ(list->currentItem()->text().toStdString(), before);
                // Focus goes to the list so the key clicks drive its own navigation and choice.
                list->setFocus();
                for (Qt::Key key : c.keys)
                    QTest::keyClick(list, key);
            });
            const Column values = windows.column(c.column);
            EXPECT_EQ(values[1], c.expected);
            // Row 1 must not take the value, so the choice went to the current row alone.
            EXPECT_NE(values[0], c.expected);
        }
    }

    // Enter and F2 on the include, URL and date columns open no modal; the include column stays
    // all kOui, so Enter toggled nothing either.
    TEST_F(KeyboardTest, EnterAndF2ElsewhereOpenNothing)
    {
        for (int column : { SitemapGridModel::ColInclure, SitemapGridModel::ColUrl, SitemapGridModel::ColDate }) {
            for (Qt::Key key : { Qt::Key_Return, Qt::Key_F2 }) {
                goTo(column, 1);
                expectNoModal(&editor, [&] { QTest::keyClick(editor.StringGrid1, key); });
            }
        }
        EXPECT_EQ(windows.column(SitemapGridModel::ColInclure), (Column { kOui, kOui, kOui }));
        // The editor is still open: Enter did not reach a default button.
        EXPECT_TRUE(editor.isVisible());
    }

    TEST_F(KeyboardTest, EscapeInAPickerChoosesNothing)
    {
        goTo(SitemapGridModel::ColPriorite, 1);
        const Column before = windows.column(SitemapGridModel::ColPriorite);
        // Escape is sent to the picker itself; the priority column must come out unchanged.
        keyToPicker(Qt::Key_F2, [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        EXPECT_EQ(windows.column(SitemapGridModel::ColPriorite), before);
    }

} // namespace
} // namespace quillon::test
