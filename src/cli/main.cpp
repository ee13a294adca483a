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
#include "web/HttpClient.h"

#include "BuildInfo.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quillon;

void printError(const std::string& message)
{
    std::fprintf(stderr, "quillon-cli: %s\n", message.c_str());
}

// The language that quillon.cfg names; French without a file or with a word it does not know.
// The file is only read, never created or rewritten.
void loadLanguage()
{
    std::string word = kFrancais;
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

// The addresses a sitemap left out for their length, on standard error: the sitemap is still good.
void reportTooLong(const std::string& chosenName, const SitemapWriteResult& written)
{
    if (written.tooLong == 0)
        return;
    const std::string line
        = completeXmlName(chosenName) + ": " + txtadressestroplongues + std::to_string(written.tooLong) + "\n";
    std::fputs(line.c_str(), stderr);
}

std::vector<AdvancedRow> advancedRows(UrlStore& store, const ScanState& state)
{
    // Every row as the editor loads it, those the scan left out excepted.
    std::vector<AdvancedRow> rows;
    for (StoredUrl& stored : store.allRows()) {
        if (!state.leftOut.contains(stored.url))
            rows.push_back(defaultAdvancedRow(std::move(stored.url), std::move(stored.linklastmodified)));
    }
    return rows;
}

int run(const cli::CliOptions& options)
{
    loadLanguage();
    try {
        setExtraCertificateAuthority(options.cacert);
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
    UrlStore store(options.store);
    ScanState state;
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    winsize size {};
    const int width = terminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    cli::CliFrontEnd frontEnd(state, options.errors, options.quiet, terminal, width);
    Crawler crawler(store, state, frontEnd);

    Crawler::Outcome outcome {};
    try {
        outcome = crawler.ButtonScan1Click(options.root, options.types, options.scan);
    } catch (const std::exception& e) {
        frontEnd.finish();
        printError(e.what());
        return 1;
    }
    frontEnd.finish();
    // robots.txt unreadable or forbidding the root: the site's answer, not a wrong command line.
    if (outcome == Crawler::Outcome::Disallowed)
        return 1;
    // A start page that failed was said on standard error by the end of the scan; its error lines
    // still follow, but no sitemap of an unread site is written.
    const bool startFailed = outcome == Crawler::Outcome::StartFailed;
    if (outcome != Crawler::Outcome::Completed && !startFailed)
        return 2;

    for (const std::string& line : state.listeerreurs) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        printError("cannot write the error lines on standard output");
        return 1;
    }

    if (startFailed)
        return 1;

    try {
        if (options.simple) {
            const SitemapWriteResult written = writeSitemapSimple(*options.simple, state.listeurls, state.racinesite);
            reportTooLong(*options.simple, written);
        }
        if (options.advanced) {
            const SitemapWriteResult written
                = writeSitemapEvolue(*options.advanced, advancedRows(store, state), state.racinesite);
            reportTooLong(*options.advanced, written);
        }
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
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
