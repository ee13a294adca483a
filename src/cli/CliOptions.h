#pragma once

// The command line of quillon-cli.

#include "crawl/FileTypes.h"
#include "crawl/ScanSetup.h"
#include "web/IndexNow.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::cli {

// A command line that does not follow the usage; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The scan's choices and its requests' politeness, agent, certificates and connections (the setup the
// window's scan options make too), then the command line's own.
struct CliOptions : ScanSetup {
    FileTypes types = kDefaultFileTypes;
    bool errors = false;
    std::optional<std::string> simple;
    std::optional<std::string> advanced;
    std::string store;
    // Where --left-out writes the URLs left out of the documents and why; none when not given.
    std::optional<std::string> leftOut;
    bool quiet = false;
    // A site's project: the file named, or the site's own (--remember); --resume continues its
    // unfinished scan, --rule adds rules, --changes writes the scan's changes.
    std::string project;
    bool resume = false;
    std::vector<std::string> rules;
    std::optional<std::string> changes;
    // With a project, the changes are submitted to IndexNow's `indexNowEndpoint` under this key; none when empty.
    std::string indexNowKey;
    std::string indexNowEndpoint = kIndexNowEndpoint;
    // The folder of the crawl report's CSV files; none without --report.
    std::optional<std::string> report;
    // Exit with kBrokenLinksStatus when the scan completed with broken links.
    bool strict = false;
    bool help = false;
    bool version = false;
    std::string root;
};

// The usage text, ending in a line feed.
std::string usage();

// The ticked types for a comma-separated list of names; "" ticks none. Throws UsageError.
FileTypes parseTypes(const std::string& list);

// The name of a sitemap that goes to standard output.
inline constexpr const char* kStandardOutput = "-";

// What keeps the sitemaps of `options` from being written, in the set of texts in force: a folder
// missing or not writable, or a sitemap named as the store. Empty when nothing does. Checked before
// the scan, so that hours of crawling are not lost to a typing error.
std::string sitemapProblem(const CliOptions& options);

// The options of `args` (the program name excluded). Throws UsageError.
CliOptions parseCliOptions(const std::vector<std::string>& args);

} // namespace quillon::cli
