/*
 * Tests the frequency and priority pickers on their own, without the editor window: each is shown
 * with exec() inside onModal, acted on by a click, a close or its Cancel button, and the text it
 * leaves in valeurchoisie is read back. The pick helper seeds valeurchoisie before every showing,
 * so each result comes from that showing alone. Other tests check the lists' contents and order,
 * that every item fits the list without scrolling, and that the controls carry the object names
 * findChild looks them up by. Row numbers used in clicks follow the list order checked first.
 */
#include "EditorFixture.h"

#include <QLabel>

namespace quillon::test {
namespace {

    class PickerTest : public EditorTest {
    protected:
        // References to the pickers owned by windows, shorter to use in the tests.
        TFormChoixFrequence& frequence = windows.frequence;
        TFormChoixPriorite& priorite = windows.priorite;

        // Opens `picker` modally, runs `act` on it, and answers what the picker handed back.
        std::string pick(QDialog& picker, const std::function<void()>& act)
        {
            // A sentinel: a showing that never writes valeurchoisie returns "left over", so each
            // expected "" proves the picker itself cleared the value.
            valeurchoisie = "left over";
            onModal(
                nullptr, [&] { picker.exec(); },
                [&](QWidget* modal) {
                    // The picker was exec'd without a parent, so the modal found must be that
                    // dialog itself.
                    EXPECT_EQ(modal, &picker);
                    act();
                });
            return valeurchoisie;
        }
    };

    // The frequency list holds 8 items and the priority list 12, tenths from 0.0 to 1.0 then "Ne
    // pas préciser"; the row numbers clicked elsewhere, such as row 4 "Tous les mois" or row 10
    // "1.0", depend on this order.
    TEST_F(PickerTest, ListsHoldTheFrenchValuesInOrderAtCreation)
    {
        std::vector<std::string> freq;
        for (int i = 0; i < frequence.ListBoxFrequence->count(); ++i)
            freq.push_back(frequence.ListBoxFrequence->item(i)->text().toStdString());
        EXPECT_EQ(freq,
            (std::vector<std::string> { "Toujours", "Toutes les heures", "Tous les jours", "Toutes les semaines",
                "Tous les mois", "Tous les ans", "Jamais", "Ne pas préciser" }));

        std::vector<std::string> prio;
        for (int i = 0; i < priorite.ListBoxPriorite->count(); ++i)
            prio.push_back(priorite.ListBoxPriorite->item(i)->text().toStdString());
        EXPECT_EQ(prio,
            (std::vector<std::string> {
                "0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "Ne pas préciser" }));
    }

    TEST_F(PickerTest, EveryItemIsVisibleWithoutScrolling)
    {
        for (auto [picker, list] : { std::pair<QDialog*, QListWidget*> { &frequence, frequence.ListBoxFrequence },
                 { &priorite, priorite.ListBoxPriorite } }) {
            onModal(
                nullptr, [&] { picker->exec(); },
                [&](QWidget*) {
                    // While shown, every item's rectangle must lie inside the viewport rectangle,
                    // so the list is sized to hold all items.
                    const QRect visible = list->viewport()->rect();
                    for (int i = 0; i < list->count(); ++i)
                        EXPECT_TRUE(visible.contains(list->visualItemRect(list->item(i))))
                            << list->objectName().toStdString() << " item " << i;
                    // Closing ends exec so the loop can go on to the next picker.
                    picker->close();
                });
        }
    }

    TEST_F(PickerTest, ClickingAnItemChoosesItsText)
    {
        struct Case {
            Language language;
            bool frequency;
            int row;
            std::string expected;
        };
        const Case cases[] = {
            { Language::French, true, 4, "Tous les mois" },
            { Language::English, true, 4, "Monthly" },
            { Language::French, true, 7, "Ne pas préciser" },
            { Language::English, true, 7, "Do not specify" },
            { Language::French, false, 0, "0.0" },
            { Language::French, false, 10, "1.0" },
            { Language::French, false, 11, "Ne pas préciser" },
            { Language::English, false, 11, "Do not specify" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expected);
            // The language switch changes the item texts, so the same row 4 answers "Tous les
            // mois" in French and "Monthly" in English.
            windows.useLanguage(c.language);
            // The cast gives both branches of the conditional the common base type QDialog&.
            QDialog& picker = c.frequency ? static_cast<QDialog&>(frequence) : priorite;
            QListWidget* list = c.frequency ? frequence.ListBoxFrequence : priorite.ListBoxPriorite;
            EXPECT_EQ(pick(picker, [&] { clickItem(list, c.row); }), c.expected);
        }
    }

    TEST_F(PickerTest, CancelAndCloseChooseNothingEvenAfterAnEarlierChoice)
    {
        // A priority chosen first must never come back from a later showing of either picker.
        EXPECT_EQ(pick(priorite, [&] { clickItem(priorite.ListBoxPriorite, 8); }), "0.8");
        // A close right after a priority was chosen in the other picker must still answer "",
        // never the earlier "0.8".
        EXPECT_EQ(pick(frequence, [&] { frequence.close(); }), "");

        EXPECT_EQ(pick(priorite, [&] { clickItem(priorite.ListBoxPriorite, 8); }), "0.8");
        // Cancel on the same picker that just answered "0.8" must answer "" as well.
        EXPECT_EQ(pick(priorite, [&] { QTest::mouseClick(priorite.ButtonAnnule, Qt::LeftButton); }), "");

        EXPECT_EQ(pick(frequence, [&] { clickItem(frequence.ListBoxFrequence, 6); }), "Jamais");
        EXPECT_EQ(pick(frequence, [&] { QTest::mouseClick(frequence.ButtonAnnule, Qt::LeftButton); }), "");

        EXPECT_EQ(pick(frequence, [&] { clickItem(frequence.ListBoxFrequence, 1); }), "Toutes les heures");
        // The last pair crosses back: a frequency choice, then a closed priority picker.
        EXPECT_EQ(pick(priorite, [&] { priorite.close(); }), "");
    }

    TEST_F(PickerTest, AClickBelowTheLastItemChoosesNothing)
    {
        QListWidget* list = priorite.ListBoxPriorite;
        EXPECT_EQ(pick(priorite,
                      [&] {
                          // Room below the items, which the fitted list does not normally leave.
                          list->setFixedHeight(list->height() + 80);
                          // Lets the new height take effect before item rectangles are measured.
                          QCoreApplication::processEvents();
                          const QRect last = list->visualItemRect(list->item(list->count() - 1));
                          // The click lands 20 px below the last item's bottom, inside the
                          // viewport but on no item.
                          QTest::mouseClick(
                              list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
                          // Still visible means the empty click neither chose nor closed; Cancel
                          // then ends the showing with "".
                          EXPECT_TRUE(priorite.isVisible());
                          QTest::mouseClick(priorite.ButtonAnnule, Qt::LeftButton);
                      }),
            "");
    }

    TEST_F(PickerTest, ControlsCarryTheNamesTheLanguageSwitchLooksFor)
    {
        for (QDialog* picker : { static_cast<QDialog*>(&frequence), static_cast<QDialog*>(&priorite) }) {
            // Lookups go by object name, so renaming these controls makes findChild return null.
            EXPECT_NE(picker->findChild<QLabel*>("LabelCliquez"), nullptr);
            EXPECT_NE(picker->findChild<QPushButton*>("ButtonAnnule"), nullptr);
        }
        // The list members must be the very objects the name lookup returns.
        EXPECT_EQ(frequence.findChild<QListWidget*>("ListBoxFrequence"), frequence.ListBoxFrequence);
        EXPECT_EQ(priorite.findChild<QListWidget*>("ListBoxPriorite"), priorite.ListBoxPriorite);
    }

} // namespace
} // namespace quillon::test
