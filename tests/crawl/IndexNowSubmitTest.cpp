// A project's changes submitted to a loopback IndexNow endpoint: the key file checked before anything is
// sent, batches of at most 10,000, what goes after a re-scan, what is recorded and never sent twice, and a
// failed batch left waiting.

#include "crawl/IndexNowSubmit.h"

#include "store/ProjectSubmissions.h"

#include "IndexNowEndpoint.h"
#include "TempDir.h"
#include "TestServer.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::IndexNowEndpoint;
    using test::TempDir;
    using Urls = std::set<std::string>;

    // The key every test submits with; followed by a newline, it is also the key file's default
    // body. The last test shows that a key as short as "short" is refused as invalid.
    constexpr const char* kKey = "k1234567-abc";

    // A site serving only its key file, whose body the test sets; the file's requests are counted.
    class KeySite {
    public:
        KeySite()
        {
            // Only the path "/<key>.txt" is answered. The lock keeps the count and the body
            // consistent between the server's handler and the test's calls to setBody and asked.
            m_server.server().Get(
                "/" + std::string(kKey) + ".txt", [this](const httplib::Request&, httplib::Response& res) {
                    const std::lock_guard lock(m_mutex);
                    ++m_asked;
                    // An empty body answers 404. The "missing" case uses this to get KeyFileUnread
                    // rather than KeyFileWrong.
                    if (m_body.empty()) {
                        res.status = 404;
                        return;
                    }
                    res.set_content(m_body, "text/plain");
                });
            m_server.start();
        }
        // Tests change the body between two submissions of the same project to see the key check
        // fail and then pass.
        void setBody(std::string body)
        {
            const std::lock_guard lock(m_mutex);
            m_body = std::move(body);
        }
        // Tests use this count to show the key file is read once per submission that has something
        // to send, even across two batches, and not at all when nothing waits or the choices are
        // refused.
        int asked()
        {
            const std::lock_guard lock(m_mutex);
            return m_asked;
        }
        std::string root() const { return m_server.url(); }
        std::string url(const std::string& path) const { return m_server.url(path); }

    private:
        std::mutex m_mutex;
        // The trailing newline is accepted, since the first test submits with this body. The "the
        // key and more" case shows that text after the newline is not.
        std::string m_body = std::string(kKey) + "\n";
        int m_asked = 0;
        // Declared last, so it is destroyed before the mutex, body and count its handler uses.
        test::TestServer m_server;
    };

    // By default a page answers 200, has fingerprint 1 and is listed. A different fingerprint on a
    // re-scan is what makes a page count as changed (changed.html with 2).
    struct Page {
        std::string path;
        long status = 200;
        std::uint64_t fingerprint = 1;
        bool leftOut = false;
    };

    // One completed scan of the site that saw `pages` (a path starting with "http" is taken as a whole URL).
    void scanned(Project& project, const std::string& root, const std::vector<Page>& pages)
    {
        // Every page is recorded as PageChange::New. What gets submitted therefore rests on
        // status, fingerprint and the left-out flag compared with what was last sent, not on this
        // change kind.
        const std::int64_t scan = project.startScan(root, "types=html,");
        for (const Page& page : pages) {
            RememberedUrl url;
            url.status = page.status;
            url.fingerprint = page.fingerprint;
            const std::string address = page.path.starts_with("http") ? page.path : root + page.path;
            project.recordPage(scan, address, url, PageChange::New, page.leftOut);
        }
        // Committed before the scan is ended as completed. NeedsAValidKeyAndACompletedScan shows
        // that a project with no completed scan gets NoScan.
        project.commit();
        project.endScan(scan, true);
    }

    IndexNowChoices choicesFor(const IndexNowEndpoint& endpoint)
    {
        IndexNowChoices choices;
        choices.key = kKey;
        choices.endpoint = endpoint.url();
        // Paces the requests on a clock 1000 times faster, with no jitter, so the retries in the
        // failed-batch test stay short and their pauses fixed.
        choices.pacing.clock = std::make_shared<FastPaceClock>(1000.0);
        choices.pacing.jitter = [] { return 0.0; };
        return choices;
    }

    struct Fixture {
        TempDir dir;
        // Built after dir, whose file it opens; members are destroyed in reverse order, so the
        // project closes before the directory goes.
        Project project { dir.file("site.quillon") };
        KeySite site;
        IndexNowEndpoint endpoint;
    };

    TEST(IndexNowSubmit, SendsTenThousandAtMostARequestAndNothingTwice)
    {
        Fixture f;
        std::vector<Page> pages;
        for (int i = 0; i < 10001; ++i)
            pages.push_back({ "/p" + std::to_string(i) + ".html" });
        scanned(f.project, f.site.root(), pages);
        // 10001 pages split into one batch of 10000 and one of 1, in the order scanned: p0 first,
        // p10000 alone in the second request.
        const IndexNowResult first = submitChanges(f.project, f.site.root(), choicesFor(f.endpoint));
        ASSERT_EQ(first.outcome, IndexNowResult::Outcome::Submitted) << first.reason;
        EXPECT_EQ(first.submitted, 10001);
        EXPECT_EQ(first.requests, 2);
        const std::vector<IndexNowEndpoint::Post> posts = f.endpoint.posts();
        ASSERT_EQ(posts.size(), 2u);
        const nlohmann::json one = nlohmann::json::parse(posts[0].body);
        const nlohmann::json two = nlohmann::json::parse(posts[1].body);
        EXPECT_EQ(one.at("urlList").size(), 10000u);
        EXPECT_EQ(two.at("urlList").size(), 1u);
        EXPECT_EQ(one.at("urlList").front(), f.site.url("/p0.html"));
        EXPECT_EQ(two.at("urlList").front(), f.site.url("/p10000.html"));
        for (const nlohmann::json& body : { one, two }) {
            EXPECT_EQ(body.at("host"), "127.0.0.1");
            EXPECT_EQ(body.at("key"), kKey);
            EXPECT_EQ(body.at("keyLocation"), f.site.url("/" + std::string(kKey) + ".txt"));
        }
        // Both batches share one read of the key file.
        EXPECT_EQ(f.site.asked(), 1);
        {
            // The indexnow table holds one row per URL sent, each with the endpoint's status 200.
            // Only the date's length is checked, against a timestamp of the same form.
            SQLite::Statement rows(
                f.project.database(), "SELECT COUNT(*), MIN(status), MAX(status), MIN(date) FROM indexnow");
            ASSERT_TRUE(rows.executeStep());
            EXPECT_EQ(rows.getColumn(0).getInt(), 10001);
            EXPECT_EQ(rows.getColumn(1).getInt(), 200);
            EXPECT_EQ(rows.getColumn(2).getInt(), 200);
            EXPECT_EQ(rows.getColumn(3).getString().size(), std::string("2026-12-17T10:04:00Z").size());
        }
        // Again, and after a re-scan that found the same site: nothing waits, nothing is read or sent.
        f.endpoint.clear();
        // Round 0 submits again with no new scan; round 1 first re-scans identical pages. Both
        // find nothing waiting, so no request is made and the key file count stays at 1.
        for (int round = 0; round < 2; ++round) {
            if (round == 1)
                scanned(f.project, f.site.root(), pages);
            const IndexNowResult again = submitChanges(f.project, f.site.root(), choicesFor(f.endpoint));
            EXPECT_EQ(again.outcome, IndexNowResult::Outcome::Submitted);
            EXPECT_EQ(again.submitted, 0);
            EXPECT_EQ(again.requests, 0);
        }
        EXPECT_TRUE(f.endpoint.posts().empty());
        EXPECT_EQ(f.site.asked(), 1);
    }

    // After a first submission of every page, a re-scan: what changed, went, came or failed.
    TEST(IndexNowSubmit, SendsWhatChangedSinceTheLastSubmissionOfTheSiteAlone)
    {
        Fixture f;
        const std::string root = f.site.root();
        scanned(f.project, root,
            { { "" }, { "/same.html" }, { "/changed.html" }, { "/removed.html" }, { "/now404.html" },
                { "/now410.html" }, { "/now503.html" }, { "/nowleftout.html" }, { "/was404.html", 404 },
                { "http://other.test/page.html" } });
        const IndexNowResult first = submitChanges(f.project, root, choicesFor(f.endpoint));
        ASSERT_EQ(first.outcome, IndexNowResult::Outcome::Submitted) << first.reason;
        // Every page answered 2xx on the site; neither the 404 nor another host's page.
        EXPECT_EQ(f.endpoint.postedUrls(),
            (Urls { root, root + "/same.html", root + "/changed.html", root + "/removed.html", root + "/now404.html",
                root + "/now410.html", root + "/now503.html", root + "/nowleftout.html" }));

        f.endpoint.clear();
        // Against the first submission: changed.html has a new fingerprint; removed.html is
        // absent; now404 and now410 are gone; nowleftout is left out; new.html is new and 2xx. All
        // six are sent. A 503, a page never sent that is still or newly 404, and the other host's
        // page are not.
        scanned(f.project, root,
            { { "" }, { "/same.html" }, { "/changed.html", 200, 2 }, { "/now404.html", 404 }, { "/now410.html", 410 },
                { "/now503.html", 503 }, { "/nowleftout.html", 200, 1, true }, { "/was404.html", 404 }, { "/new.html" },
                { "/new404.html", 404 }, { "http://other.test/page.html", 200, 2 } });
        const IndexNowResult second = submitChanges(f.project, root, choicesFor(f.endpoint));
        ASSERT_EQ(second.outcome, IndexNowResult::Outcome::Submitted) << second.reason;
        EXPECT_EQ(f.endpoint.postedUrls(),
            (Urls { root + "/changed.html", root + "/removed.html", root + "/now404.html", root + "/now410.html",
                root + "/nowleftout.html", root + "/new.html" }));
        EXPECT_EQ(second.submitted, 6);

        // A page gone and told so is not told again; back, it is sent once more.
        f.endpoint.clear();
        // Third scan: removed.html is back and is sent again. now404 and now410, already told as
        // gone, are not resent. now503 returns at 200 with its old fingerprint and is not sent;
        // new404, absent, was never sent, so nothing is told.
        scanned(f.project, root,
            { { "" }, { "/same.html" }, { "/changed.html", 200, 2 }, { "/now404.html", 404 }, { "/now410.html", 410 },
                { "/now503.html", 200 }, { "/nowleftout.html", 200, 1, true }, { "/was404.html", 404 }, { "/new.html" },
                { "/removed.html" } });
        const IndexNowResult third = submitChanges(f.project, root, choicesFor(f.endpoint));
        EXPECT_EQ(f.endpoint.postedUrls(), (Urls { root + "/removed.html" }));
        EXPECT_EQ(third.submitted, 1);
    }

    TEST(IndexNowSubmit, AKeyFileMissingOrWrongSendsNothing)
    {
        struct Case {
            const char* name;
            std::string body;
            IndexNowResult::Outcome outcome;
        };
        // Only the key, with or without a trailing newline, is accepted: a missing file is unread,
        // while another key or extra text after the key is wrong.
        const Case cases[] = {
            { "missing", "", IndexNowResult::Outcome::KeyFileUnread },
            { "another key", "another-key-1\n", IndexNowResult::Outcome::KeyFileWrong },
            { "the key and more", std::string(kKey) + "\nmore", IndexNowResult::Outcome::KeyFileWrong },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Fixture f;
            scanned(f.project, f.site.root(), { { "" }, { "/a.html" } });
            f.site.setBody(c.body);
            const IndexNowResult result = submitChanges(f.project, f.site.root(), choicesFor(f.endpoint));
            EXPECT_EQ(result.outcome, c.outcome);
            EXPECT_FALSE(result.succeeded());
            EXPECT_EQ(result.submitted, 0);
            // The root and a.html stay waiting, with nothing posted, until a later submission
            // succeeds.
            EXPECT_EQ(result.waiting, 2);
            EXPECT_EQ(result.keyLocation, f.site.url("/" + std::string(kKey) + ".txt"));
            EXPECT_TRUE(f.endpoint.posts().empty());
            // The message given to the user names the key file's address.
            EXPECT_NE(indexNowMessage(result, f.endpoint.url()).find(result.keyLocation), std::string::npos);
            // Once the file is right, everything goes.
            f.site.setBody(kKey);
            const IndexNowResult later = submitChanges(f.project, f.site.root(), choicesFor(f.endpoint));
            EXPECT_EQ(later.outcome, IndexNowResult::Outcome::Submitted);
            EXPECT_EQ(later.submitted, 2);
        }
    }

    TEST(IndexNowSubmit, AFailedBatchIsNotRecordedAndWaitsForTheNextSubmission)
    {
        Fixture f;
        std::vector<Page> pages;
        for (int i = 0; i < 10002; ++i)
            pages.push_back({ "/p" + std::to_string(i) + ".html" });
        scanned(f.project, f.site.root(), pages);
        // The second batch is refused after its retries.
        f.endpoint.script({ { 200, {} }, { 503, {} }, { 503, {} }, { 503, {} }, { 503, {} } });
        const IndexNowResult first = submitChanges(f.project, f.site.root(), choicesFor(f.endpoint));
        EXPECT_EQ(first.outcome, IndexNowResult::Outcome::Failed);
        // The first batch of 10000 is recorded as sent; the two URLs of the refused batch remain
        // waiting.
        EXPECT_EQ(first.submitted, 10000);
        EXPECT_EQ(first.waiting, 2);
        EXPECT_EQ(first.requests, 5);
        EXPECT_FALSE(first.reason.empty());
        f.endpoint.clear();
        // Only the two waiting URLs are posted; the recorded batch is not sent twice.
        const IndexNowResult second = submitChanges(f.project, f.site.root(), choicesFor(f.endpoint));
        EXPECT_EQ(second.outcome, IndexNowResult::Outcome::Submitted);
        EXPECT_EQ(f.endpoint.postedUrls(), (Urls { f.site.url("/p10000.html"), f.site.url("/p10001.html") }));
    }

    TEST(IndexNowSubmit, NeedsAValidKeyAndACompletedScan)
    {
        Fixture f;
        IndexNowChoices choices = choicesFor(f.endpoint);
        // The key is valid but nothing has been scanned yet.
        EXPECT_EQ(submitChanges(f.project, f.site.root(), choices).outcome, IndexNowResult::Outcome::NoScan);
        choices.key = "short";
        // The project still has no completed scan, yet InvalidKey is returned, so the key is
        // checked before the scan. Neither refusal reads the key file or posts anything.
        EXPECT_EQ(submitChanges(f.project, f.site.root(), choices).outcome, IndexNowResult::Outcome::InvalidKey);
        EXPECT_TRUE(f.endpoint.posts().empty());
        EXPECT_EQ(f.site.asked(), 0);
    }

} // namespace
} // namespace quillon
