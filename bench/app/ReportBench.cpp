// Fills a crawl report of a large site (broken links, redirections, pages left out, changes) and times
// opening the crawl report window offscreen, showing each view, sorting it by each column, filtering
// it by a text and exporting it; prints the peak resident memory. Run by hand:
// quillon-report-bench [ADDRESSES]; prints its figures.

#include "app/ReportWindow.h"
#include "crawl/CrawlReport.h"
#include "texts/Textes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double elapsedMs(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// ru_maxrss is taken as kilobytes; dividing by 1024 gives MB.
double peakMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Running the event loop after the step puts the queued layout and painting inside the measured
// time.
template <typename Step> void timed(const std::string& what, Step&& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    std::printf("%-44s %9.1f ms\n", what.c_str(), elapsedMs(timer));
}

std::string pageUrl(int i)
{
    return "http://www.example.test/section" + std::to_string(i % 97) + "/page" + std::to_string(i) + ".html";
}

// One address in ten broken, one in twenty redirected (every fifth of them through a chain of two, every
// tenth a loop), one in twenty left out, one in ten changed.
void fillReport(quillon::CrawlReport& report, int addresses)
{
    report.begin();
    const std::string root = "http://www.example.test/";
    report.recordRoot(root);
    quillon::FetchedPage rootPage;
    rootPage.finalUrl = root;
    rootPage.status = 200;
    report.recordPage(root, rootPage);
    // Links are recorded in batches of 100, each batch found on the first page of the batch before
    // it. For 250 addresses, pages 0–99 are found on the root, 100–199 on page 0, and 200–249 on
    // page 100.
    for (int first = 0; first < addresses; first += 100) {
        quillon::LinkList links;
        quillon::LinkTexts texts;
        for (int i = first; i < std::min(addresses, first + 100); ++i) {
            links.push_back(pageUrl(i));
            texts.emplace(pageUrl(i), "Page " + std::to_string(i));
        }
        report.recordFound(links, first == 0 ? root : pageUrl(first - 100), texts);
    }
    for (int i = 0; i < addresses; ++i) {
        quillon::FetchedPage page;
        page.finalUrl = pageUrl(i);
        page.status = 200;
        // A 404 (i%10==3) and a redirect (i%20==7) never meet, since i%20==7 gives i%10==7.
        if (i % 10 == 3) {
            page.status = 404;
            page.cause = quillon::FailureCause::Status;
            page.failure = "http error 404 " + pageUrl(i);
            page.failureReason = "not found";
        } else if (i % 20 == 7) {
            page.hops.push_back({ 301, pageUrl(i) + "?moved" });
            // For example, page 7 gets a chain of two hops.
            if (i % 100 == 7)
                page.hops.push_back({ 302, pageUrl(i) + "?again" });
            // i%200==27 also implies i%20==7, and 27%100 is not 7. Page 27 therefore gets a 301
            // hop and then a 302 hop back to its own address, recorded as too many redirects.
            if (i % 200 == 27) {
                page.hops.push_back({ 302, pageUrl(i) });
                page.cause = quillon::FailureCause::TooManyRedirects;
                page.failure = "too many redirects " + pageUrl(i);
            }
        }
        report.recordPage(pageUrl(i), page);
        if (i % 20 == 11)
            report.recordLeftOut("canonical", pageUrl(i), pageUrl(i + 1));
        // One in three of these changes is "new": of 5, 15 and 25, only 5 meets i%30==5.
        if (i % 10 == 5)
            report.recordChange(i % 30 == 5 ? "new" : "changed", pageUrl(i));
    }
    report.finish();
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be set before QApplication is built, which reads it. A platform already
    // chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int addresses = argc > 1 ? std::atoi(argv[1]) : 100000;

    QApplication app(argc, argv);
    quillon::chargefrancais();
    // The report store and the exported file both live in this folder, which is removed when the
    // program ends.
    QTemporaryDir folder;
    quillon::CrawlReport report(folder.filePath(QStringLiteral("bench-report.s3db")).toStdString());
    QElapsedTimer timer;
    timer.start();
    fillReport(report, addresses);
    std::printf("fill report, %d addresses:              %9.1f ms\n", addresses, elapsedMs(timer));

    TFormRapport window;
    timed("open the window (load + paint)", [&] {
        window.load(report);
        window.show();
    });
    // View v is reached through tab index v and exported as kReportViews[v], so the window's
    // Views, its tabs and kReportViews must be in the same order.
    for (std::size_t v = 0; v < quillon::kReportViews.size(); ++v) {
        TFormRapport::View& view = window.Views[v];
        const std::string name = quillon::reportFileName(quillon::kReportViews[v]);
        timed("show " + name, [&] { window.Tabs->setCurrentIndex(static_cast<int>(v)); });
        std::printf("  %d rows\n", view.model->rowCount());
        for (int column = 0; column < view.model->columnCount(); ++column)
            timed("  sort by column " + std::to_string(column) + ", descending",
                [&] { view.table->sortByColumn(column, Qt::DescendingOrder); });
        timed("  filter by a text (section1)", [&] { view.filter->setText(QStringLiteral("section1")); });
        // The model keeps every row; the proxy's count is the rows the filter lets through.
        std::printf("  %d rows shown\n", view.proxy->rowCount());
        timed("  filter off", [&] { view.filter->clear(); });
        // Every view exports to the same view.csv, each export overwriting the one before.
        timed("  export", [&] {
            if (!window.exportTo(quillon::kReportViews[v], folder.filePath(QStringLiteral("view.csv"))))
                std::printf("  export failed\n");
        });
    }
    // This peak covers the whole run, the report filling included.
    std::printf("peak resident memory:                        %9.1f MB\n", peakMb());
    return 0;
}
