// The crawl report kept during a scan of a real site on loopback, and its CSV form.

#include "crawl/CrawlReport.h"
#include "texts/ReportTexts.h"
#include "texts/Textes.h"

#include "CrawlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using test::FixturePage;
    using test::FixtureSite;
    using Row = std::vector<std::string>;
    using Rows = std::vector<Row>;

    FixturePage redirect(std::string location, int status)
    {
        FixturePage page = FixturePage::redirectTo(std::move(location));
        page.status = status;
        page.headStatus = status;
        return page;
    }

    class Report : public ::testing::Test, protected test::CrawlerOnTempStore {
    protected:
        void SetUp() override
        {
            chargeanglais();
            m_crawler.setReport(&m_report);
        }

        Rows rows(ReportView view)
        {
            Rows all;
            m_report.rows(view, [&](Row&& row) { all.push_back(std::move(row)); });
            return all;
        }

        static Rows sorted(Rows rows)
        {
            std::sort(rows.begin(), rows.end());
            return rows;
        }

        // The value of a summary measure, "" when the summary has no such row.
        std::string measure(const std::string& name)
        {
            for (const Row& row : rows(ReportView::Summary)) {
                if (row[0] == name)
                    return row[1];
            }
            return {};
        }

        CrawlReport m_report { m_dir.file("quillon-report.s3db") };
    };

    TEST_F(Report, BrokenLinksWithTheirPageAndTextThroughRedirectsRelativeAndRepeatedLinks)
    {
        FixtureSite site({
            { "/",
                { "<a href='a.html'>  Page\n A </a> <a href='b.html'><img src='b.png' alt='Bee'></a>"
                  " <a href='missing.html'>Missing &amp; gone</a> <a href='moved.html'>Moved</a>"
                  " <a href='entry.html'>Entry</a>" } },
            // A repeat of a link found on the root keeps the root's page and text.
            { "/a.html", { "<a href='sub/c.html'>C from A</a> <a href='missing.html'>Again</a>" } },
            // Relative to the page's folder.
            { "/sub/c.html", { "<a href='../dead.html'>Dead from C</a> <a href='../a.html'>Back</a>" } },
            // Two hops to a missing page.
            { "/moved.html", redirect("/step.html", 301) },
            { "/step.html", redirect("/gone.html", 302) },
            // A page reached through a redirection: its links hang from where it really is.
            { "/entry.html", redirect("/deep/real.html", 302) },
            { "/deep/real.html", { "<a href='rel.html'>Relative after redirect</a>" } },
        });
        const std::string h = site.url();
        m_frontEnd.errorsTicked = true;
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes), Crawler::Outcome::Completed);

        const std::string notFound = txtcausestatut + "404";
        const Rows expected = {
            { h + "/b.html", "404", h, "Bee", notFound },
            { h + "/dead.html", "404", h + "/sub/c.html", "Dead from C", notFound },
            { h + "/deep/rel.html", "404", h + "/deep/real.html", "Relative after redirect", notFound },
            { h + "/missing.html", "404", h, "Missing & gone", notFound },
            { h + "/moved.html", "404", h, "Moved", notFound },
        };
        EXPECT_EQ(sorted(rows(ReportView::Broken)), expected);
        EXPECT_EQ(m_report.brokenCount(), 5);
        // The error report lists each broken page's GET and HEAD.
        EXPECT_EQ(m_state.listeerreurs.size(), 10u);
    }

    TEST_F(Report, RedirectChainsLoopsAndCrossSiteHops)
    {
        FixtureSite other(std::map<std::string, FixturePage> { { "/there.html", FixturePage("<p>there</p>") } });
        FixtureSite site({
            { "/", { test::linksPage({ "one.html", "chain.html", "loop1.html", "far.html", "self.html" }) } },
            { "/one.html", redirect("/target.html", 301) },
            { "/target.html", { "<p>here</p>" } },
            { "/chain.html", redirect("/chain2.html", 302) },
            { "/chain2.html", redirect("chain3.html", 307) },
            { "/chain3.html", redirect("/target.html", 308) },
            { "/loop1.html", redirect("/loop2.html", 301) },
            { "/loop2.html", redirect("/loop1.html", 302) },
            { "/self.html", redirect("/self.html", 302) },
            { "/far.html", redirect(other.url("/there.html"), 301) },
        });
        const std::string h = site.url();
        ASSERT_EQ(m_crawler.ButtonScan1Click(h + "/", kDefaultFileTypes), Crawler::Outcome::Completed);

        const Rows redirects = sorted(rows(ReportView::Redirects));
        ASSERT_EQ(redirects.size(), 5u);
        EXPECT_EQ(redirects[0],
            Row({ h + "/chain.html", "302 " + h + "/chain2.html; 307 " + h + "/chain3.html; 308 " + h + "/target.html",
                h + "/target.html", "3", "chain" }));
        EXPECT_EQ(redirects[1],
            Row({ h + "/far.html", "301 " + other.url("/there.html"), other.url("/there.html"), "1", "" }));
        // A loop is followed until libcurl gives up: every hop is listed, and the row is marked.
        EXPECT_EQ(redirects[2][0], h + "/loop1.html");
        EXPECT_TRUE(redirects[2][1].starts_with("301 " + h + "/loop2.html; 302 " + h + "/loop1.html; 301 "))
            << redirects[2][1];
        EXPECT_EQ(redirects[2][4], "loop");
        EXPECT_EQ(redirects[3], Row({ h + "/one.html", "301 " + h + "/target.html", h + "/target.html", "1", "" }));
        EXPECT_EQ(redirects[4][0], h + "/self.html");
        EXPECT_EQ(redirects[4][4], "loop");

        // The loops are broken links, with the reason in words.
        const Rows broken = sorted(rows(ReportView::Broken));
        ASSERT_EQ(broken.size(), 2u);
        EXPECT_EQ(broken[0][0], h + "/loop1.html");
        EXPECT_EQ(broken[0][4], reportText(ReportText::RedirectLoop));
        EXPECT_EQ(broken[1][0], h + "/self.html");
        EXPECT_EQ(broken[1][2], h);

        EXPECT_EQ(measure("pages"), "6");
        EXPECT_EQ(measure("status_2xx"), "4");
        EXPECT_EQ(measure("failed"), "2");
        EXPECT_EQ(measure("failed: " + reportText(ReportText::RedirectLoop)), "2");
        // Each page of the loop is a GET and a HEAD; the root a GET.
        EXPECT_EQ(measure("requests"), "11");
        EXPECT_NE(measure("bytes"), "0");
    }

    TEST_F(Report, FailuresByKindInTheSummary)
    {
        FixtureSite site({
            { "/", { test::linksPage({ "ok.html", "error.html", "refused.html" }) } },
            { "/ok.html", { "<p>ok</p>" } },
            { "/error.html", { "<p>down</p>", std::nullopt, 503, 503 } },
            // A port nobody listens on: the connection is refused.
            { "/refused.html", redirect("http://127.0.0.1:1/x.html", 302) },
        });
        ASSERT_EQ(m_crawler.ButtonScan1Click(site.url() + "/", kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(measure("pages"), "4");
        EXPECT_EQ(measure("status_2xx"), "2");
        EXPECT_EQ(measure("status_5xx"), "1");
        EXPECT_EQ(measure("failed: " + txtcauserefus), "1");
        EXPECT_EQ(rows(ReportView::LeftOut), Rows {});
        EXPECT_EQ(rows(ReportView::Changes), Rows {});

        // A new scan starts a new report.
        ASSERT_EQ(m_crawler.ButtonScan1Click(site.url() + "/ok.html", kDefaultFileTypes), Crawler::Outcome::Completed);
        EXPECT_EQ(measure("pages"), "1");
        EXPECT_EQ(m_report.brokenCount(), 0);
    }

    TEST(ReportFile, BesideTheStore)
    {
        EXPECT_EQ(reportFileFor("quillon.s3db"), "quillon-report.s3db");
        EXPECT_EQ(reportFileFor("/data/site.s3db"), "/data/site-report.s3db");
        EXPECT_EQ(reportFileFor("/data/store"), "/data/store-report.s3db");
    }

} // namespace
} // namespace quillon
