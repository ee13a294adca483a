// The window and the command line in one folder: whichever scans first keeps the store; the other is
// refused with a message and changes nothing, and the window's start-up reset and close drop leave a
// store that the command line is scanning alone.

#include "AppTestSupport.h"
#include "CliRunner.h"
#include "HeldSite.h"

#include "base/Settings.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace quillon::test {
namespace {

    using Texts = std::vector<std::string>;

    class StoreSharingTest : public AppTest {
    protected:
        // Runs quillon-cli, quiet, in the working folder, in the tests' own locale.
        CliRun runCli(const Texts& arguments)
        {
            Texts args = { "--quiet" };
            args.insert(args.end(), arguments.begin(), arguments.end());
            return test::runCli(args, m_dir.path(), { "LANG=C.UTF-8", "LC_ALL=C.UTF-8" });
        }

        Texts storedUrls()
        {
            Texts urls;
            for (const StoredUrl& row : UrlStore(settings::kStoreFile).allRows())
                urls.push_back(row.url);
            return urls;
        }

        HeldSite m_site;
    };

    TEST_F(StoreSharingTest, TheWindowLeavesAloneAStoreTheCommandLineIsScanning)
    {
        // One request at a time: while /slow.html is held the command line has nothing else in hand,
        // so its store stays as it is (with pages fetched ahead it would go on with the page before).
        std::future<CliRun> cli = std::async(std::launch::async, [this] {
            return runCli({ "--connections", "1", "--simple", "cli.xml", m_site.root() });
        });
        const ReleaseOnExit release { m_site };
        ASSERT_TRUE(m_site.waitUntilHeld());
        const Texts held = storedUrls();
        ASSERT_FALSE(held.empty());

        chargefrancais();
        const QString refused = QString::fromStdString(messageScanEnCours(settings::kStoreFile));
        // The start-up reset, a scan and the close drop: each refused with the message, none touching the store.
        startApp();
        form().EditUrlScan->setText(QString::fromStdString(m_site.root()));
        mouseClick(form().ButtonScan1);
        settle();
        EXPECT_TRUE(form().ButtonScan1->isEnabled());
        form().ButtonQuitter->click();
        settle();
        EXPECT_EQ(m_modals.messages, (std::vector<QString> { refused, refused, refused }));
        EXPECT_EQ(storedUrls(), held);

        m_site.release();
        const CliRun run = cli.get();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(storedUrls(), m_site.pages());
        const std::string simple = fileBytes("cli.xml");
        for (const std::string& page : m_site.pages())
            EXPECT_NE(simple.find("<loc>" + page + "</loc>"), std::string::npos) << page;
    }

    TEST_F(StoreSharingTest, TheCommandLineIsRefusedWhileTheWindowScans)
    {
        CliRun cli;
        m_site.whileHeld([&] {
            cli = runCli({ "--simple", "cli.xml", m_site.root() });
            m_site.release();
        });
        startApp();
        scan(m_site.root());

        EXPECT_EQ(cli.exitCode, 1);
        EXPECT_EQ(cli.err, "quillon-cli: " + messageScanEnCours(settings::kStoreFile) + "\n");
        EXPECT_FALSE(std::filesystem::exists(m_dir.file("cli.xml")));
        EXPECT_TRUE(m_modals.messages.empty());
        EXPECT_EQ(storedUrls(), m_site.pages());
        EXPECT_EQ(memoLines().size(), 4);
    }

    // A quillon.s3db that another program made is never emptied: start-up, scan and close each say so.
    TEST_F(StoreSharingTest, TheWindowLeavesAForeignStoreByteForByte)
    {
        {
            SQLite::Database db(settings::kStoreFile, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE Notes (Body TEXT)");
            db.exec("INSERT INTO Notes VALUES ('keep me')");
        }
        const std::string bytes = fileBytes(settings::kStoreFile);
        m_site.release();

        chargefrancais();
        const QString refused = QString::fromStdString(messageBaseEtrangere(settings::kStoreFile));
        startApp();
        form().EditUrlScan->setText(QString::fromStdString(m_site.root()));
        mouseClick(form().ButtonScan1);
        settle();
        form().ButtonQuitter->click();
        settle();
        EXPECT_EQ(m_modals.messages, (std::vector<QString> { refused, refused, refused }));
        m_app.reset();
        EXPECT_EQ(fileBytes(settings::kStoreFile), bytes);
    }

} // namespace
} // namespace quillon::test
