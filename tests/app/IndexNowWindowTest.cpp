// IndexNow in the window: the key's Options item kept with the settings and refused when malformed, the
// Submit changes action enabled only with a key after a scan with a project, and a submission to a
// loopback endpoint reported in the log.

#include "AppTestSupport.h"
#include "IndexNowEndpoint.h"

#include "texts/IndexNowTexts.h"

#include <QAction>
#include <QFile>
#include <QInputDialog>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <nlohmann/json.hpp>

#include <set>

namespace quillon::test {
namespace {

    // A key of letters, digits and a hyphen. It also names the key file the test site serves as
    // /<key>.txt.
    constexpr const char* kKey = "abcd1234-window";

    // Opens the user-scope INI settings under "quillon"/"quillon" as a new object on each call, so
    // each check reads what the app has stored.
    QSettings settings()
    {
        return QSettings(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon"));
    }

    // Each test points XDG_DATA_HOME into the test's home and puts the previous value back when
    // the fixture is destroyed.
    class IndexNowWindowTest : public AppTest {
    protected:
        IndexNowWindowTest()
            : m_previousData(qgetenv("XDG_DATA_HOME"))
        {
            qputenv("XDG_DATA_HOME", QFile::encodeName(home() + "/data"));
        }
        ~IndexNowWindowTest() override { qputenv("XDG_DATA_HOME", m_previousData); }

        // Finds a menu action of the main window by object name and returns null if there is none,
        // which the first test asserts against.
        QAction* item(const char* name) { return form().findChild<QAction*>(QLatin1String(name)); }
        QAction* keyItem() { return item("MenuItemCleIndexNow"); }
        QAction* submitItem() { return item("MenuItemSoumettre"); }

        // Opens the key's input and types `key` into it (the empty text clears it).
        void typeKey(const QString& key)
        {
            // The input dialog gets the text and is accepted. Any other modal, such as the refusal
            // of a malformed key, gets the fixture's usual answer.
            m_modals.setAnswer([&](QWidget* modal) {
                if (auto* input = qobject_cast<QInputDialog*>(modal)) {
                    EXPECT_EQ(input->objectName(), "IndexNowKeyInput");
                    input->setTextValue(key);
                    input->accept();
                    return;
                }
                m_modals.answerMessage(modal);
            });
            // The trigger and settle both run inside this call, so the captured reference to key
            // is still valid when the dialog is answered.
            keyItem()->trigger();
            settle();
        }

    private:
        QByteArray m_previousData;
    };

    TEST_F(IndexNowWindowTest, TheKeyIsKeptWithTheSettingsAndAMalformedOneRefused)
    {
        startApp();
        ASSERT_NE(keyItem(), nullptr);
        ASSERT_NE(submitItem(), nullptr);
        EXPECT_EQ(keyItem()->text(), QString::fromStdString(indexNowText(IndexNowText::KeyItem)));
        EXPECT_EQ(keyItem()->text(), QStringLiteral("Clé IndexNow…"));
        EXPECT_EQ(submitItem()->text(), QStringLiteral("Soumettre les changements"));
        // Nothing can be submitted before any scan.
        EXPECT_FALSE(submitItem()->isEnabled());

        // A space and '!' make the key malformed. The refusal is the only message, and nothing is
        // written under indexNowKey.
        typeKey(QStringLiteral("bad key!"));
        ASSERT_EQ(m_modals.messages.size(), 1u);
        EXPECT_EQ(m_modals.messages[0], QString::fromStdString(indexNowText(IndexNowText::InvalidKey)));
        EXPECT_FALSE(settings().contains(QStringLiteral("indexNowKey")));

        typeKey(QString::fromLatin1(kKey));
        EXPECT_EQ(settings().value(QStringLiteral("indexNowKey")).toString(), QString::fromLatin1(kKey));
        // The app is dropped and started again to show that the key comes back from the settings,
        // not from memory.
        m_app.reset();
        startApp();
        // Still there, and the input opens on it; still no project, so nothing to submit.
        m_modals.setAnswer([&](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->textValue(), QString::fromLatin1(kKey));
            // Rejecting the input leaves the stored key as it was.
            input->reject();
        });
        keyItem()->trigger();
        settle();
        EXPECT_FALSE(submitItem()->isEnabled());

        // An empty text removes the key. The message count stays at one, so clearing shows no
        // message.
        typeKey(QString());
        EXPECT_FALSE(settings().contains(QStringLiteral("indexNowKey")));
        EXPECT_EQ(m_modals.messages.size(), 1u);
    }

    TEST_F(IndexNowWindowTest, SubmitsTheChangesOfAScanWithAProjectToTheEndpoint)
    {
        SmallSite site;
        // The site serves the key file, holding the key and a newline, next to its pages.
        site.setPage("/" + std::string(kKey) + ".txt", FixturePage(std::string(kKey) + "\n"));
        IndexNowEndpoint endpoint;
        // The endpoint is stored before the app starts, so the submission goes to the loopback
        // endpoint.
        settings().setValue(QStringLiteral("indexNowEndpoint"), QString::fromStdString(endpoint.url()));
        startApp();

        // A scan without a project: nothing to submit, key or not.
        typeKey(QString::fromLatin1(kKey));
        scan(site.root() + "/");
        EXPECT_FALSE(submitItem()->isEnabled());

        // This turns the project on for the next scan. Triggering it again at the end turns it
        // off.
        form().findChild<QAction*>(QStringLiteral("MenuItemRemember"))->trigger();
        // With a project but no key, the scan leaves Submit disabled. Typing the key afterwards
        // enables it with no new scan.
        typeKey(QString());
        scan(site.root() + "/");
        EXPECT_FALSE(submitItem()->isEnabled());
        typeKey(QString::fromLatin1(kKey));
        ASSERT_TRUE(submitItem()->isEnabled());

        // The expected log line names the 5 URLs of the small site and the endpoint's URL. The
        // body below must carry the same 5.
        const std::string done = messageSoumises(5, endpoint.url());
        submitItem()->trigger();
        // The submission finishes asynchronously, so the test waits up to 20 s for the done line
        // and prints the whole log if it never comes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return memoLines().contains(QString::fromStdString(done)); }, 20000))
            << memoLines().join(QLatin1Char('\n')).toStdString();
        const QStringList lines = memoLines();
        // The line just before the done line is the Submitting notice.
        EXPECT_EQ(lines[lines.size() - 2], QString::fromStdString(indexNowText(IndexNowText::Submitting)));
        ASSERT_EQ(endpoint.posts().size(), 1u);
        const nlohmann::json body = nlohmann::json::parse(endpoint.posts()[0].body);
        EXPECT_EQ(body.at("key"), kKey);
        EXPECT_EQ(body.at("urlList").size(), 5u);
        // After submitting, both Submit and Scan are enabled again.
        EXPECT_TRUE(submitItem()->isEnabled());
        EXPECT_TRUE(form().ButtonScan1->isEnabled());

        // Again: nothing new since.
        submitItem()->trigger();
        const std::string nothing = indexNowText(IndexNowText::NothingToSubmit);
        ASSERT_TRUE(QTest::qWaitFor([&] { return memoLines().last() == QString::fromStdString(nothing); }, 20000))
            << memoLines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(endpoint.posts().size(), 1u);
        EXPECT_TRUE(m_modals.messages.empty());

        // The next scan goes without the project: there is nothing of it to submit.
        form().findChild<QAction*>(QStringLiteral("MenuItemRemember"))->trigger();
        scan(site.root() + "/");
        EXPECT_FALSE(submitItem()->isEnabled());
    }

} // namespace
} // namespace quillon::test
