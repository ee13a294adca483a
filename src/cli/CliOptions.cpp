/*
 * Turns quillon-cli's arguments into CliOptions in one pass, checking each value as it is read and
 * throwing UsageError with a message that names the option. Rules that tie options together are
 * checked once the loop ends. sitemapProblem is a later, separate step that asks the file system
 * whether the chosen sitemap files can be written. The small parsers and path helpers above serve
 * these two entry points.
 */
#include "CliOptions.h"

#include "base/Settings.h"
#include "crawl/ScanChoices.h"
#include "crawl/ScanSetup.h"
#include "sitemap/SitemapDocument.h"
#include "texts/IndexNowTexts.h"
#include "texts/Textes.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace quillon::cli {

namespace {

    // Gives messages such as: --retries needs a number from 0 to 10, not "x".
    UsageError numberError(const std::string& name, const std::string& text, long long low, long long high)
    {
        return UsageError(name + " needs a number from " + std::to_string(low) + " to " + std::to_string(high)
            + ", not \"" + text + "\"");
    }

    // A whole decimal number from `low` to `high` of three digits at most, nothing else.
    int parseCount(const std::string& name, const std::string& text, int low, int high)
    {
        // The length test comes first, so a text longer than three characters such as "0008" is
        // refused whatever parseWholeNumber would make of it.
        const std::optional<long long> value
            = text.size() <= 3 ? parseWholeNumber(text, low, high) : std::optional<long long>();
        if (!value)
            throw numberError(name, text, low, high);
        // The value lies between `low` and `high`, both ints, so the narrowing keeps it whole.
        return static_cast<int>(*value);
    }

    // A decimal number of requests a second ("0.5", "2", "10"), above 0 and at most 1000.
    double parseRate(const std::string& name, const std::string& text)
    {
        // Read as the window reads its field.
        if (const std::optional<double> rate = parseRequestRate(text))
            return *rate;
        // The refusal quotes the text as given, so the user sees what was rejected.
        throw UsageError(name
            + " needs a number of requests a second above 0 and at most 1000, such as 0.5 or 2, "
              "not \""
            + text + "\"");
    }

    // A whole number from `low` to `high`, of any reasonable length.
    long long parseLong(const std::string& name, const std::string& text, long long low, long long high)
    {
        // Unlike parseCount there is no length cap; only the bounds limit the value, up to
        // 1'000'000'000'000 for --max-pages.
        if (const std::optional<long long> value = parseWholeNumber(text, low, high))
            return *value;
        throw numberError(name, text, low, high);
    }

    // A duration: a whole number followed by s, m or h ("90s", "30m", "2h"); seconds without a unit.
    std::chrono::seconds parseDuration(const std::string& name, const std::string& text)
    {
        // Only parseScanDuration decides what is accepted; any text it rejects gets the one
        // message with examples.
        if (const std::optional<std::chrono::seconds> duration = parseScanDuration(text))
            return *duration;
        throw UsageError(name + " needs a duration such as 90s, 30m or 2h, not \"" + text + "\"");
    }

    // A pattern of --exclude or --no-list: from the path's first "/" or "*".
    void checkPattern(const std::string& name, const std::string& pattern)
    {
        // An empty pattern gets its own message before the shape check, which names the pattern.
        if (pattern.empty())
            throw UsageError(name + " needs a pattern");
        // A pattern is matched from the path's first "/": without a leading "/" or "*" it would
        // silently match nothing.
        if (!validPathPattern(pattern))
            throw UsageError(txtmotifexclusion + pattern);
    }

    // Makes the name absolute, then resolves links and dot segments of the part that exists, so a
    // file not made yet still resolves through its folder. The error_code overloads keep these
    // calls from throwing.
    std::filesystem::path resolved(const std::string& file)
    {
        std::error_code error;
        return std::filesystem::weakly_canonical(std::filesystem::absolute(file, error), error);
    }

    bool sameFile(const std::string& a, const std::string& b)
    {
        // Two spellings of one file, such as "a.xml" and "./a.xml", compare equal once resolved.
        return resolved(a) == resolved(b);
    }

    // Whether `file` is a name that the parts of the sitemap `sitemap` (completed names both) could
    // take: its folder, its NAME, "-", a number from 1, and its suffix.
    bool partOf(const std::string& sitemap, const std::string& file)
    {
        // The names are already completed, so one ends in ".xml.gz" or ".xml", and the parts share
        // that suffix.
        const std::string suffix = isGzipName(sitemap) ? ".xml.gz" : ".xml";
        const std::filesystem::path whole = resolved(sitemap);
        const std::filesystem::path other = resolved(file);
        // A part always lies in the sitemap's own folder, so a file elsewhere is never one.
        if (whole.parent_path() != other.parent_path())
            return false;
        const std::string name = whole.filename().string();
        // For "site.xml" the stem is "site-"; for "site.xml.gz" it is also "site-".
        const std::string stem = name.substr(0, name.size() - suffix.size()) + "-";
        const std::string candidate = other.filename().string();
        // The size test demands at least one byte between stem and suffix, so "site-.xml" is
        // refused.
        if (!candidate.starts_with(stem) || !candidate.ends_with(suffix)
            || candidate.size() <= stem.size() + suffix.size())
            return false;
        // For "site-12.xml" the number is "12".
        const std::string_view number
            = std::string_view(candidate).substr(stem.size(), candidate.size() - stem.size() - suffix.size());
        // Parts are numbered from 1 with no leading zero, so "site-0.xml" and "site-01.xml" are no
        // parts, and neither is "site-1a.xml".
        return number.front() != '0' && number.find_first_not_of("0123456789") == std::string_view::npos;
    }

} // namespace

// The default store name comes from settings::kStoreFile, the same constant parseCliOptions starts
// from, so the help names the real default.
std::string usage()
{
    return "Usage: quillon-cli [--types LIST] [--errors] [--simple FILE] [--advanced FILE] [--store FILE] "
           "[--connections N] [--max-rate N] [--retries N] [--strip-params LIST] [--strip-tracking] "
           "[--strip-sessions] [--sort-params] [--no-list PATTERN]... [--max-pages N] [--max-depth N] "
           "[--max-time D] [--max-repeats N] [--user-agent TEXT] [--quiet] [--https] [--cacert FILE] [--robots] "
           "[--exclude PATTERN]... [--dates RULE] [--indexable] [--left-out FILE] [--report DIR] [--strict] "
           "[--project FILE | --remember] [--resume] [--rule GLOB=VALUES]... [--changes FILE] "
           "[--indexnow KEY [--indexnow-endpoint URL]] ROOT_URL\n"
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
          "  --max-rate N     at most N requests a second to the site, whatever the connections\n"
          "                   (a decimal number: 0.5, 2, 10); with --robots, a Crawl-delay for quillon or *\n"
          "                   is honoured too, the slower of the two winning\n"
          "  --retries N      try a request refused with 429 or 503, timed out or reset up to N more\n"
          "                   times (0 to 10, default 0): after its Retry-After (at most 120 s), else\n"
          "                   after 1 s doubled at each try (at most 60 s); each such answer halves the\n"
          "                   rate, which comes back slowly. When more than half of the last 50 requests\n"
          "                   failed, the scan stops there and nothing is written (exit 3)\n"
          "  --quiet          no progress and no summary on standard error\n"
          "  --https          also accept a ROOT_URL that begins with https://\n"
          "  --cacert FILE    trust the certificate authority in FILE (PEM) besides the system's;\n"
          "                   a regular file of at most 10 MB whose every block parses\n"
          "  --robots         obey the site's robots.txt and the pages' <meta name=\"robots\"> (noindex,\n"
          "                   nofollow); the number of links robots.txt refused is printed at the end\n"
          "  --exclude PATTERN  never fetch nor list a link whose path (and query) matches PATTERN,\n"
          "                   where * stands for any run of characters and ? for one; PATTERN starts\n"
          "                   with / (the path from the site's root) or *; repeatable\n"
          "  --strip-params LIST  remove these query parameters from every link before it is looked up,\n"
          "                   fetched or listed: names, or prefixes ending in * (utm_*,gclid); repeatable\n"
          "  --strip-tracking remove the usual tracking parameters (utm_*, gclid, dclid, gbraid, wbraid,\n"
          "                   fbclid, msclkid, mc_cid, mc_eid, yclid, _ga)\n"
          "  --strip-sessions remove session ids (PHPSESSID, JSESSIONID, sid, ASPSESSIONID*) and\n"
          "                   ;jsessionid= path parameters\n"
          "  --sort-params    order the parameters left by name; a link left with an empty query loses its ?\n"
          "  --no-list PATTERN  fetch the pages whose path (and query) matches PATTERN for their links, but\n"
          "                   list them in no sitemap (patterns as --exclude); repeatable\n"
          "  --max-pages N    stop after N pages handled, the root included\n"
          "  --max-depth N    neither fetch nor list a link more than N links away from the root\n"
          "  --max-time D     stop after the duration D (90s, 30m, 2h)\n"
          "                   A scan that stops at --max-pages or --max-time writes the sitemaps of the\n"
          "                   pages handled and exits 0; the summary names the limit\n"
          "  --max-repeats N  refuse as a trap a link whose path holds one segment more than N times\n"
          "  --user-agent TEXT  send TEXT as the user agent (robots.txt is still read for quillon)\n"
          "                   Links rewritten or refused by these options are counted at the end\n"
          "  --dates RULE     the advanced sitemap's dates: server (the default) takes each page's\n"
          "                   Last-Modified, today's date when it has none; honest takes the date the\n"
          "                   page states (JSON-LD dateModified, article:modified_time, itemprop\n"
          "                   dateModified), else a plausible Last-Modified (not in the future, not\n"
          "                   the answer's own Date), else writes no <lastmod>; the dates and their\n"
          "                   source are kept in the store's name + \".dates\" (CSV)\n"
          "  --project FILE   remember the site in the project FILE (created when missing): a page\n"
          "                   known from an earlier scan is asked for with If-None-Match and\n"
          "                   If-Modified-Since, and an unchanged one (304) is not downloaded again; the\n"
          "                   date comes from the GET's Last-Modified (a HEAD only when it has none);\n"
          "                   the owner's choices and the rules shape the advanced sitemap, which then\n"
          "                   holds the root first; the summary names the project and counts the pages\n"
          "                   new, gone, changed, unchanged and failed\n"
          "  --remember       the same with the site's own project, in\n"
          "                   $XDG_DATA_HOME/org.quillon.Quillon/projects/ (shared with the window)\n"
          "  --resume         continue the project's interrupted scan of ROOT_URL (same types and\n"
          "                   options): no page it handled is fetched again; without it a new scan\n"
          "                   starts and the interrupted one is dropped\n"
          "  --rule 'GLOB=VALUES'  for pages the owner has not chosen for: GLOB on the path as for\n"
          "                   --exclude, VALUES a comma list of include or exclude, a frequency\n"
          "                   (always, hourly, daily, weekly, monthly, yearly, never) and a priority\n"
          "                   0.0 to 1.0; for each field the last matching rule wins; repeatable,\n"
          "                   kept in the project (given once, they replace the stored ones)\n"
          "  --changes FILE   write the scan's changes as CSV (change,url)\n"
          "  --indexnow KEY   with a project, after the scan and the sitemaps: submit to IndexNow the\n"
          "                   site's URLs new, changed or gone since the last submission (the first one\n"
          "                   sends every page listed), at most 10,000 a request; KEY is 8 to 128\n"
          "                   characters of a-z, A-Z, 0-9 and -, and the site must serve it, alone on its\n"
          "                   line, as KEY.txt in the root's folder, else nothing is sent. An answer 429\n"
          "                   or 5xx is tried again up to 3 times; each URL accepted is recorded in the\n"
          "                   project and not sent again until it changes or goes\n"
          "  --indexnow-endpoint URL  where --indexnow posts (default https://api.indexnow.org/indexnow)\n"
          "  --indexable      list only the pages search engines would index: a page is left out of\n"
          "                   both sitemaps (its links still followed) when its answer failed or\n"
          "                   redirected, it is not HTML, its canonical (<link> or Link header) or its\n"
          "                   <meta http-equiv=\"refresh\"> names another address (crawled as a link),\n"
          "                   or noindex (meta or X-Robots-Tag) keeps it out; the counts per reason end\n"
          "                   the run\n"
          "  --left-out FILE  write the addresses left out of the sitemaps as CSV: reason,url,target\n"
          "  --report DIR     write the crawl report in DIR (made when missing): summary.csv, broken.csv\n"
          "                   (each failed page with the page where its link was found and the link's text),\n"
          "                   redirects.csv, left-out.csv and changes.csv (UTF-8, RFC 4180, a header row)\n"
          "  --strict         exit with status 4 when the scan completed with broken links (failed pages)\n"
          "  --help           show this help\n"
          "  --version        print the version\n"
          "Without quillon.cfg in the current folder, the messages follow LC_ALL, LC_MESSAGES or LANG\n"
          "(French when it begins with \"fr\"). A sitemap's folder must exist and be writable, and the two\n"
          "sitemaps must not write one file, or nothing is crawled (exit 2). Unless --quiet, a summary line\n"
          "ends the run on standard error.\n"
          "Exit status: 0 done; 1 a failure (the site, a file); 2 a wrong command line or input; 3 the\n"
          "site failed too often (--retries); 4 broken links under --strict; 5 the documents are written\n"
          "but the IndexNow submission was not made whole (key file missing or not holding the key, a\n"
          "request refused or failed; 4 wins over it). A stop signal exits with 128 plus its number.\n";
}

// An empty list returns every type switched off. Otherwise each comma-separated name must be a
// type name, or "htm".
FileTypes parseTypes(const std::string& list)
{
    FileTypes types {};
    if (list.empty())
        return types;
    std::string_view rest = list;
    for (;;) {
        // With no comma left, substr(0, npos) takes the whole rest as the last name.
        const auto comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        bool known = false;
        // "htm" is another name of the type that covers both extensions.
        const std::string_view type = name == "htm" ? std::string_view("html") : name;
        // The loop does not stop at a match, so every table entry with that name is switched on.
        for (std::size_t i = 0; i < kFileTypeTable.size(); ++i) {
            if (type == kFileTypeTable[i].name) {
                types[i] = true;
                known = true;
            }
        }
        // Unknown names are refused with the list of known ones. An empty name, as in "html,,php"
        // or a trailing comma, must match a table name too.
        if (!known)
            throw UsageError("unknown file type \"" + std::string(name) + "\" (known: " + fileTypeNames() + ")");
        // The last name has no comma after it, so the walk ends here rather than stripping past
        // the end.
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return types;
}

// Every argument is either an option or the one ROOT_URL. Options may come before or after it
// until "--", after which all are roots. A repeated single-value option keeps its last value,
// while the list options accumulate.
CliOptions parseCliOptions(const std::vector<std::string>& args)
{
    CliOptions options;
    // Set before the loop so that --store replaces it. An empty --store value is refused only
    // after the loop.
    options.store = settings::kStoreFile;
    bool haveRoot = false;
    bool optionsEnded = false;
    bool endpointGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is an argument, not an option, so it is taken as the root.
        if (!optionsEnded && arg.starts_with("-") && arg != "-") {
            std::string name = arg;
            std::optional<std::string> inlineValue;
            // Only long options take "=value": "--simple=out.xml" gives the name "--simple" and
            // the value "out.xml", and "--types=" gives an empty value. "-h=x" stays whole and is
            // then unknown.
            if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
            // Without an inline value the next argument is consumed by advancing i, so the loop
            // skips it, even when it starts with "-": "--simple --quiet" names the file "--quiet".
            // When nothing follows, the option is refused.
            auto value = [&]() -> std::string {
                if (inlineValue)
                    return *inlineValue;
                if (i + 1 >= args.size())
                    throw UsageError(name + " needs a value");
                return args[++i];
            };
            // Called by every flag, so "--quiet=1" is refused rather than ignored.
            auto noValue = [&] {
                if (inlineValue)
                    throw UsageError(name + " takes no value");
            };
            if (name == "--") {
                noValue();
                optionsEnded = true;
            } else if (name == "--types") {
                // A later --types replaces an earlier one instead of adding to it.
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
                // The bounds come from the connection constants, the same ones the usage text
                // describes as 1 to 32.
                options.connections = parseCount(name, value(), kMinConnections, kMaxConnections);
            } else if (name == "--left-out") {
                options.leftOut = value();
                // The option is present but names nothing, which would leave no file to write.
                if (options.leftOut->empty())
                    throw UsageError("--left-out needs a file name");
            } else if (name == "--max-rate") {
                options.maxRate = parseRate(name, value());
            } else if (name == "--retries") {
                // The count is capped at kMaxRetries, with three digits at most as for every
                // parseCount.
                options.retries = parseCount(name, value(), 0, kMaxRetries);
            } else if (name == "--strip-params") {
                const std::string list = value();
                const std::optional<std::vector<std::string>> params = parseParamList(list);
                if (!params)
                    throw UsageError(
                        "--strip-params needs parameter names or prefixes ending in *, not \"" + list + "\"");
                // Each --strip-params adds to the list, so "--strip-params utm_* --strip-params
                // gclid" strips both.
                std::vector<std::string>& stripped = options.scan.policy.stripParams;
                stripped.insert(stripped.end(), params->begin(), params->end());
            } else if (name == "--strip-tracking") {
                noValue();
                options.scan.policy.stripTracking = true;
            } else if (name == "--strip-sessions") {
                noValue();
                options.scan.policy.stripSessions = true;
            } else if (name == "--sort-params") {
                noValue();
                options.scan.policy.sortParams = true;
            } else if (name == "--no-list") {
                options.scan.policy.noList.push_back(value());
                // The pattern is stored and then checked through back(); a bad one throws, so the
                // options are never returned with it.
                checkPattern(name, options.scan.policy.noList.back());
            } else if (name == "--max-pages") {
                // At least 1, since the root page itself counts as one page handled.
                options.scan.limits.maxPages = parseLong(name, value(), 1, 1'000'000'000'000);
            } else if (name == "--max-depth") {
                // The cap of 1'000'000 fits in an int, so the cast keeps the value.
                options.scan.limits.maxDepth = static_cast<int>(parseLong(name, value(), 0, 1'000'000));
            } else if (name == "--max-time") {
                options.scan.limits.maxTime = parseDuration(name, value());
            } else if (name == "--max-repeats") {
                // At least 1; the cast is whole for the same reason as --max-depth.
                options.scan.policy.maxRepeats = static_cast<int>(parseLong(name, value(), 1, 1'000'000));
            } else if (name == "--user-agent") {
                options.userAgent = value();
                if (!validUserAgent(options.userAgent))
                    throw UsageError("--user-agent needs a text of one line");
            } else if (name == "--dates") {
                const std::string rule = value();
                if (rule != "server" && rule != "honest")
                    throw UsageError("--dates needs server or honest, not \"" + rule + "\"");
                // "server" sets the flag back to false, so the last --dates given wins.
                options.scan.honestDates = rule == "honest";
            } else if (const ScanChoice* choice = scanChoiceForOption(name)) {
                noValue();
                options.scan.*(choice->flag) = true;
            } else if (name == "--cacert") {
                options.cacert = value();
                // The option is present but empty, which names no file.
                if (options.cacert.empty())
                    throw UsageError("--cacert needs a file name");
            } else if (name == "--exclude") {
                options.scan.exclusions.push_back(value());
                // Checked like --no-list.
                checkPattern(name, options.scan.exclusions.back());
            } else if (name == "--project") {
                options.project = value();
                if (options.project.empty())
                    throw UsageError("--project needs a file name");
            } else if (name == "--resume") {
                noValue();
                options.resume = true;
            } else if (name == "--rule") {
                // Rules are stored as given; nothing here reads their glob or values.
                options.rules.push_back(value());
            } else if (name == "--changes") {
                options.changes = value();
                if (options.changes->empty())
                    throw UsageError("--changes needs a file name");
            } else if (name == "--indexnow") {
                options.indexNowKey = value();
                // The message reuses the IndexNow text for an invalid key, so the command line and
                // the submission use the same words.
                if (!validIndexNowKey(options.indexNowKey))
                    throw UsageError("--indexnow: " + indexNowText(IndexNowText::InvalidKey));
            } else if (name == "--indexnow-endpoint") {
                options.indexNowEndpoint = value();
                // Only the scheme is checked here.
                if (!options.indexNowEndpoint.starts_with("http://")
                    && !options.indexNowEndpoint.starts_with("https://"))
                    throw UsageError("--indexnow-endpoint needs an http:// or https:// address");
                // Remembered so that the check after the loop can refuse an endpoint given without
                // a key.
                endpointGiven = true;
            } else if (name == "--report") {
                options.report = value();
                if (options.report->empty())
                    throw UsageError("--report needs a folder");
            } else if (name == "--strict") {
                noValue();
                options.strict = true;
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
        // A second non-option argument is refused, not appended.
        if (haveRoot)
            throw UsageError("more than one ROOT_URL");
        options.root = arg;
        haveRoot = true;
    }
    // --help and --version stand alone, so neither needs a root.
    if (!haveRoot && !options.help && !options.version)
        throw UsageError("ROOT_URL is missing");
    if (options.store.empty())
        throw UsageError("--store needs a file name");
    // --project with a file and --remember name two projects, so both together are refused.
    if (!options.project.empty() && options.scan.remember)
        throw UsageError("--project and --remember name two projects: give one");
    const bool withProject = !options.project.empty() || options.scan.remember;
    // `changes` is an optional, so its presence counts here even though its name was checked
    // non-empty when read.
    if (!withProject && (options.resume || !options.rules.empty() || options.changes))
        throw UsageError("--resume, --rule and --changes need a project (--project FILE or --remember)");
    if (!options.indexNowKey.empty() && !withProject)
        throw UsageError("--indexnow needs a project (--project FILE or --remember)");
    // The endpoint is only used by --indexnow, so it is refused without a key.
    if (endpointGiven && options.indexNowKey.empty())
        throw UsageError("--indexnow-endpoint needs --indexnow KEY");
    // "--simple=" leaves an empty name in a present optional, and that names no file.
    if ((options.simple && options.simple->empty()) || (options.advanced && options.advanced->empty()))
        throw UsageError("a sitemap needs a file name");
    // Standard output can take only one document, so two sitemaps sent there are refused.
    if (options.simple && options.advanced && *options.simple == kStandardOutput
        && *options.advanced == kStandardOutput)
        throw UsageError("only one sitemap can go to standard output");
    return options;
}

// Returns the first problem found as a message ending in the file's name, or "" when the sitemap
// outputs can be written. Sitemaps sent to standard output are skipped.
std::string sitemapProblem(const CliOptions& options)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Resolved once, the same way as the sitemap names, so spellings of one file compare equal.
    const fs::path store = fs::weakly_canonical(fs::absolute(options.store, error), error);
    // The list holds copies of the two optionals; an absent one is skipped.
    for (const auto& name : { options.simple, options.advanced }) {
        if (!name || *name == kStandardOutput)
            continue;
        // The checks use the completed name, the one actually written, such as "map" becoming
        // "map.xml".
        const std::string file = completeXmlName(*name);
        fs::path folder = fs::path(file).parent_path();
        // A bare file name lives in the current folder, which parent_path gives as an empty path.
        if (folder.empty())
            folder = ".";
        // With the error_code overload a failure reads as "not a folder" instead of throwing.
        if (!fs::is_directory(folder, error))
            return txtdossierabsent + file;
        // The folder needs write permission to create files and search permission to reach them,
        // hence W_OK together with X_OK.
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return txtdossierinterdit + file;
        // A sitemap written over the URL store would destroy it, so that case is refused.
        if (fs::weakly_canonical(fs::absolute(file, error), error) == store)
            return txtsitemapbase + file;
    }
    if (options.simple && options.advanced && *options.simple != kStandardOutput
        && *options.advanced != kStandardOutput) {
        const std::string simple = completeXmlName(*options.simple);
        const std::string advanced = completeXmlName(*options.advanced);
        // partOf is asked both ways because either name may take the other's part names: with
        // "map.xml" and "map-2.xml", the second is a part name of the first.
        if (sameFile(simple, advanced) || partOf(simple, advanced) || partOf(advanced, simple))
            return txtsitemapsmemefichier + advanced;
    }
    // An empty string means nothing stands in the way.
    return {};
}

} // namespace quillon::cli
