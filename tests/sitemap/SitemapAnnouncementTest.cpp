// A written sitemap announced: its robots.txt line, and whether a site's robots.txt names it.

#include "sitemap/SitemapAnnouncement.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

    // sitemapLine joins the site root and the file name with a single "/", whether or not the root
    // ends in one; robotsTxtAddress keeps scheme, host and port, drops the path, and gives "" for
    // text that is no address.
    TEST(SitemapAnnouncementTest, TheLineAndTheRobotsTxtAddressFollowTheSiteRoot)
    {
        EXPECT_EQ(sitemapLine("http://site.test", "plan.xml"), "Sitemap: http://site.test/plan.xml");
        EXPECT_EQ(sitemapLine("http://site.test:8080/docs/", "plan.xml.gz"),
            "Sitemap: http://site.test:8080/docs/plan.xml.gz");
        EXPECT_EQ(robotsTxtAddress("https://site.test:8443/docs/index.html"), "https://site.test:8443/robots.txt");
        EXPECT_EQ(robotsTxtAddress("not an address"), "");
    }

    // The field name matches in any case, with spaces around the colon, and a trailing comment or
    // CRLF does not matter. The address must match exactly, so another file, a ".gz" suffix, a
    // commented line or another field all fail.
    TEST(SitemapAnnouncementTest, RobotsTxtNamesTheSitemapOnlyOnASitemapLineWithItsAddress)
    {
        const std::string line = "Sitemap: http://site.test/plan.xml";
        struct Case {
            const char* body;
            bool named;
        };
        const Case cases[] = {
            { "User-agent: *\nDisallow:\nSitemap: http://site.test/plan.xml\n", true },
            { "sitemap:http://site.test/plan.xml", true },
            { "SITEMAP :  http://site.test/plan.xml   # ours\r\n", true },
            { "User-agent: *\r\nSitemap: http://site.test/plan.xml\r\n", true },
            { "", false },
            { "Sitemap: http://site.test/other.xml\n", false },
            { "Sitemap: http://site.test/plan.xml.gz\n", false },
            { "# Sitemap: http://site.test/plan.xml\n", false },
            { "Allow: http://site.test/plan.xml\n", false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(robotsNamesSitemap(c.body, line), c.named) << c.body;
    }

} // namespace
} // namespace quillon
