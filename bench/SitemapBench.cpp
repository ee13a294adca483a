// Times the link harvest on large pages (its time must grow in step with the page), the robots.txt
// check of links against a file full of wildcard rules, and the writing of a sitemap large enough to
// be split into an index and parts.
// Usage: quillon-sitemap-bench [URLS]   (default 200000)

#include "sitemap/SitemapFiles.h"
#include "web/Harvest.h"
#include "web/RobotsRules.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace quillon;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A page of `links` links, each with references to decode and blanks to trim.
std::string ordinaryPage(long links)
{
    std::string page;
    for (long i = 0; i < links; ++i)
        page += "<a href=\" page" + std::to_string(i) + ".php?a=1&amp;b=caf&#xE9;\t\">x</a>\n";
    return page;
}

// One value made of references that never close: the decoder must not rescan them.
std::string hostilePage(std::size_t bytes)
{
    std::string page = "<a href=\"";
    while (page.size() < bytes)
        page += "&#1234567890&#x&amp";
    return page + "\">";
}

void timeHarvest(const char* what, const std::string& page)
{
    const auto start = Clock::now();
    const std::size_t found = harvestLinks(page).size();
    const double seconds = secondsSince(start);
    std::printf("harvest %-10s %6.1f MB  %8zu links  %6.3f s  %6.1f MB/s\n", what, page.size() / 1e6, found, seconds,
        page.size() / 1e6 / seconds);
}

// A robots.txt of 500 KiB of wildcard rules, each with a literal start of its own, then `links`
// targets checked against it: a link meets the rules that share its start, not the whole file.
void timeRobots(long links)
{
    std::string robots = "User-agent: *\n";
    for (long i = 0; robots.size() < kRobotsMaxBytes; ++i)
        robots += "Disallow:/p" + std::to_string(i) + "/*/x" + std::to_string(i) + "\n";
    const RobotsRules rules = RobotsRules::parse(robots);
    const auto start = Clock::now();
    long allowed = 0;
    for (long i = 0; i < links; ++i)
        allowed += rules.allowed("/p" + std::to_string(i % 20000) + "/deep/down/x" + std::to_string(i % 7)) ? 1 : 0;
    const double seconds = secondsSince(start);
    std::printf("robots   %ld links against 500 KiB of rules  %ld allowed  %6.3f s  %8.0f links/s\n", links, allowed,
        seconds, links / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    const long urls = argc > 1 ? std::atol(argv[1]) : 200000;

    for (const long links : { 100000L, 400000L })
        timeHarvest("ordinary", ordinaryPage(links));
    for (const std::size_t bytes : { std::size_t { 8000000 }, std::size_t { 32000000 } })
        timeHarvest("hostile", hostilePage(bytes));
    timeRobots(200000);

    std::vector<std::string> list;
    for (long i = 0; i < urls; ++i)
        list.push_back("http://site.test/section" + std::to_string(i % 97) + "/page" + std::to_string(i) + ".html");
    const auto folder = std::filesystem::temp_directory_path() / "quillon-sitemap-bench";
    std::filesystem::create_directories(folder);
    const auto start = Clock::now();
    const SitemapWriteResult result = writeSitemapSimple((folder / "map.xml").string(), list, "http://site.test");
    std::printf("sitemap  %ld URLs  %zu files  %6.3f s\n", urls, result.files, secondsSince(start));
    std::filesystem::remove_all(folder);
    return 0;
}
