#include "CliOptions.h"

#include "base/Settings.h"
#include "crawl/ScanChoices.h"
#include "sitemap/SitemapDocument.h"
#include "texts/Textes.h"

#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace quillon::cli {

namespace {

    // A whole decimal number from `low` to `high`, nothing else.
    int parseCount(const std::string& name, const std::string& text, int low, int high)
    {
        int value = 0;
        bool valid = !text.empty() && text.size() <= 3;
        for (const char c : text) {
            valid = valid && c >= '0' && c <= '9';
            if (valid)
                value = value * 10 + (c - '0');
        }
        if (!valid || value < low || value > high)
            throw UsageError(name + " needs a number from " + std::to_string(low) + " to " + std::to_string(high)
                + ", not \"" + text + "\"");
        return value;
    }

    std::filesystem::path resolved(const std::string& file)
    {
        std::error_code error;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(file, error), error);
    }

    bool sameFile(const std::string& a, const std::string& b)
    {
        return resolved(a) == resolved(b);
    }

    // Whether `file` is a name that the parts of the sitemap `sitemap` (completed names both) could
    // take: its folder, its NAME, "-", a number from 1, and its suffix.
    bool partOf(const std::string& sitemap, const std::string& file)
    {
        const std::string suffix = isGzipName(sitemap) ? ".xml.gz" : ".xml";
        const std::filesystem::path whole = resolved(sitemap);
        const std::filesystem::path other = resolved(file);
        if (whole.parent_path() != other.parent_path())
            return false;
        const std::string name = whole.filename().string();
        const std::string stem = name.substr(0, name.size() - suffix.size()) + "-";
        const std::string candidate = other.filename().string();
        if (!candidate.starts_with(stem) || !candidate.ends_with(suffix)
            || candidate.size() <= stem.size() + suffix.size())
            return false;
        const std::string_view number
            = std::string_view(candidate).substr(stem.size(), candidate.size() - stem.size() - suffix.size());
        return number.front() != '0' && number.find_first_not_of("0123456789") == std::string_view::npos;
    }

} // namespace

std::string usage()
{
    return "Usage: quillon-cli [--types LIST] [--errors] [--simple FILE] [--advanced FILE] [--store FILE] "
           "[--connections N] [--quiet] [--https] [--cacert FILE] [--robots] [--exclude PATTERN]... [--dates RULE] "
           "ROOT_URL\n"
           "Crawls the site at ROOT_URL (an http:// address) and writes its sitemaps.\n"
           "  --types LIST     comma-separated file types among html,shtml,php,asp,perl,python,xml,none\n"
           "                   (html stands for .html and .htm, htm being another name of it, asp for\n"
           "                   asp/aspx, none for links without extension such as /blog/);\n"
           "                   default html,shtml,php,asp,perl,python\n"
           "  --errors         record the failed requests and print them on standard output\n"
           "                   (on standard error when a sitemap goes to standard output)\n"
           "  --simple FILE    write the simple sitemap (every URL found, the root included)\n"
           "  --advanced FILE  write the advanced sitemap (every stored URL with its date, monthly, 0.5)\n"
           "                   \".xml\" is appended to a FILE that does not end in it\n"
           "                   a FILE of \"-\" writes that sitemap to standard output (then the error\n"
           "                   lines go to standard error)\n"
           "  --store FILE     the URL store (default "
        + std::string(settings::kStoreFile)
        + " in the current folder)\n"
          "  --connections N  at most N requests at once to the site, over N kept-alive connections\n"
          "                   (1 to 32, default 8); the next pages are fetched while one is handled.\n"
          "                   1 sends one request at a time, each page's GET then its HEAD:\n"
          "                   the gentlest on a small server. A server that turns requests away\n"
          "                   (refused, reset, time-out, 503, 429) gets half as many, down to 1;\n"
          "                   the summary says so\n"
          "  --quiet          no progress and no summary on standard error\n"
          "  --https          also accept a ROOT_URL that begins with https://\n"
          "  --cacert FILE    trust the certificate authority in FILE (PEM) besides the system's;\n"
          "                   a regular file of at most 10 MB whose every block parses\n"
          "  --robots         obey the site's robots.txt and the pages' <meta name=\"robots\"> (noindex,\n"
          "                   nofollow); the number of links robots.txt refused is printed at the end\n"
          "  --exclude PATTERN  never fetch nor list a link whose path (and query) matches PATTERN,\n"
          "                   where * stands for any run of characters and ? for one; PATTERN starts\n"
          "                   with / (the path from the site's root) or *; repeatable\n"
          "  --dates RULE     the advanced sitemap's dates: server (the default) takes each page's\n"
          "                   Last-Modified, today's date when it has none; honest takes the date the\n"
          "                   page states (JSON-LD dateModified, article:modified_time, itemprop\n"
          "                   dateModified), else a plausible Last-Modified (not in the future, not\n"
          "                   the answer's own Date), else writes no <lastmod>; the dates and their\n"
          "                   source are kept in the store's name + \".dates\" (CSV)\n"
          "  --help           show this help\n"
          "  --version        print the version\n"
          "Without quillon.cfg in the current folder, the messages follow LC_ALL, LC_MESSAGES or LANG\n"
          "(French when it begins with \"fr\"). A sitemap's folder must exist and be writable, and the two\n"
          "sitemaps must not write one file, or nothing is crawled (exit 2). Unless --quiet, a summary line\n"
          "ends the run on standard error.\n";
}

FileTypes parseTypes(const std::string& list)
{
    FileTypes types {};
    if (list.empty())
        return types;
    std::string_view rest = list;
    for (;;) {
        const auto comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        bool known = false;
        // "htm" is another name of the type that covers both extensions.
        const std::string_view type = name == "htm" ? std::string_view("html") : name;
        for (std::size_t i = 0; i < kFileTypeTable.size(); ++i) {
            if (type == kFileTypeTable[i].name) {
                types[i] = true;
                known = true;
            }
        }
        if (!known)
            throw UsageError("unknown file type \"" + std::string(name) + "\" (known: " + fileTypeNames() + ")");
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return types;
}

CliOptions parseCliOptions(const std::vector<std::string>& args)
{
    CliOptions options;
    options.store = settings::kStoreFile;
    bool haveRoot = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg.starts_with("-") && arg != "-") {
            std::string name = arg;
            std::optional<std::string> inlineValue;
            if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
            auto value = [&]() -> std::string {
                if (inlineValue)
                    return *inlineValue;
                if (i + 1 >= args.size())
                    throw UsageError(name + " needs a value");
                return args[++i];
            };
            auto noValue = [&] {
                if (inlineValue)
                    throw UsageError(name + " takes no value");
            };
            if (name == "--") {
                noValue();
                optionsEnded = true;
            } else if (name == "--types") {
                options.types = parseTypes(value());
            } else if (name == "--errors") {
                noValue();
                options.errors = true;
            } else if (name == "--simple") {
                options.simple = value();
            } else if (name == "--advanced") {
                options.advanced = value();
            } else if (name == "--store") {
                options.store = value();
            } else if (name == "--connections") {
                options.connections = parseCount(name, value(), kMinConnections, kMaxConnections);
            } else if (name == "--dates") {
                const std::string rule = value();
                if (rule != "server" && rule != "honest")
                    throw UsageError("--dates needs server or honest, not \"" + rule + "\"");
                options.scan.honestDates = rule == "honest";
            } else if (const ScanChoice* choice = scanChoiceForOption(name)) {
                noValue();
                options.scan.*(choice->flag) = true;
            } else if (name == "--cacert") {
                options.cacert = value();
                if (options.cacert.empty())
                    throw UsageError("--cacert needs a file name");
            } else if (name == "--exclude") {
                options.scan.exclusions.push_back(value());
                const std::string& pattern = options.scan.exclusions.back();
                if (pattern.empty())
                    throw UsageError("--exclude needs a pattern");
                // A pattern is matched from the path's first "/": without a leading "/" or "*" it would
                // silently match nothing.
                if (!pattern.starts_with('/') && !pattern.starts_with('*'))
                    throw UsageError(txtmotifexclusion + pattern);
            } else if (name == "--quiet") {
                noValue();
                options.quiet = true;
            } else if (name == "--help" || name == "-h") {
                noValue();
                options.help = true;
            } else if (name == "--version") {
                noValue();
                options.version = true;
            } else {
                throw UsageError("unknown option " + name);
            }
            continue;
        }
        if (haveRoot)
            throw UsageError("more than one ROOT_URL");
        options.root = arg;
        haveRoot = true;
    }
    if (!haveRoot && !options.help && !options.version)
        throw UsageError("ROOT_URL is missing");
    if (options.store.empty())
        throw UsageError("--store needs a file name");
    if ((options.simple && options.simple->empty()) || (options.advanced && options.advanced->empty()))
        throw UsageError("a sitemap needs a file name");
    if (options.simple && options.advanced && *options.simple == kStandardOutput
        && *options.advanced == kStandardOutput)
        throw UsageError("only one sitemap can go to standard output");
    return options;
}

std::string sitemapProblem(const CliOptions& options)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path store = fs::weakly_canonical(fs::absolute(options.store, error), error);
    for (const auto& name : { options.simple, options.advanced }) {
        if (!name || *name == kStandardOutput)
            continue;
        const std::string file = completeXmlName(*name);
        fs::path folder = fs::path(file).parent_path();
        if (folder.empty())
            folder = ".";
        if (!fs::is_directory(folder, error))
            return txtdossierabsent + file;
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return txtdossierinterdit + file;
        if (fs::weakly_canonical(fs::absolute(file, error), error) == store)
            return txtsitemapbase + file;
    }
    if (options.simple && options.advanced && *options.simple != kStandardOutput
        && *options.advanced != kStandardOutput) {
        const std::string simple = completeXmlName(*options.simple);
        const std::string advanced = completeXmlName(*options.advanced);
        if (sameFile(simple, advanced) || partOf(simple, advanced) || partOf(advanced, simple))
            return txtsitemapsmemefichier + advanced;
    }
    return {};
}

} // namespace quillon::cli
