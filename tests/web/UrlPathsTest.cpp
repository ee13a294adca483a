#include "web/UrlPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

    struct OneArgCase {
        std::string input;
        std::string expected;
    };

    struct JoinCase {
        std::string link;
        std::string page;
        std::string expected;
    };

    TEST(UrlPaths, repertoiresanspagearriereCutsAtTheLastSlash)
    {
        const OneArgCase cases[] = {
            { "http://example.org/docs/guide/intro.html", "http://example.org/docs/guide" },
            { "http://example.org/docs/guide/", "http://example.org/docs/guide" },
            { "http://example.org/docs", "http://example.org" },
            { "http://example.org", "http:/" },
            { "docs/intro.html", "docs" },
            { "intro.html", "intro.html" },
            { "", "" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(repertoiresanspagearriere(c.input), c.expected) << c.input;
    }

    TEST(UrlPaths, repertoirecourantdelapageKeepsTheHostOfAnHttpAddress)
    {
        const OneArgCase cases[] = {
            { "http://example.org/docs/guide/intro.html", "http://example.org/docs/guide" },
            { "http://example.org/docs/guide/", "http://example.org/docs/guide" },
            { "http://example.org/", "http://example.org" },
            { "http://example.org", "http://example.org" },
            { "HTTP://Example.org/a/b.htm", "HTTP://Example.org/a" },
            { "http://example.org/go.php?to=/docs/a.html", "http://example.org/go.php?to=/docs" },
            { "docs/guide/intro.html", "docs/guide" },
            { "intro.html", "intro.html" },
            { "https://example.org", "https:/" },
            { "https://example.org/a/b.php", "https://example.org/a" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(repertoirecourantdelapage(c.input), c.expected) << c.input;
    }

    TEST(UrlPaths, vireslashterminalDropsOneTrailingSlash)
    {
        const OneArgCase cases[] = {
            { "http://example.org/docs/", "http://example.org/docs" },
            { "http://example.org//", "http://example.org/" },
            { "http://example.org", "http://example.org" },
            { "/", "" },
            { "", "" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(vireslashterminal(c.input), c.expected) << c.input;
    }

    TEST(UrlPaths, transformeavecracinesiteJoinsTheLinkToThePageDirectory)
    {
        const JoinCase cases[] = {
            { "contact.html", "http://example.org/docs/guide/intro.html",
                "http://example.org/docs/guide/contact.html" },
            { "../index.html", "http://example.org/docs/guide/intro.html", "http://example.org/docs/index.html" },
            { "../../index.html", "http://example.org/docs/guide/intro.html", "http://example.org/index.html" },
            { "../../../x.html", "http://example.org/docs/guide/intro.html", "http://x.html" },
            { "../a.html", "http://example.org/docs/", "http://example.org/a.html" },
            { "../a.html", "http://example.org/docs", "http://a.html" },
            { "img/a.png", "http://example.org", "http://example.org/img/a.png" },
            { "news.html", "http://example.org/", "http://example.org/news.html" },
            { "sub/../a.html", "http://example.org/docs/p.html", "http://example.org/docs/sub/../a.html" },
            { "./a.html", "http://example.org/docs/p.html", "http://example.org/docs/./a.html" },
            { "a.html", "http://example.org/go.php?to=/x/y", "http://example.org/go.php?to=/x/a.html" },
            { "", "http://example.org/docs/p.html", "http://example.org/docs/" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(transformeavecracinesite(c.link, c.page), c.expected) << c.link << " on " << c.page;
    }

    TEST(UrlPaths, extensionfichierTakesTheTextAfterTheLastDotOfTheName)
    {
        const OneArgCase cases[] = {
            { "http://example.org/docs/guide/intro.html", "html" },
            { "HTTP://Example.org/a/b.HTM", "HTM" },
            { "http://example.org/shop/item.php?id=12", "php?id=12" },
            { "http://example.org/shop/item.php?v=1.5", "5" },
            { "http://example.org/page.html#top", "html" },
            { "http://example.org/page.html#sec.2", "2" },
            { "http://example.org/archive.tar.gz", "gz" },
            { "http://example.org/go.php?to=/docs/a.html", "html" },
            { "http://example.org/docs/guide/", "" },
            { "http://example.org/README", "" },
            { "http://example.org", "" },
            { "docs/intro.html", "html" },
            { "intro.html", "" },
            { "https://example.org", "org" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(extensionfichier(c.input), c.expected) << c.input;
    }

} // namespace
} // namespace quillon
