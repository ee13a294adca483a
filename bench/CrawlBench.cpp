// Times a whole scan of a generated site served on loopback.
// Usage: quillon-crawl-bench [PAGES]   (default 3000)

#include "crawl/Crawler.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace quillon;

std::string pageName(long i)
{
    return i == 0 ? "index.html" : "p" + std::to_string(i) + ".html";
}

// Page i links to its ten children in a tree of fan-out ten (or, past the leaves, to ten pages
// spread over the site) and to its parent.
std::string pageBody(long i, long pages)
{
    std::string body = "<html><head><title>Page " + std::to_string(i) + "</title></head><body>\n";
    for (long k = 1; k <= 10; ++k) {
        long target = i * 10 + k;
        if (target >= pages)
            target = (i * 7919 + k * 104729) % pages;
        body += "<p><a href=\"" + pageName(target) + "\">link " + std::to_string(k) + "</a></p>\n";
    }
    if (i > 0)
        body += "<p><a href=\"" + pageName((i - 1) / 10) + "\">up</a></p>\n";
    return body + "</body></html>\n";
}

} // namespace

int main(int argc, char** argv)
{
    const long pages = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
    if (pages < 1) {
        std::fprintf(stderr, "usage: quillon-crawl-bench [PAGES]\n");
        return 2;
    }
    chargefrancais();

    httplib::Server server;
    auto serve = [pages](long i, httplib::Response& res) {
        if (i < 0 || i >= pages) {
            res.status = 404;
            return;
        }
        res.set_header("Last-Modified", "Mon, 04 May 2020 10:00:00 GMT");
        res.set_content(pageBody(i, pages), "text/html");
    };
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) { serve(0, res); });
    server.Get("/index.html", [&](const httplib::Request&, httplib::Response& res) { serve(0, res); });
    server.Get(R"(/p(\d+)\.html)",
        [&](const httplib::Request& req, httplib::Response& res) { serve(std::stol(req.matches[1]), res); });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "cannot bind a loopback port\n");
        return 1;
    }
    std::thread serverThread([&] { server.listen_after_bind(); });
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
        UrlStore store((folder / "quillon.s3db").string());
        ScanState state;
        ScanFrontEnd frontEnd; // shows nothing and never records failures
        Crawler crawler(store, state, frontEnd);
        const auto start = std::chrono::steady_clock::now();
        const Crawler::Outcome outcome
            = crawler.ButtonScan1Click("http://127.0.0.1:" + std::to_string(port) + "/", kDefaultFileTypes);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long long crawled = store.countDone();
        if (outcome != Crawler::Outcome::Completed || crawled != pages) {
            std::fprintf(stderr, "scan did not complete: %lld of %ld pages\n", crawled, pages);
            status = 1;
        }
        std::printf("pages: %lld\nseconds: %.2f\npages per second: %.1f\n", crawled, seconds,
            seconds > 0 ? static_cast<double>(crawled) / seconds : 0.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }

    server.stop();
    serverThread.join();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
