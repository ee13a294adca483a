// Honest dates with a site's project: each source across two scans (a page's own date, a believable
// Last-Modified, the time its content last changed), a 304 dated as the page read whole was, and a
// resumed scan dated as the uninterrupted one.

#include "crawl/PrefetchingFetcher.h"
#include "crawl/ProjectScan.h"
#include "crawl/ScanSession.h"
#include "store/Project.h"
#include "web/PageFetch.h"

#include "CrawlTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon::test {
namespace {

    constexpr const char* kMay2020 = "Mon, 04 May 2020 10:00:00 GMT";
    // The two scans' clocks: 2026-12-01T08:00:00Z and a week later.
    constexpr std::time_t kFirst = 1796112000;
    constexpr std::time_t kSecond = kFirst + 7 * 86400;
    const std::string kFirstDate = "2026-12-01T08:00:00+00:00";
    const std::string kSecondDate = "2026-12-08T08:00:00+00:00";

    // The clock of the scans, the system's again at the end of the test.
    class ScanClock {
    public:
        ScanClock()
        {
            setCurrentTimeForTesting([this] { return now; });
        }
        ~ScanClock() { setCurrentTimeForTesting(nullptr); }
        ScanClock(const ScanClock&) = delete;
        ScanClock& operator=(const ScanClock&) = delete;
        std::time_t now = kFirst;
    };

    FixturePage tagged(FixturePage page, const std::string& etag)
    {
        page.etag = etag;
        return page;
    }

    std::string body(const std::string& text, const std::string& footer = {})
    {
        return "<html><body><main><p>" + text + "</p></main><footer>" + footer + "</footer></body></html>";
    }

    // One scan of `site` with the project `projectFile` and honest dates: each handled page's date and source.
    std::map<std::string, std::string> scan(
        const FixtureSite& site, const TempDir& dir, const std::string& projectFile, bool resumeAfterTwoPages = false)
    {
        Project project(dir.file(projectFile));
        ProjectScan journal(project);
        RecordingFrontEnd frontEnd;
        ScanSession session(dir.file(projectFile + ".s3db"), std::make_unique<PrefetchingFetcher>(2), frontEnd);
        session.useProject(&journal);
        ScanOptions options;
        options.honestDates = true;
        int pages = 0;
        if (resumeAfterTwoPages) {
            frontEnd.onProcessEvents = [&] {
                if (++pages == 2)
                    session.crawler().requestInterrupt();
            };
            EXPECT_EQ(session.crawler().ButtonScan1Click(site.url("/"), kDefaultFileTypes, options),
                Crawler::Outcome::Interrupted);
            frontEnd.onProcessEvents = nullptr;
            // Resumed later: the part already scanned keeps its time.
            setCurrentTimeForTesting([] { return kSecond + 3600; });
            EXPECT_EQ(
                session.crawler().resumeScan(site.url("/"), kDefaultFileTypes, options), Crawler::Outcome::Completed);
        } else {
            EXPECT_EQ(session.crawler().ButtonScan1Click(site.url("/"), kDefaultFileTypes, options),
                Crawler::Outcome::Completed);
        }
        std::map<std::string, std::string> dates;
        for (const auto& [url, date] : *session.state().honestDates)
            dates[url.substr(site.url().size())] = date.date + " " + dateSourceWord(date.source);
        return dates;
    }

    struct DateCase {
        const char* path;
        FixturePage first;
        std::optional<FixturePage> second; // the page as the second scan finds it; unchanged when absent
        std::string firstDate;
        std::string secondDate;
    };

    TEST(ContentDates, EachSourceAcrossTwoScansWithAProject)
    {
        const std::string jsonLd = "<script type=\"application/ld+json\">{\"dateModified\":\"2025-03-04T05:06:07Z\"}"
                                   "</script>";
        const std::vector<DateCase> cases = {
            // The page's own date, read again or given back by a 304.
            { "/own.html", tagged({ "<html><head>" + jsonLd + "</head><body>x</body></html>" }, "\"o\""), {},
                "2025-03-04T05:06:07+00:00 page", "2025-03-04T05:06:07+00:00 page" },
            { "/server.html", tagged({ body("s"), kMay2020 }, "\"s\""), {}, "2020-05-04T10:00:00+00:00 server",
                "2020-05-04T10:00:00+00:00 server" },
            // No date of its own: the time its content was first seen, kept while it stays the same,
            // whether the server answers 304 or sends it whole.
            { "/plain.html", tagged({ body("plain") }, "\"p\""), {}, kFirstDate + " content", kFirstDate + " content" },
            { "/novalidator.html", { body("no validator") }, {}, kFirstDate + " content", kFirstDate + " content" },
            { "/footer.html", { body("counted", "visits: 1") }, FixturePage { body("counted", "visits: 2") },
                kFirstDate + " content", kFirstDate + " content" },
            { "/spaces.html", { body("a b") }, FixturePage { body("a \n\t b") }, kFirstDate + " content",
                kFirstDate + " content" },
            // A real change of its text moves it to the scan that saw it.
            { "/changed.html", tagged({ body("before") }, "\"c1\""), tagged({ body("after") }, "\"c2\""),
                kFirstDate + " content", kSecondDate + " content" },
            // A date of its own beats the change.
            { "/restated.html", { body("v1") },
                FixturePage { "<html><head>" + jsonLd + "</head><body>v2</body></html>" }, kFirstDate + " content",
                "2025-03-04T05:06:07+00:00 page" },
        };
        std::map<std::string, FixturePage> pages;
        std::vector<std::string> links;
        for (const DateCase& c : cases) {
            pages.emplace(c.path, c.first);
            links.push_back(std::string(c.path).substr(1));
        }
        pages.emplace("/", tagged({ linksPage(links) }, "\"root\""));
        FixtureSite site(pages);
        TempDir dir;
        ScanClock clock;

        const std::map<std::string, std::string> first = scan(site, dir, "site.quillon");
        for (const DateCase& c : cases) {
            if (c.second)
                site.setPage(c.path, *c.second);
        }
        clock.now = kSecond;
        const std::map<std::string, std::string> second = scan(site, dir, "site.quillon");
        // A fresh project sees every page for the first time: the dates the site states are the same.
        const std::map<std::string, std::string> fresh = scan(site, dir, "fresh.quillon");
        for (const DateCase& c : cases) {
            SCOPED_TRACE(c.path);
            ASSERT_TRUE(first.contains(c.path) && second.contains(c.path) && fresh.contains(c.path));
            EXPECT_EQ(first.at(c.path), c.firstDate);
            EXPECT_EQ(second.at(c.path), c.secondDate);
            if (!c.secondDate.ends_with(" content")) {
                EXPECT_EQ(fresh.at(c.path), c.secondDate);
            } else {
                EXPECT_EQ(fresh.at(c.path), kSecondDate + " content");
            }
        }
        // With a project the root is a page of the documents: dated too.
        EXPECT_EQ(second.at(""), kFirstDate + " content");
    }

    TEST(ContentDates, AResumedScanDatesItsPagesAsTheUninterruptedOne)
    {
        std::map<std::string, FixturePage> pages = { { "/", { linksPage({ "a.html", "b.html", "c.html" }) } } };
        for (const char* path : { "/a.html", "/b.html", "/c.html" })
            pages.emplace(path, tagged({ body(path) }, std::string("\"") + path + "\""));
        FixtureSite site(pages);
        TempDir dir;
        ScanClock clock;
        const std::map<std::string, std::string> resumed = scan(site, dir, "site.quillon", true);
        const std::map<std::string, std::string> expected
            = { { "", kFirstDate + " content" }, { "/a.html", kFirstDate + " content" },
                  { "/b.html", kFirstDate + " content" }, { "/c.html", kFirstDate + " content" } };
        EXPECT_EQ(resumed, expected);
    }

} // namespace
} // namespace quillon::test
