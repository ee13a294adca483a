// quillon-cli: scans a site from the command line and writes its sitemaps.

#include "CliFrontEnd.h"
#include "CliOptions.h"

#include "crawl/Crawler.h"
#include "sitemap/SitemapDocument.h"
#include "sitemap/SitemapFiles.h"
#include "store/UrlStore.h"
#include "texts/LanguageFile.h"
#include "texts/Settings.h"
#include "texts/Textes.h"

#include "BuildInfo.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quillon;

void printError(const std::string& message)
{
    std::fprintf(stderr, "quillon-cli: %s\n", message.c_str());
}

// The language of the locale's messages: French when it begins with "fr", English otherwise.
std::string localeLanguage()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return std::string_view(value).starts_with("fr") ? kFrancais : kEnglish;
    }
    return kEnglish;
}

// The language that quillon.cfg names (French for a word it does not know); without a readable
// file, the locale's. The file is only read, never created or rewritten.
void loadLanguage()
{
    std::string word = localeLanguage();
    std::error_code error;
    if (std::filesystem::exists(settings::kConfigFile, error)) {
        try {
            word = lireLangue(settings::kConfigFile);
        } catch (const LanguageFileError&) {
            // An unreadable file counts as no file.
        }
    }
    chargeLangue(word);
}

// Writes `bytes` on standard output; false when they could not all be written.
bool writeStandardOutput(const std::string& bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0
        && !std::ferror(stdout);
}

// The addresses a sitemap left out for their length, on standard error: the sitemap is still good.
void reportTooLong(const std::string& chosenName, const SitemapWriteResult& written)
{
    if (written.tooLong == 0)
        return;
    const std::string shown = chosenName == cli::kStandardOutput ? chosenName : completeXmlName(chosenName);
    const std::string line = shown + ": " + txtadressestroplongues + std::to_string(written.tooLong) + "\n";
    std::fputs(line.c_str(), stderr);
}

// Writes one sitemap document of `entries` on standard output. One that the protocol's limits split
// into an index and its parts needs several files, which standard output cannot be.
SitemapWriteResult writeToStandardOutput(const SitemapEntries& entries, std::string_view siteRoot)
{
    const std::vector<SitemapFile> files = sitemapFiles(cli::kStandardOutput, entries, siteRoot);
    if (files.size() != 1)
        throw std::runtime_error("the sitemap is over the protocol's limits and needs several files: give it a "
                                 "file name instead of -");
    if (!writeStandardOutput(files.front().bytes))
        throw std::runtime_error("cannot write the sitemap on standard output");
    return { entries.tooLong, 1 };
}

std::vector<AdvancedRow> advancedRows(UrlStore& store)
{
    // Every row as the editor loads it.
    std::vector<AdvancedRow> rows;
    for (StoredUrl& stored : store.allRows())
        rows.push_back(defaultAdvancedRow(std::move(stored.url), std::move(stored.linklastmodified)));
    return rows;
}

int run(const cli::CliOptions& options)
{
    loadLanguage();
    if (const std::string problem = cli::sitemapProblem(options); !problem.empty()) {
        printError(problem);
        return 2;
    }
    UrlStore store(options.store);
    ScanState state;
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    winsize size {};
    const int width = terminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    // Failed requests are always recorded, for the summary; they are printed only with --errors.
    cli::CliFrontEnd frontEnd(state, true, options.quiet, terminal, width);
    Crawler crawler(store, state, frontEnd);

    Crawler::Outcome outcome {};
    try {
        outcome = crawler.ButtonScan1Click(options.root, options.types);
    } catch (const std::exception& e) {
        frontEnd.finish();
        printError(e.what());
        return 1;
    }
    frontEnd.finish();
    // A start page that failed was said on standard error by the end of the scan; its error lines
    // still follow, but no sitemap of an unread site is written.
    const bool startFailed = outcome == Crawler::Outcome::StartFailed;
    if (outcome != Crawler::Outcome::Completed && !startFailed)
        return 2;

    int written = 0;
    auto summary = [&] {
        if (!options.quiet) {
            // The root is handled before the table's pages.
            std::fprintf(stderr, "%s\n",
                messageResume(state.nbrefaits + 1, static_cast<long long>(state.listeerreurs.size()),
                    static_cast<long long>(state.listeurls.size()), written)
                    .c_str());
        }
    };

    const auto isStandardOutput
        = [](const std::optional<std::string>& name) { return name && *name == cli::kStandardOutput; };
    if (options.errors) {
        // Standard output carries a sitemap: the error lines go beside it, on standard error.
        const bool toError = isStandardOutput(options.simple) || isStandardOutput(options.advanced);
        std::FILE* out = toError ? stderr : stdout;
        for (const std::string& line : state.listeerreurs) {
            std::fwrite(line.data(), 1, line.size(), out);
            std::fputc('\n', out);
        }
        if (std::fflush(out) != 0 || std::ferror(out)) {
            printError("cannot write the error lines");
            return 1;
        }
    }

    if (startFailed) {
        summary();
        return 1;
    }

    try {
        if (options.simple) {
            const SitemapWriteResult result = *options.simple == cli::kStandardOutput
                ? writeToStandardOutput(simpleEntries(state.listeurls), state.racinesite)
                : writeSitemapSimple(*options.simple, state.listeurls, state.racinesite);
            written += static_cast<int>(result.files);
            reportTooLong(*options.simple, result);
        }
        if (options.advanced) {
            const std::vector<AdvancedRow> rows = advancedRows(store);
            const SitemapWriteResult result = *options.advanced == cli::kStandardOutput
                ? writeToStandardOutput(evolueEntries(rows), state.racinesite)
                : writeSitemapEvolue(*options.advanced, rows, state.racinesite);
            written += static_cast<int>(result.files);
            reportTooLong(*options.advanced, result);
        }
    } catch (const std::exception& e) {
        printError(e.what());
        summary();
        return 1;
    }
    summary();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    cli::CliOptions options;
    try {
        options = cli::parseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const cli::UsageError& e) {
        printError(e.what());
        // A short usage: its first line, and where the rest is.
        const std::string text = cli::usage();
        std::fputs((text.substr(0, text.find('\n') + 1) + "Try 'quillon-cli --help' for more.\n").c_str(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(cli::usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quillon-cli %s\n", build::kVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
}
