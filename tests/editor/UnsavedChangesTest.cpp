// Closing the editor after changes that were not saved asks Save / Discard / Cancel first.

#include "EditorFixture.h"

#include <QMessageBox>

#include <filesystem>
#include <optional>

namespace quillon::test {
namespace {

    // Every test starts from a store filled with two page URLs and with the editor windows opened,
    // so there is a grid whose cells a test can change.
    class UnsavedChangesTest : public EditorTest {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            fillStore({ { "http://site.test/1.html", "http://site.test/2.html" }, {}, {} });
            windows.open();
        }

        // Double-clicking the include cell of row 1 is the one change these tests make; the first
        // test later expects that cell to hold kNon while the editor stays open.
        void change() { windows.doubleClickCell(SitemapGridModel::ColInclure, 1); }

        // Resolves a name inside the fixture's directory, so each file a save writes lands there.
        std::string file(const char* name) const { return dir.file(name); }

        // The save dialog answers `name`, or cancels when there is none.
        void saveDialogAnswers(std::optional<std::string> name)
        {
            // Installs a hook that answers the save dialog instead of a user; returning nullopt
            // stands for Cancel. The lambda captures `name` by value, so the answer outlives this
            // call.
            SaveDialog::setAnswerForTesting([name](const SaveDialog&) -> std::optional<QString> {
                if (!name)
                    return std::nullopt;
                return QString::fromStdString(*name);
            });
        }
    };

    // The three routes to closing the editor; each test repeats all its cases once per route, so
    // the question must behave the same whichever route is taken.
    const std::vector<std::pair<const char*, std::function<void(TFormSitemapEvolue&)>>> kWaysToClose = {
        { "Quit button", [](TFormSitemapEvolue& e) { QTest::mouseClick(e.ButtonQuitte, Qt::LeftButton); } },
        { "Escape", [](TFormSitemapEvolue& e) { QTest::keyClick(&e, Qt::Key_Escape); } },
        { "close control", [](TFormSitemapEvolue& e) { e.close(); } },
    };

    TEST_F(UnsavedChangesTest, EachAnswerOfTheQuestionDoesWhatItSays)
    {
        // `closes` is whether the editor is hidden afterwards, `written` whether plan.xml exists
        // afterwards.
        struct Case {
            const char* name;
            const char* button;
            std::optional<std::string> saveAs; // the save dialog's answer; nullopt cancels it
            bool closes;
            bool written;
        };
        // "absent/plan.xml" names a directory this test never creates, and the case expects no
        // file and an editor still open. A failed write, like a cancelled dialog, keeps the change
        // and the window.
        const Case cases[] = {
            { "save", "ButtonSave", "plan.xml", true, true },
            { "save, dialog cancelled", "ButtonSave", std::nullopt, false, false },
            { "save, write failed", "ButtonSave", "absent/plan.xml", false, false },
            { "discard", "ButtonDiscard", "plan.xml", true, false },
            { "cancel", "ButtonCancel", "plan.xml", false, false },
        };
        // Three routes times five cases make fifteen runs on one editor, so each run first resets
        // the file and the window.
        for (const auto& [way, closeIt] : kWaysToClose) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(way) + ", " + c.name);
                // A save from an earlier run would leave plan.xml behind, and `written` is checked
                // by existence alone.
                std::filesystem::remove(file("plan.xml"));
                // Runs that close the editor leave it hidden, so it is reopened here; runs that
                // keep it open hide it themselves at the end.
                if (!editor.isVisible())
                    windows.open();
                change();
                // Without unsaved changes no question would be asked and the modal check below
                // would fail.
                ASSERT_TRUE(editor.hasUnsavedChanges());
                // Turns the case's bare name into a path inside the fixture's directory; nullopt
                // passes through as a cancelled dialog.
                saveDialogAnswers(c.saveAs ? std::optional(file(c.saveAs->c_str())) : std::nullopt);
                // A failed write shows its message once the question has closed: answered with OK.
                QTimer errorAnswer;
                // Polls every 5 ms for the error message and answers only a QMessageBox whose
                // objectName is "MessageBox"; in runs where nothing fails it finds nothing to
                // click. The timer stops when it goes out of scope at the end of the run.
                errorAnswer.setInterval(5);
                QObject::connect(&errorAnswer, &QTimer::timeout, [] {
                    auto* error = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (error && error->objectName() == "MessageBox")
                        error->button(QMessageBox::Ok)->click();
                });
                errorAnswer.start();
                // onModal runs the close and hands the modal it opens to the checker, which
                // inspects the question and clicks the case's button.
                onModal(
                    &editor, [&] { closeIt(editor); },
                    [&](QWidget* modal) {
                        auto* box = qobject_cast<QMessageBox*>(modal);
                        ASSERT_NE(box, nullptr);
                        EXPECT_EQ(box->windowTitle(), "Quillon");
                        EXPECT_EQ(box->icon(), QMessageBox::Question);
                        EXPECT_EQ(box->text().toStdString(), txtmodifsnonenregistrees);
                        // Buttons are found by objectName, so the answer does not depend on the
                        // language of their labels.
                        auto* button = box->findChild<QPushButton*>(c.button);
                        ASSERT_NE(button, nullptr);
                        button->click();
                    });
                // Gives pending events a turn before the window and the file are checked.
                QCoreApplication::processEvents();
                EXPECT_EQ(editor.isVisible(), !c.closes);
                EXPECT_EQ(std::filesystem::exists(file("plan.xml")), c.written);
                if (!c.closes) {
                    // Still open, the change still there.
                    EXPECT_EQ(editor.cellBytes(SitemapGridModel::ColInclure, 1), kNon);
                    // hide() sends no close event in Qt, so the editor is put away without asking
                    // the question again.
                    editor.hide();
                }
            }
        }
    }

    // With nothing unsaved, either because nothing was changed or because a save came first, every
    // route closes the editor with no modal at all.
    TEST_F(UnsavedChangesTest, UnchangedOrSavedTheEditorClosesAtOnce)
    {
        for (const auto& [way, closeIt] : kWaysToClose) {
            for (bool saveFirst : { false, true }) {
                SCOPED_TRACE(std::string(way) + (saveFirst ? ", saved" : ", unchanged"));
                // Each run ends with the editor closed, so it is reopened at the start of every
                // run.
                windows.open();
                if (saveFirst) {
                    change();
                    saveDialogAnswers(file("saved.xml"));
                    // The save button answers through the same dialog hook, and a successful save
                    // is what must clear hasUnsavedChanges().
                    QTest::mouseClick(editor.ButtonEnregistreSitemapEvolue, Qt::LeftButton);
                    ASSERT_TRUE(std::filesystem::exists(file("saved.xml")));
                }
                EXPECT_FALSE(editor.hasUnsavedChanges());
                expectNoModal(&editor, [&] { closeIt(editor); });
                EXPECT_FALSE(editor.isVisible());
            }
        }
    }

    TEST_F(UnsavedChangesTest, TheQuestionSpeaksTheLanguageInForce)
    {
        // The language is chosen before the change, so the question and its three buttons are
        // built in English; Cancel must leave the editor open.
        windows.useLanguage(Language::English);
        change();
        onModal(
            &editor, [&] { editor.close(); },
            [](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->text(),
                    "Your changes have not been saved in a sitemap. Do you want to save it before "
                    "closing?");
                EXPECT_EQ(box->findChild<QPushButton*>("ButtonSave")->text(), "Save");
                EXPECT_EQ(box->findChild<QPushButton*>("ButtonDiscard")->text(), "Close without saving");
                EXPECT_EQ(box->findChild<QPushButton*>("ButtonCancel")->text(), "Cancel");
                box->findChild<QPushButton*>("ButtonCancel")->click();
            });
        EXPECT_TRUE(editor.isVisible());
    }

} // namespace
} // namespace quillon::test
