// Peak memory of one page fetch and harvest: a small page, a body cut at the 64 MiB cap, and a 60 MiB
// page of 2.37 million distinct links, each fetched in a process of its own from a server on loopback
// (in another process, so that its copy of the pages is not counted); then the whole handling of that
// page as the root of a scan (fetch, harvest, admission with its store lookups, recording).
// Usage: quillon-page-bench

#include "crawl/Crawler.h"
#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanSession.h"
#include "store/UrlStore.h"
#include "texts/Textes.h"
#include "web/PageFetch.h"
#include "web/WebLimits.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace quillon;

constexpr long kLinks = 2'370'000;
constexpr std::size_t kPageBytes = 60u << 20;

// kLinks anchors of 26 bytes each, all distinct, padded with spaces to 60 MiB.
std::string manyLinksPage()
{
    std::string page;
    page.reserve(kPageBytes);
    page += "<html><body>\n";
    char anchor[32];
    for (long i = 0; i < kLinks; ++i) {
        std::snprintf(anchor, sizeof anchor, "<a href=\"l/%07ld.html\">\n", i);
        page += anchor;
    }
    const std::string end = "</body></html>\n";
    page.append(kPageBytes - page.size() - end.size(), ' ');
    return page + end;
}

// Serves the pages until killed; writes its port to `portPipe` once it listens.
[[noreturn]] void serve(int portPipe)
{
    const std::string links = manyLinksPage();
    httplib::Server server;
    server.Get("/small.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<a href='a.html'>a</a>", "text/html");
    });
    server.Get("/links.html",
        [&links](const httplib::Request&, httplib::Response& res) { res.set_content(links, "text/html"); });
    // No announced length: the body grows until the client stops it at the cap.
    server.Get("/capped.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/html", [sent = std::size_t { 0 }](std::size_t, httplib::DataSink& sink) mutable {
                static const std::string chunk(1 << 20, ' ');
                if (sent >= 2 * weblimits::kMaxBodyBytes) {
                    sink.done();
                    return true;
                }
                sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (::write(portPipe, &port, sizeof port) != sizeof port)
        std::_Exit(1);
    ::close(portPipe);
    server.listen_after_bind();
    std::_Exit(0);
}

class Silent : public FailureLog {
public:
    bool recording() override { return false; }
    void record(std::string) override { }
};

// The process's peak resident memory so far, in MiB, from /proc.
double peakSoFar()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    double kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1)
            break;
    }
    std::fclose(status);
    return kib / 1024.0;
}

// Ends the scan once its first page, the root, is handled; prints the peak reached at each progress
// point, so that the step that sets it shows.
class RootOnly : public ScanFrontEnd {
public:
    Crawler* crawler = nullptr;
    void showPageProgress(int percent) override
    {
        std::fprintf(stderr, "  %3d%%  peak so far %7.1f MiB\n", percent, peakSoFar());
    }
    void pageDone(long long, long long) override { crawler->requestStop(); }
};

// The root page handled as a scan handles it, into a store in a fresh folder; the number of rows stored.
long handleRoot(const std::string& url)
{
    char folder[] = "/tmp/quillon-page-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return -1;
    long rows = -1;
    {
        chargefrancais();
        RootOnly frontEnd;
        ScanSession session(std::string(folder) + "/quillon.s3db", std::make_unique<PrefetchingFetcher>(), frontEnd);
        UrlStore& store = session.store();
        Crawler& crawler = session.crawler();
        frontEnd.crawler = &crawler;
        FileTypes html {};
        html[0] = true;
        crawler.ButtonScan1Click(url, html);
        rows = static_cast<long>(store.countAll());
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return rows;
}

// Runs `work` in a child process; returns its peak resident memory in MiB and what it counted.
template <class Work> double peakOf(Work work, long& count)
{
    int countPipe[2];
    if (::pipe(countPipe) != 0)
        std::exit(1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(countPipe[0]);
        const long counted = work();
        if (::write(countPipe[1], &counted, sizeof counted) != sizeof counted)
            std::_Exit(1);
        std::_Exit(0);
    }
    ::close(countPipe[1]);
    if (::read(countPipe[0], &count, sizeof count) != sizeof count)
        count = -1;
    ::close(countPipe[0]);
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main()
{
    int portPipe[2];
    if (::pipe(portPipe) != 0)
        return 1;
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(portPipe[0]);
        serve(portPipe[1]);
    }
    ::close(portPipe[1]);
    int port = 0;
    if (::read(portPipe[0], &port, sizeof port) != sizeof port || port <= 0) {
        std::fprintf(stderr, "quillon-page-bench: the server did not start\n");
        return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        { "small page", "/small.html" },
        { "body stopped at the 64 MiB cap", "/capped.html" },
        { "60 MiB page, 2.37 million links", "/links.html" },
    };
    for (const Case& c : cases) {
        long links = 0;
        const std::string url = base + c.path;
        const double peak = peakOf(
            [&url] {
                Silent log;
                return static_cast<long>(recupereliens(url, log).links.size());
            },
            links);
        std::printf("fetch and harvest: %-34s %9ld links   peak RSS %7.1f MiB\n", c.name, links, peak);
        std::fflush(stdout);
    }
    long rows = 0;
    const std::string root = base + "/links.html";
    const double peak = peakOf([&root] { return handleRoot(root); }, rows);
    std::printf(
        "whole handling:    %-34s %9ld rows    peak RSS %7.1f MiB\n", "60 MiB page, 2.37 million links", rows, peak);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return 0;
}
