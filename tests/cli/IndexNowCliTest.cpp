// quillon-cli --indexnow: the site's changes submitted after the scan and its documents, to a loopback
// endpoint; nothing sent twice, only what changed after a re-scan, a refused key file's exit status and
// message, and the command lines refused.

#include "CliRunner.h"
#include "FixtureSite.h"
#include "IndexNowEndpoint.h"
#include "SchemaCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::CliRun;
    using test::FixturePage;
    using test::FixtureSite;
    using test::IndexNowEndpoint;
    using test::linksPage;
    using test::runCli;
    using test::TempDir;
    using Urls = std::set<std::string>;

    // The key is used on the command line and as the key file's name, /KEY.txt, which holds the
    // key followed by CRLF.
    constexpr const char* kKey = "0123abcd-KEY";

    // Key files are served as text/plain.
    FixturePage keyFile(std::string body)
    {
        FixturePage page(std::move(body));
        page.contentType = "text/plain";
        return page;
    }

    struct Fixture {
        TempDir dir;
        // The key file is served but not linked, so only the root, a.html and b.html are scanned.
        FixtureSite site { std::map<std::string, FixturePage> {
            { "/", FixturePage(linksPage({ "a.html", "b.html" })) },
            { "/a.html", FixturePage("<p>a</p>") },
            { "/b.html", FixturePage("<p>b</p>") },
            { "/" + std::string(kKey) + ".txt", keyFile(std::string(kKey) + "\r\n") },
        } };
        IndexNowEndpoint endpoint;

        // Every run shares site.quillon in dir, so what was submitted before is remembered. Extra
        // options go before the root URL, and LANG defaults to English messages.
        CliRun run(std::vector<std::string> extra = {}, const char* lang = "LANG=en_US.UTF-8")
        {
            std::vector<std::string> args = { "--simple", "simple.xml", "--project", "site.quillon", "--indexnow", kKey,
                "--indexnow-endpoint", endpoint.url() };
            args.insert(args.end(), extra.begin(), extra.end());
            args.push_back(site.url() + "/");
            return runCli(args, dir.path(), { lang });
        }
    };

    TEST(IndexNowCli, SubmitsTheSiteOnceThenOnlyWhatChanged)
    {
        Fixture f;
        const std::string root = f.site.url();
        CliRun run = f.run();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The three URLs are the root, a.html and b.html.
        EXPECT_NE(run.err.find("IndexNow: 3 URLs submitted to " + f.endpoint.url() + ".\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(test::schemaErrors(test::readFile(f.dir.file("simple.xml")), test::sitemapSchema()), "");
        std::vector<IndexNowEndpoint::Post> posts = f.endpoint.posts();
        // A single POST carries the whole batch as JSON.
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].contentType, "application/json; charset=utf-8");
        const nlohmann::json body = nlohmann::json::parse(posts[0].body);
        EXPECT_EQ(body.at("host"), "127.0.0.1");
        EXPECT_EQ(body.at("key"), kKey);
        EXPECT_EQ(body.at("keyLocation"), f.site.url("/" + std::string(kKey) + ".txt"));
        EXPECT_EQ(f.endpoint.postedUrls(), (Urls { root, root + "/a.html", root + "/b.html" }));

        // The same site again: nothing is sent, nor the key file read.
        f.endpoint.clear();
        // Clearing the request log limits the key-file check below to the second run alone.
        f.site.clearRequests();
        run = f.run();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("IndexNow: no URL new, changed or gone since the last submission."), std::string::npos)
            << run.err;
        EXPECT_TRUE(f.endpoint.posts().empty());
        // No target of this run names the key, so with nothing to submit the key file is not
        // fetched.
        for (const std::string& target : f.site.requested())
            EXPECT_EQ(target.find(kKey), std::string::npos) << target;

        // One page changed: it alone goes.
        f.site.setPage("/b.html", FixturePage("<p>b, rewritten</p>"));
        // --quiet hides the summary. The endpoint holds only this run's post, since the run before
        // sent nothing.
        run = f.run({ "--quiet" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(f.endpoint.postedUrls(), (Urls { root + "/b.html" }));

        // One page no longer linked: it goes as gone, once.
        f.endpoint.clear();
        // The root now links only to b.html, so the root has changed and a.html is gone. The
        // second loop run adds nothing further to the set.
        f.site.setPage("/", FixturePage(linksPage({ "b.html" })));
        for (int i = 0; i < 2; ++i) {
            run = f.run({ "--quiet" });
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
        EXPECT_EQ(f.endpoint.postedUrls(), (Urls { root, root + "/a.html" }));
    }

    TEST(IndexNowCli, AKeyFileMissingOrWrongExitsWithFiveAndSendsNothing)
    {
        struct Case {
            const char* name;
            std::optional<std::string> body;
            const char* lang;
            const char* said;
        };
        // The three cases are a 404, a different key, and the key with a leading space, which
        // fails the exact-match check.
        const Case cases[] = {
            { "missing", std::nullopt, "LANG=en_US.UTF-8", "could not be read" },
            { "wrong", std::string("another-key\n"), "LANG=en_US.UTF-8", "does not hold exactly the key" },
            { "wrong, in French", std::string(" ") + kKey, "LANG=fr_FR.UTF-8", "ne contient pas exactement la clé" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Fixture f;
            const std::string keyPath = "/" + std::string(kKey) + ".txt";
            // With no body, the key path answers 404.
            if (c.body)
                f.site.setPage(keyPath, keyFile(*c.body));
            else
                f.site.setPage(keyPath, FixturePage("gone", std::nullopt, 404));
            // Said even with --quiet: the run did not do all it was asked.
            const CliRun run = f.run({ "--quiet" }, c.lang);
            // Exit 5 means the documents were written but the submission was not made.
            EXPECT_EQ(run.exitCode, 5) << run.err;
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
            // The message names the key file's URL.
            EXPECT_NE(run.err.find(f.site.url(keyPath)), std::string::npos) << run.err;
            EXPECT_TRUE(f.endpoint.posts().empty());
            // The documents are written all the same.
            EXPECT_EQ(test::schemaErrors(test::readFile(f.dir.file("simple.xml")), test::sitemapSchema()), "");
        }
    }

    TEST(IndexNowCli, AnEndpointThatRefusesExitsWithFiveAndTheBatchWaits)
    {
        Fixture f;
        // The endpoint is scripted to answer the first post with 403.
        f.endpoint.script({ { 403, {} } });
        CliRun run = f.run();
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_NE(run.err.find("IndexNow: the submission failed (status 403: key not valid); URLs submitted: 0, "
                               "waiting for the next submission: 3."),
            std::string::npos)
            << run.err;
        f.endpoint.clear();
        run = f.run({ "--quiet" });
        // The next run submits the three URLs left waiting by the refused batch.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(f.endpoint.postedUrls().size(), 3u);
    }

    TEST(IndexNowCli, RefusesCommandLinesThatCannotSubmit)
    {
        TempDir dir;
        // The refused lines are --indexnow without --project, a key "short", a key with an
        // underscore, an endpoint without a key, and an ftp endpoint with --remember.
        const std::vector<std::vector<std::string>> cases = {
            { "--indexnow", kKey, "http://127.0.0.1:1/" },
            { "--project", "p.quillon", "--indexnow", "short", "http://127.0.0.1:1/" },
            { "--project", "p.quillon", "--indexnow", "has_underscore", "http://127.0.0.1:1/" },
            { "--project", "p.quillon", "--indexnow-endpoint", "http://127.0.0.1:1/x", "http://127.0.0.1:1/" },
            { "--remember", "--indexnow", kKey, "--indexnow-endpoint", "ftp://x/", "http://127.0.0.1:1/" },
        };
        for (const std::vector<std::string>& args : cases) {
            const CliRun run = runCli(args, dir.path(), { "LANG=en_US.UTF-8" });
            // args[1] tells the cases apart in failure output.
            EXPECT_EQ(run.exitCode, 2) << args[1] << ": " << run.err;
            EXPECT_NE(run.err.find("indexnow"), std::string::npos) << run.err;
        }
        // None of the refused command lines leaves a project file behind.
        EXPECT_FALSE(std::filesystem::exists(dir.file("p.quillon")));
        const CliRun help = runCli({ "--help" }, dir.path());
        // The help must show the option syntax, the default endpoint and the meaning of exit 5.
        for (const char* text : { "[--indexnow KEY [--indexnow-endpoint URL]]", "  --indexnow KEY ",
                 "  --indexnow-endpoint URL ", "https://api.indexnow.org/indexnow", "5 the documents are written" })
            EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }

} // namespace
} // namespace quillon
