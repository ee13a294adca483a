// The simple sitemap's addresses read back from the store equal the list a scan keeps in memory.

#include "StoredAddressList.h"

#include "CrawlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::CrawlerOnTempStore;
    using test::FixturePage;
    using test::FixtureSite;
    using test::linksPage;

    std::string metaPage(const std::string& content, const std::vector<std::string>& links)
    {
        return "<html><head><meta name=\"robots\" content=\"" + content + "\"></head>" + linksPage(links);
    }

    std::vector<std::string> scanned(const std::string& root, bool inStore, long long& count)
    {
        CrawlerOnTempStore scan;
        scan.m_state.addressesInStore = inStore;
        ScanOptions options;
        options.robots = true;
        EXPECT_EQ(scan.m_crawler.ButtonScan1Click(root, kDefaultFileTypes, options), Crawler::Outcome::Completed);
        if (!inStore) {
            count = static_cast<long long>(scan.m_state.listeurls.size());
            return { scan.m_state.listeurls.begin(), scan.m_state.listeurls.end() };
        }
        cli::StoredAddressList list(scan.m_store, scan.m_state);
        count = list.count();
        std::vector<std::string> urls;
        // Read twice, as the writers do.
        for (int pass = 0; pass < 2; ++pass) {
            list.restart();
            urls.clear();
            std::string_view url;
            while (list.next(url))
                urls.emplace_back(url);
        }
        return urls;
    }

    TEST(StoredAddressList, TheSameAddressesInTheSameOrderAsTheListKeptInMemory)
    {
        // Case variants of one address in and out of byte order, a variant of the root, pages left
        // out (the root too in the second site), the variant of a stored address on a later page. The
        // harvest keeps one of the values equal without case: the variants differ before resolution.
        const std::vector<std::string> rootLinks
            = { "b.html", "/B.html", "a.html", "INDEX.html", "noindex.html", "z.HTML", "/Z.html", "c.html", "_x.html" };
        const std::vector<std::string> aLinks = { "A.html", "d.html", "/D.html", "E.html", "/e.html", "index.HTML" };
        for (const bool rootLeftOut : { false, true }) {
            SCOPED_TRACE(rootLeftOut ? "root left out" : "root listed");
            FixtureSite site({
                { "/robots.txt", { "User-agent: *\nDisallow: /private/\n" } },
                { "/Index.html", { rootLeftOut ? metaPage("noindex", rootLinks) : linksPage(rootLinks) } },
                { "/a.html", { linksPage(aLinks) } },
                { "/noindex.html", { metaPage("noindex", { "c.html" }) } },
            });
            long long keptCount = 0;
            long long storedCount = 0;
            const std::vector<std::string> kept = scanned(site.url("/Index.html"), false, keptCount);
            const std::vector<std::string> stored = scanned(site.url("/Index.html"), true, storedCount);
            EXPECT_EQ(stored, kept);
            EXPECT_EQ(storedCount, keptCount);
            EXPECT_EQ(kept.size(), rootLeftOut ? 12u : 13u) << testing::PrintToString(kept);
        }
    }

} // namespace
} // namespace quillon
