// Scans a generated site whose server misbehaves at random (failures, resets, slow bodies,
// redirections), once per connection budget, with quillon-cli as the user runs it; then checks
// that every run gave the same sitemaps, error lines and exit status, and prints each run's time
// and peak memory. The misbehaviour is drawn from the seed, the method and the path alone, so
// every run meets the same site whatever the order of its requests.
//
// Usage: quillon-chaos-bench [--pages N] [--seed S] [--connections LIST]
//   --pages N          pages of the site (default 1000); the site is also scanned at 4 N pages,
//                      to show that memory stays flat as the site grows
//   --seed S           the draw (default 1)
//   --connections LIST comma-separated budgets (default 1,8); "" runs once without the option

#include <httplib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Fate { Normal, ServerError, NotFound, Reset, SlowBody, Redirect };

// FNV-1a over the seed, the method and the path: the same request always meets the same fate.
std::uint64_t draw(std::uint64_t seed, const std::string& method, const std::string& path)
{
    std::uint64_t h = 1469598103934665603ULL ^ seed;
    for (const std::string* part : { &method, &path }) {
        for (const unsigned char c : *part) {
            h ^= c;
            h *= 1099511628211ULL;
        }
        h ^= 0xff;
        h *= 1099511628211ULL;
    }
    return h;
}

Fate fateOf(std::uint64_t seed, const std::string& method, const std::string& path)
{
    if (path == "/index.html")
        return Fate::Normal; // a root that fails would end every run at once
    const int n = static_cast<int>(draw(seed, method, path) % 100);
    if (n < 70)
        return Fate::Normal;
    if (n < 77)
        return Fate::ServerError;
    if (n < 82)
        return Fate::NotFound;
    if (n < 88)
        return Fate::Reset;
    if (n < 95)
        return Fate::SlowBody;
    return Fate::Redirect;
}

std::string pageName(long i)
{
    return i == 0 ? "index.html" : "p" + std::to_string(i) + ".html";
}

// Page i links to its ten children in a tree of fan-out ten (past the leaves, to pages spread over
// the site), to its parent, and to a page outside the site's range (404 but for the fates).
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
    body += "<p><a href=\"p" + std::to_string(pages + i) + ".html\">gone</a></p>\n";
    return body + "</body></html>\n";
}

class ChaosSite {
public:
    ChaosSite(long pages, std::uint64_t seed)
        : m_pages(pages)
        , m_seed(seed)
    {
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        m_server.Get(R"(/(index|p\d+)\.html)", handler);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port > 0) {
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
            while (!m_server.is_running())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~ChaosSite()
    {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    ChaosSite(const ChaosSite&) = delete;
    ChaosSite& operator=(const ChaosSite&) = delete;

    bool running() const { return m_port > 0; }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/index.html"; }

private:
    void answer(const httplib::Request& req, httplib::Response& res)
    {
        const long i = req.path == "/index.html" ? 0 : std::stol(req.path.substr(2));
        const Fate fate = fateOf(m_seed, req.method, req.path);
        switch (fate) {
        case Fate::ServerError:
            res.status = 500;
            return;
        case Fate::NotFound:
            res.status = 404;
            return;
        case Fate::Redirect:
            // Another page of the site, so that the redirected page's links hang from there.
            res.set_redirect("/" + pageName((i * 31 + 7) % m_pages), 302);
            return;
        default:
            break;
        }
        if (i >= m_pages) {
            res.status = 404;
            return;
        }
        // A date of the page's own, so that the advanced sitemaps can be compared.
        const int day = static_cast<int>(i % 28) + 1;
        res.set_header("Last-Modified",
            "Mon, " + std::string(day < 10 ? "0" : "") + std::to_string(day) + " May 2020 10:00:00 GMT");
        auto body = std::make_shared<std::string>(pageBody(i, m_pages));
        if (fate == Fate::Normal) {
            res.set_content(*body, "text/html");
            return;
        }
        const bool reset = fate == Fate::Reset;
        // Three pieces with a pause between them; a reset gives the first and closes the connection.
        res.set_content_provider(
            body->size(), "text/html", [body, reset](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                const std::size_t piece = body->size() / 3 + 1;
                if (reset && offset > 0)
                    return false;
                if (!reset && offset > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(15));
                const std::size_t n = std::min(piece, body->size() - offset);
                sink.write(body->data() + offset, n);
                return true;
            });
    }

    long m_pages;
    std::uint64_t m_seed;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Run {
    int status = -1;
    double seconds = 0;
    double peakMiB = 0;
    std::string simple;
    std::string advanced;
    std::string errorLines;
};

// quillon-cli in a folder of its own, its error lines into a file; its peak memory from wait4.
Run runCli(const std::string& root, const std::string& connections, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::vector<std::string> args
        = { QUILLON_CLI_PATH, "--quiet", "--errors", "--types", "html", "--simple", "s.xml", "--advanced", "a.xml" };
    if (!connections.empty())
        args.insert(args.end(), { "--connections", connections });
    args.push_back(root);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errors = (folder / "errors.txt").string();
    const std::string where = folder.string();

    Run run;
    const auto start = std::chrono::steady_clock::now();
    // What this process printed must not be printed again by the child's buffers.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(where.c_str()) != 0 || !std::freopen(errors.c_str(), "w", stdout))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.simple = readFile(folder / "s.xml");
    run.advanced = readFile(folder / "a.xml");
    run.errorLines = readFile(errors);
    return run;
}

long countOf(const std::string& text, const std::string& what)
{
    long n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        items.push_back(item);
    if (items.empty())
        items.emplace_back();
    return items;
}

} // namespace

int main(int argc, char** argv)
{
    long pages = 1000;
    std::uint64_t seed = 1;
    std::string connections = "1,8";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pages")
            pages = std::strtol(argv[i + 1], nullptr, 10);
        else if (option == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--connections")
            connections = argv[i + 1];
        else
            pages = 0;
    }
    if (pages < 1 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: quillon-chaos-bench [--pages N] [--seed S] [--connections LIST]\n");
        return 2;
    }

    std::string folderTemplate = (std::filesystem::temp_directory_path() / "quillon-chaos-XXXXXX").string();
    if (::mkdtemp(folderTemplate.data()) == nullptr) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const std::filesystem::path folder = folderTemplate;

    int result = 0;
    for (const long size : { pages, pages * 4 }) {
        ChaosSite site(size, seed);
        if (!site.running()) {
            std::fprintf(stderr, "cannot bind a loopback port\n");
            result = 1;
            break;
        }
        std::vector<Run> runs;
        for (const std::string& budget : splitList(connections)) {
            const Run run = runCli(site.root(), budget,
                folder / ("site" + std::to_string(size) + "-c" + (budget.empty() ? "default" : budget)));
            std::printf("%6ld pages, connections %-7s exit %d  %7.2f s  peak RSS %6.1f MiB  listed %ld  error "
                        "lines %ld\n",
                size, budget.empty() ? "default" : budget.c_str(), run.status, run.seconds, run.peakMiB,
                countOf(run.simple, "<loc>"), countOf(run.errorLines, "\n"));
            runs.push_back(run);
        }
        for (std::size_t r = 1; r < runs.size(); ++r) {
            const bool same = runs[r].status == runs[0].status && runs[r].simple == runs[0].simple
                && runs[r].advanced == runs[0].advanced && runs[r].errorLines == runs[0].errorLines;
            if (!same) {
                std::printf("DIFFERENT: run %zu of the %ld-page site differs from the first\n", r + 1, size);
                result = 1;
            }
        }
        if (runs[0].status != 0 || runs[0].simple.empty()) {
            std::printf("FAILED: the %ld-page site gave exit %d\n", size, runs[0].status);
            result = 1;
        }
    }
    if (result == 0)
        std::printf("identical results at every budget\n");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
