#include "crawl/Crawler.h"

#include "CrawlTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;

    // A crawler over a fresh store, with the site prefix and extensions set as a launch would.
    class Stages : public ::testing::Test {
    protected:
        void SetUp() override
        {
            m_crawler.creetable();
            m_state.racinesite = "http://site.test";
            m_state.listeextensions = Crawler::extensionsFor(kDefaultFileTypes);
        }

        test::TempDir m_dir;
        UrlStore m_store { m_dir.file("quillon.s3db") };
        ScanState m_state;
        test::RecordingFrontEnd m_frontEnd;
        Crawler m_crawler { m_store, m_state, m_frontEnd };
    };

    struct StageCase {
        std::string in;
        std::string out;
    };

    template <typename Stage> void expectEach(const std::vector<StageCase>& cases, Stage stage)
    {
        Texts list;
        for (const StageCase& c : cases)
            list.push_back(c.in);
        stage(list);
        ASSERT_EQ(list.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(list[i], cases[i].out) << "entry \"" << cases[i].in << '"';
    }

    TEST(ExtensionsFor, TicksGiveTheirExtensionsInItemOrder)
    {
        EXPECT_EQ(Crawler::extensionsFor({ true, true, true, true, true, true, true }),
            (Texts { "htm", "html", "shtm", "php", "asp", "aspx", "pl", "py", "xml" }));
        EXPECT_EQ(Crawler::extensionsFor(kDefaultFileTypes),
            (Texts { "htm", "html", "shtm", "php", "asp", "aspx", "pl", "py" }));
        EXPECT_EQ(Crawler::extensionsFor({ false, false, false, false, false, false, true }), (Texts { "xml" }));
        EXPECT_EQ(
            Crawler::extensionsFor({ false, false, false, true, true, false, false }), (Texts { "asp", "aspx", "pl" }));
        EXPECT_TRUE(Crawler::extensionsFor({}).empty());
        EXPECT_EQ(std::string(kFileTypeCaptions[3]), "asp/aspx");
    }

    TEST_F(Stages, Stage1RefusesMailLinksInLowerCaseOnly)
    {
        expectEach({ { "mailto:me@site.test", "" }, { "contact.html?to=mailto:x", "" },
                       { "MAILTO:me@site.test", "MAILTO:me@site.test" },
                       { "Mailto:me@site.test", "Mailto:me@site.test" }, { "a.html", "a.html" }, { "", "" } },
            [&](Texts& l) { m_crawler.stage1(l); });
    }

    TEST_F(Stages, Stage2KeepsAbsoluteLinksThatBeginWithTheSitePrefix)
    {
        expectEach(
            { { "http://other.test/a.html", "" }, { "HTTP://other.test/a.html", "HTTP://other.test/a.html" },
                { "http://site.test/a.html", "http://site.test/a.html" },
                { "http://site.test.other/a.html", "http://site.test.other/a.html" }, { "http://SITE.test/a.html", "" },
                { "http://site.tes", "" }, { "go.php?u=http://site.test/a.html", "" },
                { "https://other.test/a.html", "https://other.test/a.html" }, { "a.html", "a.html" } },
            [&](Texts& l) { m_crawler.stage2(l); });
    }

    TEST_F(Stages, Stage3JoinsRelativeLinksToThePageFolder)
    {
        const std::string page = "http://site.test/d/p.html";
        expectEach({ { "a.html", "http://site.test/d/a.html" }, { "./a.html", "http://site.test/d/a.html" },
                       { "/a.html", "http://site.test/d/a.html" }, { "../a.html", "http://site.test/a.html" },
                       { "./../a.html", "http://site.test/a.html" }, { "././a.html", "http://site.test/d/./a.html" },
                       { "//a.html", "http://site.test/d//a.html" },
                       { "HTTP://other.test/a.html", "HTTP://other.test/a.html" },
                       { "http://site.test/x.html", "http://site.test/x.html" },
                       { "Http://site.test/x.html", "Http://site.test/x.html" },
                       { "https://x.test/a.html", "http://site.test/d/https://x.test/a.html" },
                       { "MAILTO:me@site.test", "http://site.test/d/MAILTO:me@site.test" }, { "", "" } },
            [&](Texts& l) { m_crawler.stage3(l, page); });
    }

    TEST_F(Stages, Stage3OnTheRootJoinsToTheRoot)
    {
        expectEach({ { "a.html", "http://site.test/a.html" }, { "/b/c.html", "http://site.test/b/c.html" } },
            [&](Texts& l) { m_crawler.stage3(l, "http://site.test"); });
    }

    TEST_F(Stages, Stage4BlanksTheSiteRootOnly)
    {
        expectEach(
            { { "http://site.test", "" }, { "http://site.test/", "http://site.test/" },
                { "http://SITE.test", "http://SITE.test" }, { "http://site.test/a.html", "http://site.test/a.html" } },
            [&](Texts& l) { m_crawler.stage4(l); });
    }

    TEST_F(Stages, Stage5KeepsAcceptedExtensions)
    {
        expectEach(
            { { "http://site.test/a.html", "http://site.test/a.html" },
                { "http://site.test/a.HTM", "http://site.test/a.HTM" },
                { "http://site.test/a.shtml", "http://site.test/a.shtml" },
                { "http://site.test/page.php?id=3", "http://site.test/page.php?id=3" },
                { "http://site.test/page.php?f=a.b", "" }, { "http://site.test/a.aspx", "http://site.test/a.aspx" },
                { "http://site.test/cgi/a.pl", "http://site.test/cgi/a.pl" },
                { "http://site.test/a.py", "http://site.test/a.py" },
                { "http://site.test/a.html#top", "http://site.test/a.html#top" }, { "http://site.test/feed.xml", "" },
                { "http://site.test/folder/", "" }, { "http://site.test/README", "" },
                { "http://site.test/logo.png", "" }, { "http://site.test/a.phtml", "" }, { "", "" } },
            [&](Texts& l) { m_crawler.stage5(l); });
    }

    TEST_F(Stages, Stage5WithXmlOnly)
    {
        m_state.listeextensions = { "xml" };
        expectEach(
            { { "http://site.test/feed.xml", "http://site.test/feed.xml" },
                { "http://site.test/FEED.XML", "http://site.test/FEED.XML" }, { "http://site.test/a.html", "" } },
            [&](Texts& l) { m_crawler.stage5(l); });
    }

    TEST_F(Stages, Stage6BlanksLinksAlreadyStoredWhateverTheirAsciiCase)
    {
        m_store.insertPending({ "http://site.test/Page.html", "http://site.test/caf\xC3\xA9.html" });
        expectEach(
            { { "http://site.test/page.html", "" }, { "http://site.test/PAGE.HTML", "" },
                { "http://site.test/Page.html", "" }, { "http://site.test/other.html", "http://site.test/other.html" },
                { "http://site.test/CAF\xC3\xA9.html", "" },
                { "http://site.test/caf\xC3\x89.html", "http://site.test/caf\xC3\x89.html" }, { "", "" } },
            [&](Texts& l) { m_crawler.stage6(l); });
    }

    TEST_F(Stages, Stage7SortsWithoutCaseKeepingTheOrderOfEquals)
    {
        Texts list = { "b", "", "B", "a", "A", "", "Ab", "aa" };
        m_crawler.stage7(list);
        EXPECT_EQ(list, (Texts { "", "", "a", "A", "aa", "Ab", "b", "B" }));
    }

    TEST_F(Stages, Stage8BlanksExactRepeatsEvenWhenCaseVariantsStandBetween)
    {
        Texts list = { "", "a", "A", "a", "A", "b", "b" };
        m_crawler.stage8(list);
        EXPECT_EQ(list, (Texts { "", "a", "A", "", "", "b", "" }));
    }

    TEST_F(Stages, Stage9RemovesBlanksKeepingOrder)
    {
        Texts list = { "", "c", "", "a", "b", "" };
        m_crawler.stage9(list);
        EXPECT_EQ(list, (Texts { "c", "a", "b" }));
    }

    TEST_F(Stages, FiltreliensOnAPageInAFolder)
    {
        m_store.insertPending({ "http://site.test/Known.html" });
        Texts list = { "a.html", "./a.html", "/a.html", "../Z.html", "../known.html", "mailto:x@site.test",
            "http://other.test/x.html", "HTTP://other.test/y.html", "sub/", "img.png", "../../x.html", "page.php?id=3",
            "A.html" };
        m_crawler.filtreliens(list, "http://site.test/d/p.html");
        EXPECT_EQ(list,
            (Texts { "HTTP://other.test/y.html", "http://site.test/d/a.html", "http://site.test/d/A.html",
                "http://site.test/d/page.php?id=3", "http://site.test/Z.html" }));
    }

    TEST_F(Stages, RecordingLogsThenInsertsOnce)
    {
        m_state.listeurls = { "http://site.test" };
        const Texts links = { "http://site.test/b.html", "http://site.test/a.html" };
        m_crawler.enregistreliensLog(links);
        EXPECT_EQ(m_frontEnd.calls, (Texts { "Memo1+=http://site.test/b.html", "Memo1+=http://site.test/a.html" }));
        EXPECT_EQ(
            m_state.listeurls, (Texts { "http://site.test", "http://site.test/b.html", "http://site.test/a.html" }));
        EXPECT_EQ(m_store.countAll(), 0);
        m_crawler.enregistreliensInsert(links);
        const auto rows = m_store.allRows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].url, "http://site.test/a.html");
        EXPECT_EQ(rows[1].url, "http://site.test/b.html");
        m_crawler.enregistreliensInsert({});
        EXPECT_EQ(m_store.countAll(), 2);
    }

    TEST_F(Stages, ProgressShowsThePercentAndLetsEventsThroughAt100Only)
    {
        for (const int n : { 0, 30, 95, 100 })
            m_crawler.pourcentfaitdufichier(n);
        EXPECT_EQ(m_frontEnd.calls,
            (Texts {
                "LabelPourcent=0%", "LabelPourcent=30%", "LabelPourcent=95%", "LabelPourcent=100%", "processEvents" }));
    }

    TEST_F(Stages, CreetableStartsAnEmptyErrorList)
    {
        m_state.listeerreurs = { "old - erreur [404]" };
        m_store.insertPending({ "http://site.test/a.html" });
        m_crawler.creetable();
        EXPECT_TRUE(m_state.listeerreurs.empty());
        EXPECT_EQ(m_store.countAll(), 0);
    }

} // namespace
} // namespace quillon
