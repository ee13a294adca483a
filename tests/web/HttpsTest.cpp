#include "TempDir.h"
#include "TestCertificate.h"
#include "TestServer.h"
#include "WebTestSupport.h"
#include "base/CoreError.h"
#include "texts/Textes.h"
#include "web/HttpClient.h"
#include "web/PageFetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::RecordingLog;
    using test::TempDir;
    using test::TestCertificate;
    using test::TestServer;

    // Puts the process back on the system's store alone, whatever the test did.
    class HttpsTest : public ::testing::Test {
    protected:
        void TearDown() override { setExtraCertificateAuthority(""); }

        TempDir m_folder;
        TestCertificate m_trusted = test::makeTestCertificate(m_folder.path().string(), "trusted");
        TestCertificate m_other = test::makeTestCertificate(m_folder.path().string(), "other");
    };

    void serveSite(TestServer& server)
    {
        server.server().Get("/index.html",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("<a href='a.html'>", "text/html"); });
        server.start();
    }

    TEST_F(HttpsTest, theGivenAuthorityIsTrustedAndNoOtherOne)
    {
        TestServer trusted(m_trusted);
        serveSite(trusted);
        TestServer other(m_other);
        serveSite(other);

        // The system's store alone knows neither authority: both fail as a request without an answer.
        RecordingLog log;
        EXPECT_TRUE(recupereliens(trusted.url("/index.html"), log).links.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], trusted.url("/index.html") + " - erreur [-1]");

        setExtraCertificateAuthority(m_trusted.authorityFile);
        log.lines.clear();
        EXPECT_EQ(recupereliens(trusted.url("/index.html"), log).links, std::vector<std::string> { "a.html" });
        EXPECT_TRUE(log.lines.empty());
        EXPECT_FALSE(datedernieremodif(trusted.url("/index.html"), log).empty());

        // A server whose certificate another authority signed still fails.
        EXPECT_TRUE(recupereliens(other.url("/index.html"), log).links.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], other.url("/index.html") + " - erreur [-1]");
        const HttpResponse response = test::poolRequest(other.url("/index.html"));
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.status, -1);

        // Plain http is untouched by the setting.
        TestServer plain;
        serveSite(plain);
        EXPECT_EQ(recupereliens(plain.url("/index.html"), log).links, std::vector<std::string> { "a.html" });
    }

    TEST_F(HttpsTest, anUnreadableAuthorityIsRefusedAndChangesNothing)
    {
        chargeanglais();
        const std::string good = test::readFile(m_trusted.authorityFile);
        // A line of the certificate's base64 taken out: the DER inside no longer holds together.
        std::string cut = good;
        const auto secondLine = cut.find('\n', cut.find('\n') + 1) + 1;
        cut.erase(secondLine, cut.find('\n', secondLine) + 1 - secondLine);
        const std::string broken = "-----BEGIN CERTIFICATE-----\nnot base64!\n-----END CERTIFICATE-----\n";
        test::writeFile(m_folder.file("not-a-certificate.pem"), "hello\n");
        test::writeFile(m_folder.file("bad-block.pem"), good + broken);
        test::writeFile(m_folder.file("cut.pem"), cut);
        test::writeFile(m_folder.file("no-end.pem"), good + "-----BEGIN CERTIFICATE-----\nMIIB\n");
        test::writeFile(m_folder.file("huge.pem"), good);
        std::filesystem::resize_file(m_folder.file("huge.pem"), 10 * 1000 * 1000 + 1);
        struct Case {
            std::string file;
            std::string message; // what the message starts with, "" for any
        };
        const std::vector<Case> cases = {
            { m_folder.file("missing.pem"), "" },
            { m_folder.file("not-a-certificate.pem"), "" },
            // Not read at all: a device or a folder could be read for ever, or is no file.
            { "/dev/urandom", txtcacertnonfichier },
            { m_folder.path().string(), txtcacertnonfichier },
            { m_folder.file("huge.pem"), txtcacerttropgros },
            // One block that does not parse would make every https request fail.
            { m_folder.file("bad-block.pem"), txtcacertbloc },
            { m_folder.file("cut.pem"), txtcacertbloc },
            { m_folder.file("no-end.pem"), txtcacertbloc },
        };
        for (const Case& c : cases) {
            try {
                setExtraCertificateAuthority(c.file);
                ADD_FAILURE() << c.file << " was accepted";
            } catch (const CoreError& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(c.file), std::string::npos) << message;
                EXPECT_TRUE(message.starts_with(c.message)) << message;
            }
        }
        // Comments around the blocks, as system bundles have them, are fine.
        test::writeFile(m_folder.file("commented.pem"), "# the test authority\n" + good + "\n# end\n");
        EXPECT_NO_THROW(setExtraCertificateAuthority(m_folder.file("commented.pem")));
        setExtraCertificateAuthority("");
        TestServer trusted(m_trusted);
        serveSite(trusted);
        EXPECT_FALSE(test::poolRequest(trusted.url("/index.html")).ok);
    }

} // namespace
} // namespace quillon
