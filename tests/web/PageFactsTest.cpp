/*
 * Tests what is read from a fetched page. parseW3cDate parses W3C dates and w3cDate writes them
 * back in UTC. readPageFacts takes a page's own modification date, its canonical and its refresh
 * target from the HTML, and two functions read the same kinds of facts from Link and X-Robots-Tag
 * headers. honestDate ranks the page's own date, a plausible Last-Modified checked against the
 * Date header and the scan start, and a content change, and reports which one it used.
 */
#include "web/PageFacts.h"
#include "web/HonestDate.h"
#include "web/PageFetch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillon {
namespace {

    std::string w3c(const std::optional<StatedDate>& date)
    {
        // Writes an absent date as "none", so every case compares plain strings.
        return date ? w3cDate(*date) : "none";
    }

    // Offsets are applied before writing: 10:04:05.123+02:00 becomes 08:04:05 UTC with the
    // fraction dropped, and 22:00-05:00 on 31 December moves into the next year. A date with no
    // time stays a bare date, a time without seconds gains ":00", and a space may stand in for the
    // T.
    TEST(PageFacts, readsW3cDatesAndWritesThemWithTheirZone)
    {
        struct Case {
            const char* text;
            const char* written;
        };
        // "+0230" has no colon: 01:00 minus 2 h 30 is 22:30 the day before. The 1970 floor is
        // tested after conversion: 00:30+01:00 on 1970-01-01 is 23:30 UTC on 1969-12-31, so it is
        // refused.
        const Case cases[] = {
            { "2026-12-17", "2026-12-17" },
            { " 2026-12-17T10:04:00+00:00 ", "2026-12-17T10:04:00+00:00" },
            { "2026-12-17T10:04:00Z", "2026-12-17T10:04:00+00:00" },
            { "2026-12-17T10:04Z", "2026-12-17T10:04:00+00:00" },
            { "2026-12-17T10:04:05.123+02:00", "2026-12-17T08:04:05+00:00" },
            { "2026-12-17T01:00:00+0230", "2026-12-16T22:30:00+00:00" },
            { "2026-12-31T22:00:00-05:00", "2027-01-01T03:00:00+00:00" },
            { "2026-12-17 10:04:00", "2026-12-17T10:04:00+00:00" },
            { "2024-02-29", "2024-02-29" },
            { "1970-01-01", "1970-01-01" },
            { "9999-12-31T23:59:59Z", "9999-12-31T23:59:59+00:00" },
            // Not dates, or not real ones, or out of the years a sitemap holds.
            { "", "none" },
            { "yesterday", "none" },
            { "2026-13-01", "none" },
            { "2026-02-30", "none" },
            { "2025-02-29", "none" },
            { "2026-12-17T24:00:00Z", "none" },
            { "2026-12-17T10:60Z", "none" },
            { "2026-12-17T10:04:00+25:00", "none" },
            { "2026-12-17T10", "none" },
            { "2026-12-17T10:04:00 UTC", "none" },
            { "2026/12/17", "none" },
            { "17-12-2026", "none" },
            { "1969-12-31T23:59:59Z", "none" },
            { "1970-01-01T00:30:00+01:00", "none" },
            { "Thu, 17 Dec 2026 10:04:00 GMT", "none" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(w3c(parseW3cDate(c.text)), c.written) << c.text;
    }

    // The order is JSON-LD, then the article:modified_time meta, then an itemprop dateModified. A
    // source whose value does not parse as a date is skipped in favour of the next one.
    TEST(PageFacts, findsThePagesOwnDateInItsOrder)
    {
        struct Case {
            const char* what;
            std::string html;
            const char* date;
        };
        const std::string meta = "<meta property=\"article:modified_time\" content=\"2026-03-03T03:03:03Z\">";
        const std::string itemprop = "<time itemprop=\"dateModified\" datetime=\"2026-04-04\">April</time>";
        const auto ld
            = [](const std::string& json) { return "<script type=\"application/ld+json\">" + json + "</script>"; };
        // Inside JSON-LD, an object's own dateModified comes before nested ones, and @graph,
        // arrays and {"@value": ...} are all searched. In a list, the first value that parses
        // wins; a script whose date does not parse gives way to the next script.
        const Case cases[] = {
            { "JSON-LD", ld(R"({"@type":"Article","dateModified":"2026-01-01T10:00:00+01:00"})"),
                "2026-01-01T09:00:00+00:00" },
            { "JSON-LD in @graph",
                ld(R"({"@context":"https://schema.org","@graph":[{"@type":"WebSite"},)"
                   R"({"@type":"WebPage","dateModified":"2026-02-02"}]})"),
                "2026-02-02" },
            { "JSON-LD array", ld(R"([{"@type":"Thing"},{"dateModified":"2026-02-03"}])"), "2026-02-03" },
            { "JSON-LD nested and typed", ld(R"({"mainEntity":{"dateModified":{"@value":"2026-02-04"}}})"),
                "2026-02-04" },
            { "the first valid JSON-LD date", ld(R"({"dateModified":["soon","2026-02-05"]})"), "2026-02-05" },
            { "the object's own date before the nested ones",
                ld(R"({"@graph":[{"dateModified":"2026-02-06"}],"dateModified":"2026-02-07"})"), "2026-02-07" },
            { "the first script with a date",
                ld(R"({"dateModified":"never"})") + ld(R"({"dateModified":"2026-02-08"})"), "2026-02-08" },
            { "JSON-LD before meta and itemprop", itemprop + meta + ld(R"({"dateModified":"2026-02-09"})"),
                "2026-02-09" },
            { "broken JSON-LD, then meta", ld(R"({"dateModified":"2026-02-10")") + meta, "2026-03-03T03:03:03+00:00" },
            { "a JSON-LD number, then meta", ld(R"({"dateModified":20260210})") + meta, "2026-03-03T03:03:03+00:00" },
            { "JSON-LD with a type parameter",
                "<script type=\"Application/LD+JSON; charset=utf-8\">{\"dateModified\":\"2026-02-11\"}</script>",
                "2026-02-11" },
            { "another script type", "<script type=\"application/json\">{\"dateModified\":\"2026-02-12\"}</script>",
                "none" },
            { "meta before itemprop", itemprop + meta, "2026-03-03T03:03:03+00:00" },
            { "an invalid meta, then itemprop",
                "<meta property=\"article:modified_time\" content=\"last week\">" + itemprop, "2026-04-04" },
            { "itemprop with content", "<meta itemprop=\"dateModified\" content=\"2026-05-05T05:05:05Z\">",
                "2026-05-05T05:05:05+00:00" },
            { "itemprop among others", "<span itemprop=\"datePublished dateModified\" content=\"2026-05-06\">",
                "2026-05-06" },
            { "itemprop without a value", "<span itemprop=\"dateModified\">May</span>", "none" },
            { "a published date only", "<meta property=\"article:published_time\" content=\"2026-06-06\">", "none" },
            { "a date in a comment", "<!-- <meta property=\"article:modified_time\" content=\"2026-07-07\"> -->",
                "none" },
            { "nothing", "<p>Hello</p>", "none" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(w3c(readPageFacts(c.html).modified), c.date) << c.what;
    }

    TEST(PageFacts, readsTheCanonicalAndTheRefresh)
    {
        struct Case {
            std::string html;
            const char* canonical;
            const char* refresh;
        };
        // The canonical is the first link whose rel tokens include canonical, with its href
        // trimmed. A canonical link with no href gives an empty value rather than a fallback.
        const Case cases[] = {
            { "<link rel=\"canonical\" href=\"https://example.com/a\">", "https://example.com/a", "" },
            { "<LINK REL=\"Canonical\" HREF=\" /a?b=1 \">", "/a?b=1", "" },
            { "<link rel=\"alternate canonical\" href=\"b.html\"><link rel=canonical href=c.html>", "b.html", "" },
            { "<link rel=\"alternate\" href=\"x\"><link rel=\"canonical\">", "", "" },
            { "<meta http-equiv=\"refresh\" content=\"0; url=/next\">", "", "/next" },
            { "<meta http-equiv=\"Refresh\" content=\"5;URL='https://x.test/n'\">", "", "https://x.test/n" },
            { "<meta http-equiv=\"refresh\" content=\"3, other.html\">", "", "other.html" },
            { "<meta http-equiv=\"refresh\" content=\"30\">", "", "" },
            { "<meta http-equiv=\"refresh\" content=\"soon\"><meta http-equiv=refresh content=\"0;url=/x\">", "", "" },
        };
        for (const Case& c : cases) {
            const PageFacts facts = readPageFacts(c.html);
            EXPECT_EQ(facts.canonical, c.canonical) << c.html;
            EXPECT_EQ(facts.refresh, c.refresh) << c.html;
        }
    }

    TEST(PageFacts, readsTheCanonicalOfLinkHeaders)
    {
        struct Case {
            std::vector<std::string> values;
            const char* canonical;
        };
        // Commas inside angle brackets or quoted parameters do not split entries. rel is matched
        // in any letter case, and several header values are searched in turn. A target without
        // angle brackets is not taken.
        const Case cases[] = {
            { { "<https://example.com/a>; rel=\"canonical\"" }, "https://example.com/a" },
            { { "</a>;rel=canonical" }, "/a" },
            { { "<https://cdn.test/s.css>; rel=preload; as=style, <https://example.com/b>; rel=\"canonical\"" },
                "https://example.com/b" },
            { { "<https://x.test/p,q>; rel=\"next\"", "<https://example.com/c>; title=\"a, b\"; rel=\"Canonical\"" },
                "https://example.com/c" },
            { { "<https://example.com/d>; rel=\"alternate\"; hreflang=fr" }, "" },
            { { "https://example.com/e; rel=canonical" }, "" },
            { {}, "" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(canonicalFromLinkHeaders(c.values), c.canonical);
    }

    TEST(PageFacts, readsXRobotsTagForEveryCrawlerOrQuillon)
    {
        struct Case {
            std::vector<std::string> values;
            bool noindex;
        };
        // Unprefixed directives apply to every crawler, while a prefixed group applies only when
        // the prefix is quillon, in any case. "unavailable_after:" is not taken as a crawler name:
        // the noindex after its date still counts.
        const Case cases[] = {
            { { "noindex" }, true },
            { { "NoIndex, nofollow" }, true },
            { { "none" }, true },
            { { "nofollow" }, false },
            { { "noarchive", "noindex" }, true },
            { { "googlebot: noindex" }, false },
            { { "quillon: noindex" }, true },
            { { "Quillon: none" }, true },
            { { "otherbot: noindex, nofollow", "quillon: nofollow" }, false },
            { { "googlebot: nofollow", "noindex" }, true },
            { { "unavailable_after: 25 Jun 2010 15:00:00 PST, noindex" }, true },
            { { "unavailable_after: 25 Jun 2010 15:00:00 PST" }, false },
            { { "noindexing" }, false },
            { {}, false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(noindexFromRobotsTags(c.values, "quillon"), c.noindex) << ::testing::PrintToString(c.values);
    }

    // The page's own date beats everything. Last-Modified equal to Date or within 2 s of it
    // (kScan+3 against kScan+5) is taken as built on request and dropped, while kScan+2 is 3 s
    // earlier and kept.
    TEST(HonestDate, takesThePagesDateThenAPlausibleLastModifiedThenAContentChange)
    {
        // The scan began on 2026-12-17 at 10:04:00 UTC.
        constexpr std::time_t kScan = 1797501840;
        constexpr std::int64_t kMay2020 = 1588586400; // Mon, 04 May 2020 10:00:00 GMT
        struct Case {
            const char* what;
            std::optional<StatedDate> own;
            std::optional<std::int64_t> lastModified;
            std::optional<std::int64_t> answerDate;
            std::optional<std::int64_t> contentChanged;
            const char* date;
            DateSource source;
        };
        const StatedDate pageDate { 1767225600, false }; // 2026-01-01
        const Case cases[] = {
            { "the page's own date first", pageDate, kMay2020, kScan, kScan - 50, "2026-01-01", DateSource::Page },
            { "a plausible Last-Modified", std::nullopt, kMay2020, kScan, kScan - 50, "2020-05-04T10:00:00+00:00",
                DateSource::Server },
            { "Last-Modified without Date", std::nullopt, kMay2020, std::nullopt, std::nullopt,
                "2020-05-04T10:00:00+00:00", DateSource::Server },
            { "Last-Modified equal to Date: built on request", std::nullopt, kScan + 5, kScan + 5, std::nullopt, "",
                DateSource::None },
            { "within two seconds of Date", std::nullopt, kScan + 3, kScan + 5, std::nullopt, "", DateSource::None },
            { "three seconds before Date", std::nullopt, kScan + 2, kScan + 5, std::nullopt,
                "2026-12-17T10:04:02+00:00", DateSource::Server },
            { "up to a day after the scan began", std::nullopt, kScan + 86400, std::nullopt, std::nullopt,
                "2026-12-18T10:04:00+00:00", DateSource::Server },
            { "in the future", std::nullopt, kScan + 86401, std::nullopt, std::nullopt, "", DateSource::None },
            { "in the future, then a content change", std::nullopt, kScan + 86401, std::nullopt, kScan - 7 * 86400,
                "2026-12-10T10:04:00+00:00", DateSource::ContentChange },
            { "nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "", DateSource::None },
        };
        // Only the own date and the two headers are set on the page. The scan start and the
        // content-change time are passed to honestDate separately.
        for (const Case& c : cases) {
            FetchedPage page;
            page.facts.modified = c.own;
            page.lastModified = c.lastModified;
            page.answerDate = c.answerDate;
            const HonestDate honest = honestDate(page, kScan, c.contentChanged);
            EXPECT_EQ(honest.date, c.date) << c.what;
            EXPECT_EQ(honest.source, c.source) << c.what;
        }
        // The words name each source in text output: "page" for the page's own date, "content" for
        // a content change.
        EXPECT_STREQ(dateSourceWord(DateSource::Page), "page");
        EXPECT_STREQ(dateSourceWord(DateSource::ContentChange), "content");
    }

} // namespace
} // namespace quillon
