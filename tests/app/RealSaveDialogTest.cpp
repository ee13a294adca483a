// The two sitemap writers through the real file dialog: the name it proposes and the file written
// under exactly that name, the folder it starts in (the last one saved to, kept across runs, else
// Documents, else home), and the log and status line that say where the sitemap went.

#include "AppTestSupport.h"

#include "SchemaCheck.h"
#include "app/SavedNotice.h"
#include "editor/TFormSitemapEvolue.h"
#include "gui/SaveDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <filesystem>

namespace quillon::test {
namespace {

    // What the real dialog showed when it opened.
    struct Shown {
        QString folder;
        QString name;
    };

    class RealSaveDialogTest : public OpeningAppTest {
    protected:
        void scanSite()
        {
            scan(m_site.root());
            ASSERT_TRUE(form().ButtonCreeSitemap->isVisible());
        }

        // Opens the save dialog of `advanced`'s writer, notes what it shows, types `typed` over the
        // proposed name when given, and presses Save.
        Shown saveThroughDialog(bool advanced, const std::optional<QString>& typed = std::nullopt)
        {
            Shown shown;
            const auto answerDialog = [&](QWidget* modal) {
                if (qobject_cast<QMessageBox*>(modal) != nullptr) {
                    m_modals.answerMessage(modal);
                    return;
                }
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (dialog == nullptr) {
                    ADD_FAILURE() << "expected the file dialog, got " << modal->objectName().toStdString();
                    modal->close();
                    return;
                }
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                shown.folder = dialog->directory().absolutePath();
                shown.name = edit->text();
                if (typed) {
                    // Typed as a user types, over the proposal, in the focused name box.
                    QApplication::setActiveWindow(dialog);
                    edit->setFocus();
                    edit->selectAll();
                    QTest::keyClicks(edit, *typed);
                }
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
            };
            if (!advanced) {
                m_modals.setAnswer(answerDialog);
                form().ButtonCreeSitemap->click();
            } else {
                bool inEditor = false;
                m_modals.setAnswer([&](QWidget* modal) {
                    if (auto* editor = qobject_cast<TFormSitemapEvolue*>(modal)) {
                        if (inEditor)
                            return; // its buttons are on their way
                        inEditor = true;
                        // From an event of its own: the file dialog it opens is answered by this same
                        // timer, which does not fire again while its own handler runs.
                        QTimer::singleShot(0, editor, [editor] {
                            editor->ButtonEnregistreSitemapEvolue->click();
                            editor->ButtonQuitte->click();
                        });
                        return;
                    }
                    answerDialog(modal);
                });
                form().ButtonCreeSitemapEvolue->click();
            }
            m_modals.setAnswer([this](QWidget* modal) { m_modals.answerMessage(modal); });
            return shown;
        }

        SmallSite m_site;
    };

    // Both writers propose "sitemap.xml", write exactly that file, propose it again next time, and say
    // where it went in the log and the status bar, whose button opens the folder.
    TEST_F(RealSaveDialogTest, BothWritersProposeSitemapXmlAndWriteExactlyTheNameShown)
    {
        for (const bool advanced : { false, true }) {
            SCOPED_TRACE(advanced);
            std::filesystem::remove_all(home().toStdString());
            std::filesystem::create_directory(home().toStdString());
            const QString written = QDir(home()).filePath(QStringLiteral("sitemap.xml"));
            startApp();
            scanSite();

            const Shown first = saveThroughDialog(advanced);
            EXPECT_EQ(first.folder, home());
            EXPECT_EQ(first.name, "sitemap.xml");
            ASSERT_TRUE(QFileInfo(written).isFile());
            EXPECT_EQ(QDir(home()).entryList(QDir::Files), QStringList { "sitemap.xml" });
            EXPECT_EQ(schemaErrors(readFile(written.toStdString()), sitemapSchema()), "");

            EXPECT_EQ(memoLines().constLast(), "Plan du site enregistré : " + written);
            EXPECT_TRUE(form().SavedNotice1->isVisible());
            EXPECT_EQ(form().SavedNotice1->LabelEnregistre->text(), "Plan du site enregistré : " + written);
            m_opened.clear();
            form().SavedNotice1->ButtonOuvreDossier->click();
            EXPECT_EQ(m_opened, std::vector<QUrl> { QUrl::fromLocalFile(home()) });

            // The same proposal again: replacing the file is asked first.
            const Shown second = saveThroughDialog(advanced);
            EXPECT_EQ(second.folder, home());
            EXPECT_EQ(second.name, "sitemap.xml");
            EXPECT_EQ(QDir(home()).entryList(QDir::Files), QStringList { "sitemap.xml" });
            m_app.reset();
            QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon"))
                .clear();
        }
    }

    // The start folder: home without a Documents folder, Documents once there is one, then the folder
    // of the last save, after a restart too, and Documents again once that folder is gone.
    TEST_F(RealSaveDialogTest, TheDialogStartsInTheLastFolderSavedToAcrossRunsElseDocumentsElseHome)
    {
        startApp();
        scanSite();
        EXPECT_EQ(saveThroughDialog(false, QStringLiteral("first.xml")).folder, home());

        const QString documents = QDir(home()).filePath(QStringLiteral("Documents"));
        QDir().mkpath(documents);
        const QString out = QString::fromStdString(m_dir.file("out"));
        QDir().mkpath(out);
        // The last save folder is home now, where "first.xml" went.
        EXPECT_EQ(saveThroughDialog(false, QDir(out).filePath(QStringLiteral("plan.xml"))).folder, home());
        EXPECT_TRUE(QFileInfo(QDir(out).filePath(QStringLiteral("plan.xml"))).isFile());

        m_app.reset();
        startApp();
        scanSite();
        const Shown afterRestart = saveThroughDialog(true, QStringLiteral("advanced.xml"));
        EXPECT_EQ(afterRestart.folder, out);
        EXPECT_EQ(afterRestart.name, "sitemap.xml");
        EXPECT_TRUE(QFileInfo(QDir(out).filePath(QStringLiteral("advanced.xml"))).isFile());

        QDir(out).removeRecursively();
        EXPECT_EQ(saveThroughDialog(false, QStringLiteral("again.xml")).folder, documents);
        EXPECT_TRUE(QFileInfo(QDir(documents).filePath(QStringLiteral("again.xml"))).isFile());
        EXPECT_TRUE(m_modals.messages.empty());
    }

} // namespace
} // namespace quillon::test
