// Times a re-scan of an unchanged site with a project against a scan without one, on a generated
// site served on loopback whose pages carry an ETag and a Last-Modified and answer 304 to a
// matching If-None-Match.
// Usage: quillon-project-bench [PAGES] [--delay-ms D] [--connections N]
//   PAGES           pages of the site (default 2000), about 40 links each
//   --delay-ms D    the server answers every request after D ms (default 20)
//   --connections N the scans' connection budget (default 8)
// Three scans run in turn: without a project (GET and HEAD a page), with a new project, and again
// with that project. It prints each scan's time, requests and body bytes sent by the server, and the
// re-scan's ratios to the scan without a project.

#include "crawl/Crawler.h"
#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanSession.h"
#include "store/Project.h"
#include "texts/Textes.h"

#include "support/CrawlBenchSite.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace quillon;
using Clock = std::chrono::steady_clock;
using bench::pageBody;
using bench::pageName;

// The handlers run on the server's thread pool while the main thread resets and reads these
// between scans, so both counters are atomic.
struct Counters {
    std::atomic<long long> requests { 0 };
    std::atomic<long long> bodyBytes { 0 };
};

struct Run {
    double seconds = 0;
    long long requests = 0;
    long long bodyBytes = 0;
    long long pages = 0;
};

// Each call opens a new session on the same store file in `folder`, times one crawl from `root`,
// and reads the server's counters for that crawl only. With a project, the crawl runs through a
// ProjectScan that wraps it.
Run scanOnce(
    const std::filesystem::path& folder, const std::string& root, int connections, Counters& counters, Project* project)
{
    ScanFrontEnd frontEnd;
    ScanSession session(
        (folder / "quillon.s3db").string(), std::make_unique<PrefetchingFetcher>(connections), frontEnd);
    session.state().addressesInStore = true;
    // The ProjectScan is kept in an optional that lives until the function returns. The pointer
    // handed to useProject therefore stays valid for the whole crawl.
    std::optional<ProjectScan> scan;
    if (project != nullptr) {
        scan.emplace(*project);
        session.useProject(&*scan);
    }
    // The server keeps running across all three scans. Zeroing the counters before the clock
    // starts leaves each Run with only its own requests and bytes.
    counters.requests = 0;
    counters.bodyBytes = 0;
    const auto start = Clock::now();
    const Crawler::Outcome outcome = session.crawler().ButtonScan1Click(root, kDefaultFileTypes);
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.requests = counters.requests;
    run.bodyBytes = counters.bodyBytes;
    // This page count is the divisor of the "requests a page" figure that main prints.
    run.pages = session.store().countDone() + 1;
    // The figures are taken first, but an unfinished crawl throws. Main's catch then prints the
    // message, prints no table, and exits with status 1.
    if (outcome != Crawler::Outcome::Completed)
        throw std::runtime_error("the scan did not complete");
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    long pages = 2000;
    long delayMs = 20;
    int connections = kDefaultConnections;
    // An option given last without its value, or any other word starting with "-", falls to the
    // usage branch. A non-numeric value reads as 0 through strtol; with PAGES 0, every address,
    // the root included, answers 404.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--delay-ms" && i + 1 < argc)
            delayMs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--connections" && i + 1 < argc)
            connections = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        else if (!arg.starts_with("-"))
            pages = std::strtol(arg.c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "usage: quillon-project-bench [PAGES] [--delay-ms D] [--connections 1-32]\n");
            return 2;
        }
    }
    chargeanglais();

    Counters counters;
    httplib::Server server;
    server.set_tcp_nodelay(true);
    // A high keep-alive count lets the scans reuse their connections. The 48 pool threads let up
    // to 48 requests sleep out the delay at once, which is more than the default connection
    // budget.
    server.set_keep_alive_max_count(100000);
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    const auto delay = std::chrono::milliseconds(delayMs);
    // Every request is counted before the delay, including those answered 404 or 304. Only a GET
    // adds body bytes, because a HEAD answer carries no body.
    auto serve = [&](long i, const httplib::Request& req, httplib::Response& res) {
        ++counters.requests;
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        if (i < 0 || i >= pages) {
            res.status = 404;
            return;
        }
        // The tag is fixed for each page, for example "v1-42" with its quotes for page 42. A
        // re-scan that sends back the tag it got receives a 304 with no body.
        const std::string tag = "\"v1-" + std::to_string(i) + "\"";
        res.set_header("Last-Modified", "Mon, 04 May 2020 10:00:00 GMT");
        res.set_header("ETag", tag);
        // Only If-None-Match is compared; a request carrying only If-Modified-Since still gets the
        // full page.
        if (req.get_header_value("If-None-Match") == tag) {
            res.status = 304;
            return;
        }
        std::string body = pageBody(i, pages);
        if (req.method == "GET")
            counters.bodyBytes += static_cast<long long>(body.size());
        res.set_content(std::move(body), "text/html");
    };
    // "/" and "/index.html" both serve page 0. Other pages are /pN.html, where N is captured by
    // the pattern and checked against PAGES in serve.
    server.Get("/", [&](const httplib::Request& req, httplib::Response& res) { serve(0, req, res); });
    server.Get("/index.html", [&](const httplib::Request& req, httplib::Response& res) { serve(0, req, res); });
    server.Get(R"(/p(\d+)\.html)",
        [&](const httplib::Request& req, httplib::Response& res) { serve(std::stol(req.matches[1]), req, res); });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "cannot bind a loopback port\n");
        return 1;
    }
    // Main waits for the listener so that the first scan doesn't meet a refused connection.
    std::thread serverThread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::string folderTemplate = (std::filesystem::temp_directory_path() / "quillon-bench-XXXXXX").string();
    int status = 0;
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so afterwards folderTemplate
    // names the folder it created.
    if (::mkdtemp(folderTemplate.data()) == nullptr) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        status = 1;
    } else {
        const std::filesystem::path folder = folderTemplate;
        const std::string root = "http://127.0.0.1:" + std::to_string(port) + "/";
        try {
            // The order matters: the scan without a project comes first, then two scans share one
            // Project object. The third scan therefore finds what the second recorded and can send
            // back the saved tags.
            const Run plain = scanOnce(folder, root, connections, counters, nullptr);
            Project project((folder / "site.quillon").string());
            const Run first = scanOnce(folder, root, connections, counters, &project);
            const Run again = scanOnce(folder, root, connections, counters, &project);
            const auto print = [](const char* name, const Run& run) {
                std::printf("%-22s %8.2f s  %6lld pages  %6lld requests  %10lld body bytes\n", name, run.seconds,
                    run.pages, run.requests, run.bodyBytes);
            };
            print("without a project", plain);
            print("new project", first);
            print("re-scan, unchanged", again);
            // Requests a page is the re-scan's requests over its own pages, not a ratio to the
            // scan without a project. The body-byte ratio reads 0 when the plain scan counted no
            // bytes.
            std::printf("re-scan / without: time %.3f, requests a page %.3f, body bytes %.4f\n",
                again.seconds / plain.seconds, static_cast<double>(again.requests) / static_cast<double>(again.pages),
                plain.bodyBytes > 0 ? static_cast<double>(again.bodyBytes) / static_cast<double>(plain.bodyBytes)
                                    : 0.0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            status = 1;
        }
        // The error_code form keeps a failed cleanup from throwing. Cleanup runs whether the scans
        // succeeded or threw.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // stop makes listen_after_bind return, so the join can finish.
    server.stop();
    serverThread.join();
    return status;
}
