/*
 * Tests the advanced sitemap save of the editor window. The fixture fills the store with three
 * addresses, two of them dated, and opens the editor; save() installs an answer for the save
 * dialog, clicks the save button and returns the written bytes. Each expected file is rebuilt
 * exactly from kHead, entry() and kTail, so spacing, line ends and escaping are all checked.
 * Picker edits made through modal windows, empty selections, non-UTF-8 bytes, over-long addresses,
 * cancelling, write failures, help and quit are all driven through the same window.
 */
#include "EditorFixture.h"

#include "SchemaCheck.h"
#include "sitemap/FileWriter.h"

#include <QMessageBox>

#include <filesystem>

namespace quillon::test {
namespace {

    // CRLF line ends throughout: files are compared byte for byte, so any other line end or
    // indentation fails every test.
    const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
    const std::string kTail = "</urlset>\r\n";

    // One <url> block as the writer lays it out, with two spaces before <url> and five before its
    // children. An empty field drops its line, which is how an undated row or a "do not specify"
    // choice shows in the file.
    std::string entry(
        const std::string& loc, const std::string& lastmod, const std::string& changefreq, const std::string& priority)
    {
        std::string out = "  <url>\r\n     <loc>" + loc + "</loc>\r\n";
        if (!lastmod.empty())
            out += "     <lastmod>" + lastmod + "</lastmod>\r\n";
        if (!changefreq.empty())
            out += "     <changefreq>" + changefreq + "</changefreq>\r\n";
        if (!priority.empty())
            out += "     <priority>" + priority + "</priority>\r\n";
        return out + "  </url>\r\n";
    }

    class AdvancedSaveTest : public EditorTest {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            // The addresses are given out of order, but the grid lists them a, b, c, and the
            // tests' row numbers rely on that: row 2 is b.html. Only a and c get a date.
            fillStore({ { "http://site.test/b.html?x=1&y=2", "http://site.test/a.html", "http://site.test/c.php" },
                { { "http://site.test/a.html", "2024-01-02" }, { "http://site.test/c.php", "2023-12-31" } }, {} });
            windows.open();
        }

        // Saves the grid under `name` (chosen in the seam) and answers the file's bytes.
        std::string save(const std::string& name)
        {
            // Each dialog shown is recorded, so tests can check its title and filter and that
            // exactly one was asked.
            SaveDialog::setAnswerForTesting([this, name](const SaveDialog& dialog) -> std::optional<QString> {
                asked.push_back(dialog);
                return dir.file(name).c_str();
            });
            QTest::mouseClick(editor.ButtonEnregistreSitemapEvolue, Qt::LeftButton);
            // A name without .xml is written with .xml added, so the read looks for that file.
            return readFile(dir.file(name) + (name.ends_with(".xml") ? "" : ".xml"));
        }

        // Column 4 is priority and column 3 is frequency; item is the list index clicked in the
        // picker, for example priority 10 gives 1.0.
        void pickPriority(int row, int item)
        {
            onModal(
                &editor, [&] { windows.doubleClickCell(4, row); },
                [&](QWidget*) { clickItem(windows.priorite.ListBoxPriorite, item); });
        }
        void pickFrequency(int row, int item)
        {
            onModal(
                &editor, [&] { windows.doubleClickCell(3, row); },
                [&](QWidget*) { clickItem(windows.frequence.ListBoxFrequence, item); });
        }

        std::vector<SaveDialog> asked;
    };

    // Defaults are monthly and 0.5. b.html has no date, so its block has five lines instead of
    // six, and its & is written as &amp;.
    TEST_F(AdvancedSaveTest, RowsAsLoadedGiveSixLinesOrFiveWithoutADate)
    {
        EXPECT_EQ(save("plan"),
            kHead + entry("http://site.test/a.html", "2024-01-02", "monthly", "0.5")
                + entry("http://site.test/b.html?x=1&amp;y=2", "", "monthly", "0.5")
                + entry("http://site.test/c.php", "2023-12-31", "monthly", "0.5") + kTail);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Title.toStdString(), txtenregistrez);
        EXPECT_TRUE(asked[0].Filter.isEmpty());
        // The dialog's file name is updated with the .xml it was saved under.
        EXPECT_EQ(editor.SaveDialog1.FileName.toStdString(), dir.file("plan") + ".xml");
    }

    TEST_F(AdvancedSaveTest, EditsShapeTheEntries)
    {
        windows.doubleClickCell(0, 2);
        pickFrequency(3, 7);
        pickPriority(3, 11);
        pickPriority(1, 10);
        pickFrequency(1, 0);
        EXPECT_EQ(save("plan.xml"),
            kHead + entry("http://site.test/a.html", "2024-01-02", "always", "1.0")
                + entry("http://site.test/c.php", "2023-12-31", "", "") + kTail);
        // Saving changes nothing in the grid and keeps the editor open.
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(windows.column(0), (std::vector<std::string> { "OUI", "NON", "OUI" }));
    }

    // The schema refuses a <urlset> without an entry: with every row unticked, or no row at all, no
    // file is written and a message says why.
    TEST_F(AdvancedSaveTest, NoIncludedRowWritesNoFileAndSaysSo)
    {
        const auto expectNothingWritten = [this](const std::string& name) {
            SaveDialog::setAnswerForTesting(
                [this, name](const SaveDialog&) -> std::optional<QString> { return dir.file(name).c_str(); });
            QString shown;
            onModal(
                &editor, [&] { QTest::mouseClick(editor.ButtonEnregistreSitemapEvolue, Qt::LeftButton); },
                [&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr);
                    shown = box->text();
                    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                });
            EXPECT_EQ(shown.toStdString(), txtaucuneadresse);
            EXPECT_FALSE(std::filesystem::exists(dir.file(name)));
        };
        // Row 1 is ticked, so the Include title unticks every row, leaving nothing to write.
        windows.doubleClickTitle(0);
        expectNothingWritten("vide.xml");

        // A store with no addresses gives a grid with no rows, which is the second way to have
        // nothing to save.
        fillStore({ {}, {}, {} });
        editor.hide(); // hidden, not closed: closing after changes asks first
        windows.open();
        expectNothingWritten("empty.xml");
    }

    TEST_F(AdvancedSaveTest, FrequencyKeywordsAreTheSameInBothLanguages)
    {
        std::string files[2];
        for (Language language : { Language::French, Language::English }) {
            windows.useLanguage(language);
            editor.hide(); // hidden, not closed: closing after changes asks first
            windows.open();
            // Rows 1 to 3 get frequency items 5 to 7. Row 2 then gets priority 0, which is written
            // as 0.0.
            for (int item = 0; item < 3; ++item)
                pickFrequency(item + 1, item + 5); // yearly, never, do not specify
            pickPriority(2, 0);
            // The bool indexes the array: 0 for French, 1 for English.
            files[language == Language::English] = save("plan.xml");
        }
        EXPECT_EQ(files[0],
            kHead + entry("http://site.test/a.html", "2024-01-02", "yearly", "0.5")
                + entry("http://site.test/b.html?x=1&amp;y=2", "", "never", "0.0")
                + entry("http://site.test/c.php", "2023-12-31", "", "0.5") + kTail);
        // Identical bytes: the file's keywords do not follow the language of the grid's labels.
        EXPECT_EQ(files[1], files[0]);
    }

    TEST_F(AdvancedSaveTest, SavingTwiceWritesTheGridAtEachMoment)
    {
        const std::string first = save("un.xml");
        EXPECT_EQ(save("deux.xml"), first);
        // Unticking row 1 removes a.html from the third file, while the first file on disk keeps
        // its earlier content.
        windows.doubleClickCell(0, 1);
        const std::string third = save("trois.xml");
        EXPECT_EQ(third,
            kHead + entry("http://site.test/b.html?x=1&amp;y=2", "", "monthly", "0.5")
                + entry("http://site.test/c.php", "2023-12-31", "monthly", "0.5") + kTail);
        EXPECT_EQ(readFile(dir.file("un.xml")), first);
    }

    TEST_F(AdvancedSaveTest, NonUtf8UrlBytesAreKeptInTheGridAndPercentEncodedInTheFile)
    {
        const std::string latin1 = "http://site.test/caf\xE9.html";
        fillStore({ { latin1 }, {}, {} });
        editor.hide(); // hidden, not closed: closing after changes asks first
        windows.open();
        // Shown in a readable form, kept as the store gave it.
        EXPECT_EQ(editor.cell(1, 1), QString::fromUtf8("http://site.test/caf\xEF\xBF\xBD.html"));
        EXPECT_EQ(editor.cellBytes(1, 1), latin1);
        // Written as %E9: a raw Latin-1 byte would make the whole document not well-formed UTF-8.
        EXPECT_EQ(save("latin.xml"), kHead + entry("http://site.test/caf%E9.html", "", "monthly", "0.5") + kTail);
    }

    // An address over the protocol's 2,048 characters is left out of the file, which stays valid,
    // and a message after the write says how many were.
    TEST_F(AdvancedSaveTest, TooLongAddressesAreLeftOutAndCountedInAMessage)
    {
        // 17 characters of prefix plus 2100 plus 5 comes to 2122, over the 2,048 limit.
        const std::string tooLong = "http://site.test/" + std::string(2100, 'L') + ".html";
        fillStore({ { "http://site.test/a.html", tooLong }, {}, {} });
        editor.close();
        windows.open();
        editor.setSiteRoot("http://site.test");
        SaveDialog::setAnswerForTesting(
            [this](const SaveDialog&) -> std::optional<QString> { return dir.file("long.xml").c_str(); });
        QString shown;
        onModal(
            &editor, [&] { QTest::mouseClick(editor.ButtonEnregistreSitemapEvolue, Qt::LeftButton); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                shown = box->text();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
        // The message is the translated text followed by the count, here 1.
        EXPECT_EQ(shown.toStdString(), txtadressestroplongues + "1");
        const std::string written = readFile(dir.file("long.xml"));
        EXPECT_EQ(written, kHead + entry("http://site.test/a.html", "", "monthly", "0.5") + kTail);
        EXPECT_EQ(schemaErrors(written, sitemapSchema()), "");
        EXPECT_TRUE(editor.isVisible());
    }

    TEST_F(AdvancedSaveTest, CancelWritesNothing)
    {
        // The dialog's answer is empty, as when the user cancels, so no .xml file may appear in
        // the folder.
        SaveDialog::setAnswerForTesting([](const SaveDialog&) { return std::nullopt; });
        QTest::mouseClick(editor.ButtonEnregistreSitemapEvolue, Qt::LeftButton);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_NE(entry.path().extension(), ".xml") << entry.path();
    }

    TEST_F(AdvancedSaveTest, AWriteErrorReachesTheCallerAndLeavesTheEditorAsItWas)
    {
        // Row 3 is unticked first, so the include states compared afterwards are not all defaults.
        windows.doubleClickCell(0, 3);
        const auto before = editor.gridRows();
        SaveDialog::setAnswerForTesting(
            [this](const SaveDialog&) -> std::optional<QString> { return dir.file("absent/plan.xml").c_str(); });
        // The folder "absent" does not exist. A direct call lets FileWriteError escape, while the
        // button click in the next test shows it in a message instead.
        EXPECT_THROW(editor.ButtonEnregistreSitemapEvolueClick(), FileWriteError);
        EXPECT_TRUE(editor.isVisible());
        const auto after = editor.gridRows();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i].inclure, before[i].inclure);
    }

    TEST_F(AdvancedSaveTest, AWriteErrorFromTheButtonIsShownAndTheEditorStaysOpen)
    {
        SaveDialog::setAnswerForTesting(
            [this](const SaveDialog&) -> std::optional<QString> { return dir.file("absent/plan.xml").c_str(); });
        // No general error handling runs behind these tests: the message comes from the window itself.
        onModal(
            &editor, [&] { QTest::mouseClick(editor.ButtonEnregistreSitemapEvolue, Qt::LeftButton); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->text().contains("plan.xml")) << box->text().toStdString();
                EXPECT_EQ(box->icon(), QMessageBox::Critical);
                EXPECT_EQ(box->windowTitle(), "Quillon");
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
        EXPECT_TRUE(editor.isVisible());
        // The failed write creates no folder on the way.
        EXPECT_FALSE(std::filesystem::exists(dir.file("absent")));

        // The editor carries on: the next save writes.
        EXPECT_EQ(save("plan.xml").substr(0, kHead.size()), kHead);
    }

    // The help text stores its breaks as \r; the box shows each one as \n, one for one, and holds
    // no \r. Quit hides the editor with a Rejected result.
    TEST_F(AdvancedSaveTest, HelpShowsTheTextWithLineBreaksAndQuitCloses)
    {
        onModal(
            &editor, [&] { QTest::mouseClick(editor.ButtonAide, Qt::LeftButton); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->text().startsWith(
                    "Pour demander à inclure ou non un fichier cochez ou décochez dans la colonne 'Inclure'.\n"));
                EXPECT_FALSE(box->text().contains('\r'));
                EXPECT_EQ(box->icon(), QMessageBox::Information);
                EXPECT_EQ(box->windowTitle(), "Quillon");
                EXPECT_EQ(box->text().count('\n'), QString::fromStdString(aideevolue).count('\r'));
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
        EXPECT_TRUE(editor.isVisible());

        QTest::mouseClick(editor.ButtonQuitte, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Rejected);
    }

} // namespace
} // namespace quillon::test
