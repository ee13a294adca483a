// What one page costs the URL store as the table grows, without the network: for every page, the
// lookups of its links (one new address, ten known ones anywhere among those found), the insert of
// the new one, the page's date and its mark-done, in the order the crawl runs them. Prints the rate
// of every tenth of the run, in wall time and in processor time (which other work on the machine does
// not change), so that a cost that grows with the table shows as a falling rate.
// Usage: quillon-store-bench [PAGES] [FILE]   (default 1000000 pages, quillon-bench.s3db here)

#include "base/LinkList.h"
#include "store/UrlStore.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string pageUrl(std::int64_t i)
{
    return "http://127.0.0.1:8080/d" + std::to_string(i / 1000) + "/p" + std::to_string(i) + ".html";
}

// A fixed spread over [0, n): the same run every time.
std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

double processorSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    const std::int64_t pages = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 1000000;
    const std::string file = argc > 2 ? argv[2] : "quillon-bench.s3db";
    if (pages < 10) {
        std::fprintf(stderr, "usage: quillon-store-bench [PAGES>=10] [FILE]\n");
        return 2;
    }
    std::filesystem::remove(file);
    quillon::UrlStore store(file);
    store.creetable();
    constexpr std::int64_t kFront = 100;
    {
        quillon::LinkList front;
        for (std::int64_t i = 0; i < kFront; ++i)
            front.push_back(pageUrl(i));
        store.insertPending(front);
    }
    using Clock = std::chrono::steady_clock;
    const std::int64_t tenth = pages / 10;
    auto start = Clock::now();
    const auto first = start;
    double cpuStart = processorSeconds();
    double firstRate = 0;
    double lastRate = 0;
    double firstCpuRate = 0;
    double lastCpuRate = 0;
    for (std::int64_t page = 0; page < pages; ++page) {
        const std::int64_t known = page + kFront;
        quillon::LinkList fresh;
        for (int k = 0; k < 10; ++k)
            store.isStored(pageUrl(static_cast<std::int64_t>(mix(page * 16 + k) % known)));
        const std::string next = pageUrl(known);
        if (!store.isStored(next))
            fresh.push_back(next);
        store.insertPending(fresh);
        const std::string url = pageUrl(page);
        store.setLastModified(url, "2026-12-17");
        store.markDone(url);
        if ((page + 1) % tenth == 0) {
            const auto now = Clock::now();
            const double cpuNow = processorSeconds();
            const double rate = static_cast<double>(tenth) / std::chrono::duration<double>(now - start).count();
            const double cpuRate = static_cast<double>(tenth) / (cpuNow - cpuStart);
            if (page + 1 == tenth) {
                firstRate = rate;
                firstCpuRate = cpuRate;
            }
            lastRate = rate;
            lastCpuRate = cpuRate;
            std::printf("pages %lld: %.0f pages/s, %.0f pages per processor second\n", static_cast<long long>(page + 1),
                rate, cpuRate);
            std::fflush(stdout);
            start = now;
            cpuStart = cpuNow;
        }
    }
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("total %.1f s; last tenth / first tenth %.2f (processor time: %.2f); peak %.1f MB\n",
        std::chrono::duration<double>(Clock::now() - first).count(), lastRate / firstRate, lastCpuRate / firstCpuRate,
        static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-wal");
    std::filesystem::remove(file + "-shm");
    return 0;
}
