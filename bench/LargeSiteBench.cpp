// Serves a generated site of up to a million pages from memory (no file on disk) and measures a
// crawler run against it from outside: its wall time, its peak memory and the rate of its first and
// last requests, counted by the server.
// Usage: quillon-large-site-bench [--pages N] [--shape folder|spread] [--serve PORT] [-- COMMAND ARG...]
//   --pages N        pages of the site besides its root (default 100000, at most 1000000)
//   --shape S        folder: each page's known links stay within its folder of 1,000 pages;
//                    spread: they are anywhere among the pages found so far (default)
//   --serve PORT     only serve on 127.0.0.1:PORT until interrupted (for farm-bench and wget)
//   -- COMMAND ...   run COMMAND (every "{root}" in its arguments becomes the site's address) and report

#include "TestServer.h"
#include "support/ServeSite.h"

#include <httplib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using quillon::bench::serveUntilSignal;
using quillon::test::deepenListenQueue;

enum class Shape { Folder, Spread };

struct Options {
    long pages = 100000;
    Shape shape = Shape::Spread;
    int servePort = 0;
    std::vector<std::string> command;
};

// Pages live in folders of this many; the root links to the first kFront pages, and page i to page
// i + kFront, the one new address it brings, so that the crawl always has kFront pages ahead of it.
constexpr long kFolderSize = 1000;
constexpr long kFront = 100;
constexpr long kKnownLinks = 10;

std::string pagePath(long i)
{
    return "/d" + std::to_string(i / kFolderSize) + "/p" + std::to_string(i) + ".html";
}

// Page i: one new address and ten already found, within its folder or anywhere, chosen by a fixed hash.
std::string pageBody(long i, long pages, Shape shape)
{
    std::string body = "<html><head><title>Page " + std::to_string(i) + "</title></head><body>\n";
    const auto link = [&body](long target) { body += "<p><a href=\"" + pagePath(target) + "\">p</a></p>\n"; };
    if (i + kFront < pages)
        link(i + kFront);
    // Every page below i + kFront has been found by the time page i is read in breadth-first order.
    const long found = std::min(i + kFront, pages);
    const long low = shape == Shape::Folder ? i / kFolderSize * kFolderSize : 0;
    const long high = shape == Shape::Folder ? std::min(found, low + kFolderSize) : found;
    for (long k = 1; k <= kKnownLinks; ++k) {
        const std::uint64_t mixed
            = static_cast<std::uint64_t>(i) * 2654435761u + static_cast<std::uint64_t>(k) * 40503u;
        link(low + static_cast<long>(mixed % static_cast<std::uint64_t>(high - low)));
    }
    return body + "</body></html>\n";
}

std::string rootBody(long pages)
{
    std::string body = "<html><head><title>Root</title></head><body>\n";
    for (long i = 0; i < std::min(kFront, pages); ++i)
        body += "<p><a href=\"" + pagePath(i) + "\">p</a></p>\n";
    return body + "</body></html>\n";
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--pages" && hasValue) {
            options.pages = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--shape" && hasValue) {
            const std::string shape = argv[++i];
            if (shape != "folder" && shape != "spread")
                return false;
            options.shape = shape == "folder" ? Shape::Folder : Shape::Spread;
        } else if (arg == "--serve" && hasValue) {
            options.servePort = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        } else if (arg == "--") {
            options.command.assign(argv + i + 1, argv + argc);
            break;
        } else {
            return false;
        }
    }
    return options.pages >= 1 && options.pages <= 1000000 && options.servePort >= 0
        && (options.servePort > 0) != !options.command.empty();
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: quillon-large-site-bench [--pages N] [--shape folder|spread] "
            "(--serve PORT | -- COMMAND ARG...)\n");
        return 2;
    }
    const long pages = options.pages;
    const Shape shape = options.shape;
    // The time of each page request, in the order they came: the rates are read from them.
    std::vector<Clock::time_point> requests(static_cast<std::size_t>(pages) + 1);
    std::atomic<std::size_t> served { 0 };
    const auto record = [&] {
        const std::size_t n = served.fetch_add(1);
        if (n < requests.size())
            requests[n] = Clock::now();
    };

    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000000);
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        record();
        res.set_content(rootBody(pages), "text/html");
    });
    server.Get(R"(/d\d+/p(\d+)\.html)", [&](const httplib::Request& req, httplib::Response& res) {
        const long i = std::stol(req.matches[1]);
        if (i < 0 || i >= pages || pagePath(i) != req.path) {
            res.status = 404;
            return;
        }
        if (req.method == "GET")
            record();
        res.set_header("Last-Modified", "Mon, 04 May 2020 10:00:00 GMT");
        res.set_content(pageBody(i, pages, shape), "text/html");
    });

    if (options.servePort > 0) {
        if (!serveUntilSignal(server, options.servePort, pages))
            return 1;
        std::printf("page requests: %zu\n", served.load());
        return 0;
    }

    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "cannot bind a loopback port\n");
        return 1;
    }
    deepenListenQueue(port);
    std::thread serverThread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const std::string root = "http://127.0.0.1:" + std::to_string(port) + "/";
    std::vector<std::string> args = options.command;
    for (std::string& arg : args) {
        for (auto at = arg.find("{root}"); at != std::string::npos; at = arg.find("{root}", at + root.size()))
            arg.replace(at, 6, root);
    }
    std::vector<char*> argvChild;
    for (std::string& arg : args)
        argvChild.push_back(arg.data());
    argvChild.push_back(nullptr);

    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argvChild[0], argvChild.data());
        std::perror("exec");
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const auto end = Clock::now();
    server.stop();
    serverThread.join();

    const std::size_t count = std::min(served.load(), requests.size());
    std::printf("site: %ld pages + root, %s links\ncommand exit: %d\nwall: %.1f s\npeak RSS: %.1f MB\n"
                "page requests: %zu\n",
        pages, shape == Shape::Folder ? "folder" : "spread", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
        seconds(end - start), static_cast<double>(usage.ru_maxrss) / 1024.0, count);
    // The first and the last 100,000 requests (a tenth of them on a smaller site).
    const std::size_t window = std::min<std::size_t>(100000, count / 10);
    if (window >= 1) {
        const double first = static_cast<double>(window) / seconds(requests[window - 1] - start);
        const double last = static_cast<double>(window) / seconds(requests[count - 1] - requests[count - 1 - window]);
        std::printf("first %zu: %.0f pages/s\nlast %zu: %.0f pages/s\nlast / first: %.2f\n", window, first, window,
            last, last / first);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
