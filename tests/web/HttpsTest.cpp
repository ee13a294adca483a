#include "TempDir.h"
#include "TestCertificate.h"
#include "TestServer.h"
#include "WebTestSupport.h"
#include "base/CoreError.h"
#include "web/HttpClient.h"
#include "web/PageFetch.h"

#include <gtest/gtest.h>

#include <string>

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
        test::writeFile(m_folder.file("not-a-certificate.pem"), "hello\n");
        for (const std::string& file : { m_folder.file("missing.pem"), m_folder.file("not-a-certificate.pem") }) {
            try {
                setExtraCertificateAuthority(file);
                ADD_FAILURE() << file << " was accepted";
            } catch (const CoreError& e) {
                EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            }
        }
        TestServer trusted(m_trusted);
        serveSite(trusted);
        EXPECT_FALSE(test::poolRequest(trusted.url("/index.html")).ok);
    }

} // namespace
} // namespace quillon
