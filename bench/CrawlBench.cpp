// Times a whole scan of a generated site served on loopback, or only serves that site.
// Usage: quillon-crawl-bench [PAGES] [--delay-ms D] [--connections N] [--serve PORT]
//   PAGES           pages of the site (default 3000), about 40 links each
//   --delay-ms D    the server answers every request after D ms (default 0)
//   --connections N the scan's connection budget (default 8)
//   --serve PORT    only serve the site on 127.0.0.1:PORT until interrupted, for another crawler

#include "crawl/Crawler.h"
#include "crawl/PrefetchingFetcher.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include "TestServer.h"
#include "support/CrawlBenchSite.h"
#include "support/ServeSite.h"

#include <httplib.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quillon;
using Clock = std::chrono::steady_clock;
using bench::pageBody;
using bench::serveUntilSignal;
using test::deepenListenQueue;

// Counts the pages as the engine ends them, with the time of each.
class TimingFrontEnd : public ScanFrontEnd {
public:
    // Appended once per pageDone call while the scan runs, and read by main only after
    // ButtonScan1Click has returned, to time the first and last tenth of the pages.
    std::vector<Clock::time_point> pageEnds;
    void pageDone(long long, long long) override { pageEnds.push_back(Clock::now()); }
};

struct Options {
    long pages = 3000;
    long delayMs = 0;
    int connections = kDefaultConnections;
    int servePort = 0;
};

// Each option with a value consumes the next argument; a bare argument sets the page count, the
// last one winning. An unknown dash argument, or an option with nothing after it, fails. For
// example "500 --connections 4" gives 500 pages over 4 connections, while "abc" parses to 0 pages
// and is refused by the range check below.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--delay-ms" && hasValue)
            options.delayMs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--connections" && hasValue)
            options.connections = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        else if (arg == "--serve" && hasValue)
            options.servePort = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        else if (!arg.starts_with("-"))
            options.pages = std::strtol(arg.c_str(), nullptr, 10);
        else
            return false;
    }
    // The connection budget must lie within kMinConnections..kMaxConnections, and a port of 0
    // means scan rather than serve.
    return options.pages >= 1 && options.delayMs >= 0 && options.connections >= kMinConnections
        && options.connections <= kMaxConnections && options.servePort >= 0;
}

// Pages per second over the interval; an interval that is not positive gives 0 rather than a
// division by zero.
double rate(long pages, Clock::time_point from, Clock::time_point to)
{
    const double seconds = std::chrono::duration<double>(to - from).count();
    return seconds > 0 ? static_cast<double>(pages) / seconds : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: quillon-crawl-bench [PAGES] [--delay-ms D] [--connections 1-32] [--serve PORT]\n");
        return 2;
    }
    chargefrancais();

    httplib::Server server;
    // Set up as web servers are: no Nagle delay on keep-alive answers, many requests per connection,
    // a thread for each connection of a 32-connection crawler.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(100000);
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    const long pages = options.pages;
    const auto delay = std::chrono::milliseconds(options.delayMs);
    // The delay comes before the range check, so 404 answers are slowed as much as pages are.
    // Every page carries the same Last-Modified date.
    auto serve = [pages, delay](long i, httplib::Response& res) {
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        if (i < 0 || i >= pages) {
            res.status = 404;
            return;
        }
        res.set_header("Last-Modified", "Mon, 04 May 2020 10:00:00 GMT");
        res.set_content(pageBody(i, pages), "text/html");
    };
    // The scan starts at "/", which serves the same page 0 as "/index.html".
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) { serve(0, res); });
    server.Get("/index.html", [&](const httplib::Request&, httplib::Response& res) { serve(0, res); });
    // The regex admits only digits, so the captured group is the page index; indexes at or past
    // the page count get a 404 from serve.
    server.Get(R"(/p(\d+)\.html)",
        [&](const httplib::Request& req, httplib::Response& res) { serve(std::stol(req.matches[1]), res); });

    // Serve mode never reaches the scan, the temporary folder or the timing below.
    if (options.servePort > 0) {
        if (!serveUntilSignal(server, options.servePort, pages))
            return 1;
        return 0;
    }

    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "cannot bind a loopback port\n");
        return 1;
    }
    deepenListenQueue(port);
    std::thread serverThread([&] { server.listen_after_bind(); });
    // Waiting until the listen loop runs keeps the crawler's first connection from arriving before
    // the server accepts.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::string folderTemplate = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
    if (::mkdtemp(folderTemplate.data()) == nullptr) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        server.stop();
        serverThread.join();
        return 1;
    }
    const std::filesystem::path folder = folderTemplate;

    int status = 0;
    try {
        // The store lives in the temporary folder, which is removed whatever the outcome.
        UrlStore store((folder / "quillon.s3db").string());
        ScanState state;
        TimingFrontEnd frontEnd; // shows nothing and never records failures
        PrefetchingFetcher fetcher(options.connections);
        Crawler crawler(store, state, frontEnd, fetcher);
        const auto start = Clock::now();
        const Crawler::Outcome outcome
            = crawler.ButtonScan1Click("http://127.0.0.1:" + std::to_string(port) + "/", kDefaultFileTypes);
        const auto end = Clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        const long long crawled = store.countDone();
        // A scan that stopped early or stored a different count marks the run failed, but its
        // figures are still printed.
        if (outcome != Crawler::Outcome::Completed || crawled != pages) {
            std::fprintf(stderr, "scan did not complete: %lld of %ld pages\n", crawled, pages);
            status = 1;
        }
        const HttpPool::Stats stats = fetcher.stats();
        rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is read as KiB and divided by 1024 for the MB figure. The page rate uses the
        // stored count, not the number of pageDone calls.
        std::printf("pages: %lld\nconnections: %d\ndelay per request: %ld ms\nseconds: %.2f\npages per second: %.1f\n"
                    "requests: %lld\nconnections opened: %lld\npeak RSS: %.1f MB\n",
            crawled, options.connections, options.delayMs, seconds, rate(static_cast<long>(crawled), start, end),
            stats.requests, stats.connections, static_cast<double>(usage.ru_maxrss) / 1024.0);
        // The root page is the first end; the pages of the loop follow.
        const std::vector<Clock::time_point>& ends = frontEnd.pageEnds;
        // With 3000 ends, tenth is 300. The first rate runs from the start to the 300th end
        // (ends[299]). The last rate runs from ends[2699] to ends[2999], spanning the final 300
        // ends. Fewer than 10 ends skips both.
        const long tenth = static_cast<long>(ends.size()) / 10;
        if (tenth >= 1) {
            std::printf("first %ld pages: %.1f pages per second\nlast %ld pages: %.1f pages per second\n", tenth,
                rate(tenth, start, ends[static_cast<std::size_t>(tenth - 1)]), tenth,
                rate(tenth, ends[ends.size() - 1 - static_cast<std::size_t>(tenth)], ends.back()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }

    // Reached after success, failure or exception alike, so the server thread is always joined.
    // Errors from removing the folder are ignored.
    server.stop();
    serverThread.join();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
