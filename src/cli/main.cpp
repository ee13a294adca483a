// quillon-cli: scans a site from the command line and writes its sitemaps.

#include "CliFrontEnd.h"
#include "CliOptions.h"

#include "crawl/Crawler.h"
#include "sitemap/FileWriter.h"
#include "sitemap/SitemapDocument.h"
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
    if (outcome != Crawler::Outcome::Completed)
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

    try {
        auto write = [&](const std::string& name, const std::string& document) {
            if (name == cli::kStandardOutput) {
                if (!writeStandardOutput(document))
                    throw std::runtime_error("cannot write the sitemap on standard output");
            } else {
                writeFileAtomically(completeXmlName(name), document);
            }
            ++written;
        };
        if (options.simple)
            write(*options.simple, documentSimple(state.listeurls));
        if (options.advanced)
            write(*options.advanced, documentEvolue(advancedRows(store)));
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
