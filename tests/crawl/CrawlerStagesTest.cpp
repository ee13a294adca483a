#include "crawl/Crawler.h"
#include "crawl/LinkAdmission.h"

#include "CrawlTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;

    struct StageCase {
        std::string in;
        std::string out;
    };

    constexpr const char* kPage = "http://site.test/d/p.html";

    // The admission over a fresh store, with the site prefix and extensions set as a launch would.
    // Each stage is seen through a whole admission: its cases pass the stages before it unchanged,
    // or show what those stages did.
    class Stages : public ::testing::Test, protected test::CrawlerOnTempStore {
    protected:
        void SetUp() override
        {
            m_crawler.creetable();
            m_state.racinesite = "http://site.test";
            m_state.listeextensions = extensionsFor(kDefaultFileTypes);
        }

        // The list as it stands after stage `stage` of a whole admission of `links` from `page`.
        Texts afterStage(int stage, Texts links, const std::string& page = kPage)
        {
            Texts seen;
            LinkList list(links);
            m_admission.admit(list, page, [&](int n) {
                if (n == stage)
                    seen = Texts(list.begin(), list.end());
            });
            return seen;
        }

        // After stage `stage`, each case's link is its `out`; a blanked link keeps its place.
        void expectEach(int stage, const std::vector<StageCase>& cases, const std::string& page = kPage)
        {
            Texts links;
            for (const StageCase& c : cases)
                links.push_back(c.in);
            const Texts after = afterStage(stage, links, page);
            ASSERT_EQ(after.size(), cases.size()) << "stage " << stage;
            for (std::size_t i = 0; i < cases.size(); ++i)
                EXPECT_EQ(after[i], cases[i].out) << "stage " << stage << ", entry \"" << cases[i].in << '"';
        }

        LinkAdmission m_admission { m_store, m_state };
    };

    TEST(ExtensionsFor, TicksGiveTheirExtensionsInItemOrder)
    {
        EXPECT_EQ(extensionsFor({ true, true, true, true, true, true, true }),
            (Texts { "htm", "html", "shtm", "php", "asp", "aspx", "pl", "py", "xml" }));
        EXPECT_EQ(
            extensionsFor(kDefaultFileTypes), (Texts { "htm", "html", "shtm", "php", "asp", "aspx", "pl", "py" }));
        EXPECT_EQ(extensionsFor({ false, false, false, false, false, false, true }), (Texts { "xml" }));
        EXPECT_EQ(extensionsFor({ false, false, false, true, true, false, false }), (Texts { "asp", "aspx", "pl" }));
        EXPECT_TRUE(extensionsFor({}).empty());
        EXPECT_EQ(fileTypeCaption(3), "asp/aspx");
    }

    // Stage 1 used to refuse "mailto:" in lower case only and let every other scheme through to be
    // joined to the page's folder: now any scheme but http and https is refused, in any letter case,
    // and so are the empty value and a fragment alone.
    TEST_F(Stages, Stage1RefusesOtherSchemesEmptyAndFragmentOnlyValues)
    {
        expectEach(1,
            { { "mailto:me@site.test", "" }, { "MAILTO:me@site.test", "" }, { "javascript:void(0)", "" },
                { "tel:+33100000000", "" }, { "ftp://site.test/a.html", "" }, { "data:text/html,x", "" },
                { "a+b.c-d:x.html", "" }, { "", "" }, { "#top", "" },
                { "contact.html?to=mailto:x", "contact.html?to=mailto:x" }, { "a.html#top", "a.html#top" },
                { "./a:b.html", "./a:b.html" }, { "1a:b.html", "1a:b.html" }, { "?q=1", "?q=1" },
                { "HTTPS://site.test/a.html", "HTTPS://site.test/a.html" },
                { "http://other.test/a.html", "http://other.test/a.html" } });
    }

    // Stage 2 is the resolution of RFC 3986 against the page's final URL (it used to be the site
    // test, and "/a.html" used to join the page's folder): the origin, the scheme, the query and the
    // root each hang where a browser would take them; nothing but dot segments and the fragment changes.
    TEST_F(Stages, Stage2ResolvesAgainstThePage)
    {
        expectEach(2,
            { { "a.html", "http://site.test/d/a.html" }, { "./a.html", "http://site.test/d/a.html" },
                { "/a.html", "http://site.test/a.html" }, { "../a.html", "http://site.test/a.html" },
                { "../../../a.html", "http://site.test/a.html" }, { "././a.html", "http://site.test/d/a.html" },
                { "//other.test/a.html", "http://other.test/a.html" }, { "?q=1", "http://site.test/d/p.html?q=1" },
                { "a.html#top", "http://site.test/d/a.html" },
                { "HTTP://Site.test/x/../a.html", "HTTP://Site.test/a.html" },
                { "https://x.test/a.html", "https://x.test/a.html" },
                { "caf\xC3\xA9 menu.html", "http://site.test/d/caf\xC3\xA9 menu.html" },
                { "a%2Fb.html?x=%zz", "http://site.test/d/a%2Fb.html?x=%zz" }, { "mailto:x", "" } });
    }

    TEST_F(Stages, Stage2OnTheRootHangsFromTheRoot)
    {
        expectEach(2, { { "a.html", "http://site.test/a.html" }, { "b/c.html", "http://site.test/b/c.html" } },
            "http://site.test");
    }

    // Stage 3 compares scheme, host and port without letter case and the path with the site's folder
    // at a segment boundary. It used to test a text prefix with "http://" in lower case, so that
    // "HTTP://other.test" and "site.test.other" were taken in and "http://SITE.test" was not.
    TEST_F(Stages, Stage3KeepsTheSiteOnly)
    {
        expectEach(3,
            { { "http://other.test/a.html", "" }, { "HTTP://other.test/a.html", "" },
                { "http://site.test.other/a.html", "" }, { "https://site.test/a.html", "" },
                { "http://site.test:8080/a.html", "" }, { "//other.test/a.html", "" },
                { "HTTP://SITE.test/a.html", "HTTP://SITE.test/a.html" },
                { "http://site.test/a.html", "http://site.test/a.html" }, { "/x.html", "http://site.test/x.html" },
                { "go.php?u=http://other.test/", "http://site.test/d/go.php?u=http://other.test/" } });
    }

    TEST_F(Stages, Stage3KeepsTheFolderOfARootInAFolder)
    {
        m_state.racinesite = "http://site.test/blog";
        expectEach(3,
            { { "/blog/x.html", "http://site.test/blog/x.html" }, { "/blog", "http://site.test/blog" },
                { "/blog2/x.html", "" }, { "/x.html", "" }, { "../x.html", "" },
                { "y.html", "http://site.test/blog/y.html" } },
            "http://site.test/blog/p.html");
    }

    TEST_F(Stages, Stage4BlanksTheSiteRootOnly)
    {
        // An upper-case scheme is on the site and differs from the prefix byte for byte.
        expectEach(4,
            { { "http://site.test", "" }, { "http://site.test/", "http://site.test/" },
                { "HTTP://site.test", "HTTP://site.test" }, { "http://site.test/a.html", "http://site.test/a.html" } });
    }

    TEST_F(Stages, Stage5KeepsAcceptedExtensions)
    {
        expectEach(5,
            { { "http://site.test/a.html", "http://site.test/a.html" },
                { "http://site.test/a.HTM", "http://site.test/a.HTM" },
                { "http://site.test/a.shtml", "http://site.test/a.shtml" },
                { "http://site.test/page.php?id=3", "http://site.test/page.php?id=3" },
                { "http://site.test/page.php?f=a.b", "" }, { "http://site.test/a.aspx", "http://site.test/a.aspx" },
                { "http://site.test/cgi/a.pl", "http://site.test/cgi/a.pl" },
                { "http://site.test/a.py", "http://site.test/a.py" },
                // The fragment went at the resolution.
                { "http://site.test/a.html#top", "http://site.test/a.html" }, { "http://site.test/feed.xml", "" },
                { "http://site.test/folder/", "" }, { "http://site.test/README", "" },
                { "http://site.test/logo.png", "" }, { "http://site.test/a.phtml", "" }, { "", "" } });
    }

    TEST_F(Stages, Stage5WithXmlOnly)
    {
        m_state.listeextensions = { "xml" };
        expectEach(5,
            { { "http://site.test/feed.xml", "http://site.test/feed.xml" },
                { "http://site.test/FEED.XML", "http://site.test/FEED.XML" }, { "http://site.test/a.html", "" } });
    }

    TEST_F(Stages, Stage6BlanksLinksAlreadyStoredWhateverTheirAsciiCase)
    {
        m_store.insertPending({ "http://site.test/Page.html", "http://site.test/caf\xC3\xA9.html" });
        expectEach(6,
            { { "http://site.test/page.html", "" }, { "http://site.test/PAGE.HTML", "" },
                { "http://site.test/Page.html", "" }, { "http://site.test/other.html", "http://site.test/other.html" },
                { "http://site.test/CAF\xC3\xA9.html", "" },
                { "http://site.test/caf\xC3\x89.html", "http://site.test/caf\xC3\x89.html" }, { "", "" } });
    }

    TEST_F(Stages, Stage7SortsWithoutCaseKeepingTheOrderOfEquals)
    {
        const std::string d = "http://site.test/d/";
        EXPECT_EQ(
            afterStage(7, { "b.html", "mailto:x", "B.html", "a.html", "A.html", "mailto:y", "Ab.html", "aa.html" }),
            (Texts { "", "", d + "a.html", d + "A.html", d + "aa.html", d + "Ab.html", d + "b.html", d + "B.html" }));
    }

    TEST_F(Stages, Stage8BlanksExactRepeatsEvenWhenCaseVariantsStandBetween)
    {
        const std::string d = "http://site.test/d/";
        // "/A.html" would now hang from the root: "../d/A.html" is the repeat of "A.html" here.
        EXPECT_EQ(afterStage(8, { "mailto:x", "a.html", "A.html", "./a.html", "../d/A.html", "b.html", "./b.html" }),
            (Texts { "", d + "a.html", d + "A.html", "", "", d + "b.html", "" }));
    }

    TEST_F(Stages, AdmissionOfAPageInAFolder)
    {
        m_store.insertPending({ "http://site.test/Known.html" });
        LinkList list = { "a.html", "./a.html", "/a.html", "../Z.html", "../known.html", "mailto:x@site.test",
            "http://other.test/x.html", "HTTP://other.test/y.html", "sub/", "img.png", "../../x.html", "page.php?id=3",
            "A.html" };
        std::vector<int> stages;
        m_admission.admit(list, kPage, [&](int n) { stages.push_back(n); });
        // Stage 9 leaves the admitted links alone, blanks removed, in their sorted order. "/a.html" and
        // "../../x.html" hang from the root, and "HTTP://other.test" is another site.
        EXPECT_EQ(list,
            (Texts { "http://site.test/a.html", "http://site.test/d/a.html", "http://site.test/d/A.html",
                "http://site.test/d/page.php?id=3", "http://site.test/x.html", "http://site.test/Z.html" }));
        EXPECT_EQ(stages, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }));

        LinkList none = { "mailto:x@site.test", "img.png" };
        m_admission.admit(none, kPage);
        EXPECT_TRUE(none.empty());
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
