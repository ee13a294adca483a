// quillon-cli: scans a site from the command line and writes its sitemaps.

#include "CliFrontEnd.h"
#include "CliIndexNow.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "CliProject.h"
#include "ReportFiles.h"
#include "StopSignals.h"
#include "StoredAddressList.h"

#include "base/AtomicFile.h"
#include "base/Settings.h"
#include "base/StagedWrite.h"
#include "crawl/Crawler.h"
#include "crawl/Indexability.h"
#include "crawl/LeftOutAtWrite.h"
#include "crawl/PrefetchingFetcher.h"
#include "crawl/ScanSession.h"
#include "crawl/ScanSetup.h"
#include "sitemap/AdvancedRows.h"
#include "sitemap/SitemapAnnouncement.h"
#include "sitemap/SitemapDocument.h"
#include "sitemap/SitemapFiles.h"
#include "store/UrlStore.h"
#include "texts/LanguageFile.h"
#include "texts/ProjectTexts.h"
#include "texts/Textes.h"

#include "BuildInfo.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <memory>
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

// The addresses a sitemap left out for their length, on standard error: the sitemap is still good.
void reportTooLong(const std::string& chosenName, std::size_t tooLong)
{
    if (tooLong == 0)
        return;
    const std::string shown = chosenName == cli::kStandardOutput ? chosenName : completeXmlName(chosenName);
    const std::string line = shown + ": " + txtadressestroplongues + std::to_string(tooLong) + "\n";
    std::fputs(line.c_str(), stderr);
}

// A message of the interface texts on standard error, as the front end shows it.
void printMessage(const std::string& text)
{
    // The interface texts break their lines with a lone carriage return.
    std::string message = text;
    for (char& c : message) {
        if (c == '\r')
            c = '\n';
    }
    std::fputs((message + "\n").c_str(), stderr);
}

// A stop signal that came while the sitemaps were being written.
struct StoppedWhileWriting { };

void checkStop()
{
    if (cli::StopSignals::received() != 0)
        throw StoppedWhileWriting {};
}

// With honest dates, a page's as the scan judged it; none for a row it did not date.
std::string honestDateOf(const ScanState& state, const std::string& url)
{
    const auto it = state.honestDates->find(url);
    return it != state.honestDates->end() ? it->second.date : std::string();
}

// The advanced rows as the editor first loads them, read from the store one at a time: every row
// but those the scan left out. A stop signal ends the reading, so that a large sitemap does not keep
// it waiting.
class StoredRows : public SitemapRowSource {
public:
    StoredRows(UrlStore& store, const ScanState& state)
        : m_cursor(store)
        , m_state(state)
    {
    }
    void restart() override { m_cursor.restart(); }
    const AdvancedRow* next() override
    {
        checkStop();
        StoredUrl stored;
        while (m_cursor.next(stored)) {
            if (!m_state.leftOut.contains(stored.url)) {
                m_row = defaultAdvancedRow(std::move(stored.url), std::move(stored.linklastmodified));
                if (m_state.honestDates)
                    m_row.date = honestDateOf(m_state, m_row.url);
                return &m_row;
            }
        }
        return nullptr;
    }

private:
    UrlStore::RowCursor m_cursor;
    const ScanState& m_state;
    AdvancedRow m_row;
};

// The simple sitemap's addresses, read back from the store, as StoredRows reads its rows.
class StoredAddresses : public cli::StoredAddressList {
public:
    using StoredAddressList::StoredAddressList;
    bool next(std::string_view& url) override
    {
        checkStop();
        return StoredAddressList::next(url);
    }
};

// What writeSitemaps did: the files written, and whether a sitemap was left unwritten for want of an entry.
struct Written {
    int files = 0;
    bool empty = false;
    // The robots.txt line of each sitemap written to a file: "Sitemap: " and its address on the site.
    std::vector<std::string> announced;
};

// Writes the sitemaps the options name, all at once or none: every file of both goes through one
// staged write, and a sitemap for standard output is written after they are all staged and before
// they are renamed into place. A stop signal or a failure up to then leaves every existing file as
// it was and no temporary file behind. A sitemap without an entry is not written, and said so.
// Throws StoppedWhileWriting on a stop, std::exception on a failure.
Written writeSitemaps(const cli::CliOptions& options, const ScanState& state, UrlStore& store, cli::CliProject* project)
{
    struct Chosen {
        const std::optional<std::string>& name;
        bool simple;
    };
    StagedWrite staged;
    StoredAddresses urls(store, state);
    StoredRows storedRows(store, state);
    // With a project, the owner's choices and the rules, the root first.
    std::optional<ProjectRowSource> projectRows;
    if (project != nullptr)
        projectRows.emplace(store, project->choices(), state.racinesite, state.leftOut, checkStop,
            state.honestDates ? &*state.honestDates : nullptr);
    SitemapRowSource& rows = projectRows ? static_cast<SitemapRowSource&>(*projectRows) : storedRows;
    Written written;
    std::vector<std::pair<std::string, std::size_t>> tooLong;
    std::vector<std::string> empty;
    const auto count = [&](const std::string& name, std::size_t files, std::size_t longOnes) {
        written.files += static_cast<int>(files);
        tooLong.emplace_back(name, longOnes);
        if (files == 0)
            empty.push_back(name == cli::kStandardOutput ? name : completeXmlName(name));
    };
    const Chosen chosen[] = { { options.simple, true }, { options.advanced, false } };
    for (const Chosen& c : chosen) {
        if (!c.name || *c.name == cli::kStandardOutput)
            continue;
        checkStop();
        const SitemapWriteResult result = c.simple ? stageSitemapSimple(staged, *c.name, urls, state.racinesite)
                                                   : stageSitemapEvolue(staged, *c.name, rows, state.racinesite);
        count(*c.name, result.files, result.tooLong);
        // The file named is the document, or the index of its parts: the one robots.txt names.
        if (result.files > 0)
            written.announced.push_back(
                sitemapLine(state.racinesite, std::filesystem::path(completeXmlName(*c.name)).filename().string()));
    }
    for (const Chosen& c : chosen) {
        if (!c.name || *c.name != cli::kStandardOutput)
            continue;
        checkStop();
        // Gathered in pieces, so that a large document costs few writes and is never held whole.
        std::string piece;
        cli::OutputResult output = cli::OutputResult::Written;
        const auto flush = [&] {
            if (output == cli::OutputResult::Written && !piece.empty())
                output = cli::writeOutput(STDOUT_FILENO, piece);
            piece.clear();
        };
        const SitemapSink sink = [&](std::string_view bytes) {
            piece += bytes;
            if (piece.size() >= (1u << 16))
                flush();
        };
        std::size_t longOnes = 0;
        const StreamedDocument sent
            = c.simple ? streamSitemapSimple(sink, urls, longOnes) : streamSitemapEvolue(sink, rows, longOnes);
        flush();
        // An index and its parts are several files, which standard output cannot be.
        if (sent == StreamedDocument::NeedsSeveralFiles)
            throw std::runtime_error("the sitemap is over the protocol's limits and needs several files: give "
                                     "it a file name instead of -");
        if (output == cli::OutputResult::Stopped)
            throw StoppedWhileWriting {};
        if (output == cli::OutputResult::Failed)
            throw std::runtime_error("cannot write the sitemap on standard output");
        count(*c.name, sent == StreamedDocument::Written ? 1 : 0, longOnes);
    }
    checkStop();
    staged.commit();
    for (const auto& [name, longOnes] : tooLong)
        reportTooLong(name, longOnes);
    for (const std::string& name : empty)
        printError(name + ": " + txtaucuneadresse);
    written.empty = !empty.empty();
    return written;
}

int run(const cli::CliOptions& options)
{
    if (const std::string problem = cli::sitemapProblem(options); !problem.empty()) {
        printError(problem);
        return 2;
    }
    if (options.report) {
        if (const std::string problem = cli::reportFolderProblem(*options.report); !problem.empty()) {
            printError(problem);
            return 2;
        }
    }
    // A refused input is said before the store is touched, so that an existing store stays as it was.
    if (const std::string refused = Crawler::refusal(options.root, options.types, options.scan); !refused.empty()) {
        printMessage(refused);
        return 2;
    }
    try {
        applyRequestChoices(options);
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
    std::unique_ptr<cli::CliProject> project;
    try {
        project = cli::CliProject::open(options);
    } catch (const ProjectRefusedError& e) {
        printMessage(e.what());
        return 2;
    } catch (const RuleError& e) {
        printMessage(e.what());
        return 2;
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    winsize size {};
    const int width = terminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
    // Failed requests are always recorded, for the summary; they are printed only with --errors.
    cli::CliFrontEnd frontEnd(true, options.quiet, terminal, width);
    // A stop signal ends a wait for a page within 50 ms, and aborts the requests in flight.
    // The same requests as the window's for the same choices.
    auto ownedFetcher = std::make_unique<PrefetchingFetcher>(options.connections, politenessOf(options));
    // Kept to read, at the end, the connections the site allowed.
    const PrefetchingFetcher& fetcher = *ownedFetcher;
    ScanSession session(options.store, std::move(ownedFetcher), frontEnd);
    // A site of any size: the admitted addresses stay in the store, read back for the simple sitemap.
    session.state().addressesInStore = true;
    if (project) {
        session.useProject(&project->scan());
        cli::StopSignals::letTransfersEndFirst();
    }
    const ScanState& state = session.state();
    // The report is kept beside the store when it is asked for, or when broken links decide the exit status.
    std::optional<CrawlReport> report;
    if (options.report || options.strict) {
        try {
            report.emplace(reportFileFor(options.store));
        } catch (const std::exception& e) {
            printError(e.what());
            return 1;
        }
        session.crawler().setReport(&*report);
    }

    auto stopped = [] {
        printMessage(txtscanarrete);
        return cli::StopSignals::exitStatus();
    };

    Crawler::Outcome outcome {};
    try {
        outcome = options.resume ? session.crawler().resumeScan(options.root, options.types, options.scan)
                                 : session.crawler().ButtonScan1Click(options.root, options.types, options.scan);
    } catch (const std::exception& e) {
        frontEnd.finish();
        // A statement cut short by the stop (a lock waited for) is the stop, not a failure.
        if (cli::StopSignals::received() != 0)
            return stopped();
        printError(e.what());
        return 1;
    }
    frontEnd.finish();
    if (outcome == Crawler::Outcome::Stopped || cli::StopSignals::received() != 0)
        return stopped();
    // robots.txt unreadable or forbidding the root: the site's answer, not a wrong command line.
    if (outcome == Crawler::Outcome::Disallowed)
        return 1;
    // The site failed too often: said, nothing written; a later run starts again.
    if (outcome == Crawler::Outcome::Paused)
        return 3;
    // A start page that failed was said on standard error by the end of the scan; its error lines
    // still follow, but no sitemap of an unread site is written.
    const bool startFailed = outcome == Crawler::Outcome::StartFailed;
    // A limit reached ends the run as a whole scan of the pages handled.
    if (outcome != Crawler::Outcome::Completed && outcome != Crawler::Outcome::LimitReached && !startFailed)
        return 2;

    Written written;
    auto summary = [&] {
        if (!options.quiet) {
            // The root is handled before the table's pages.
            // A failed start lists nothing: its one address is no sitemap's.
            const long long listed = startFailed ? 0 : cli::StoredAddressList(session.store(), state).count();
            std::string line = messageResume(
                state.nbrefaits + 1, static_cast<long long>(state.listeerreurs.size()), listed, written.files);
            // A server that serves fewer connections got fewer: said, so that the next run can ask for them.
            if (fetcher.connections() < options.connections)
                line += messageConnexions(fetcher.connections());
            if (project)
                line += project->summary();
            if (!state.limitReached.empty())
                line += " [" + state.limitReached + "]";
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    };

    // The sitemaps first: whatever happens to the error lines, the files are in place.
    if (!startFailed) {
        try {
            // Read before the sitemaps, which leave them out as they are written.
            if (options.leftOut || options.report) {
                addLeftOutAtWrite(session.store(), session.state(),
                    project && options.advanced ? &project->choices() : nullptr, report ? &*report : nullptr,
                    checkStop);
            }
            written = writeSitemaps(options, state, session.store(), project.get());
            if (project && options.changes)
                project->writeChanges(*options.changes);
        } catch (const StoppedWhileWriting&) {
            return stopped();
        } catch (const std::exception& e) {
            if (cli::StopSignals::received() != 0)
                return stopped();
            printError(e.what());
            summary();
            return 1;
        }
    }

    if (!startFailed && !options.quiet) {
        for (const std::string& line : written.announced)
            std::fprintf(stderr, "%s\n", cli::printableLine(line).c_str());
    }
    if (options.leftOut) {
        try {
            writeFileAtomically(*options.leftOut, leftOutCsv(state.leftOutReasons, state.refusedByRobots));
        } catch (const std::exception& e) {
            printError(e.what());
            summary();
            return 1;
        }
    }

    if (options.errors) {
        // Standard output carries a sitemap: the error lines go beside it, on standard error. Each
        // stays one line whatever bytes its link holds.
        const auto isStandardOutput
            = [](const std::optional<std::string>& name) { return name && *name == cli::kStandardOutput; };
        const bool toError = isStandardOutput(options.simple) || isStandardOutput(options.advanced);
        std::string lines;
        for (const std::string& line : state.listeerreurs)
            lines += cli::printableLine(line) + "\n";
        const cli::OutputResult result = cli::writeOutput(toError ? STDERR_FILENO : STDOUT_FILENO, lines);
        if (result != cli::OutputResult::Written) {
            if (result == cli::OutputResult::Failed)
                printError("cannot write the error lines; the sitemaps are written");
            summary();
            return result == cli::OutputResult::Stopped ? cli::StopSignals::exitStatus() : 1;
        }
    }

    if (report && options.report) {
        try {
            cli::writeReportFiles(*report, *options.report);
        } catch (const std::exception& e) {
            printError(e.what());
            summary();
            return 1;
        }
    }

    // IndexNow last, once everything the site's own files need is done.
    int indexNowStatus = 0;
    if (project && !options.indexNowKey.empty() && !startFailed)
        indexNowStatus = cli::submitToIndexNow(options, *project, state.racinesite);
    if (cli::StopSignals::received() != 0)
        return stopped();

    summary();
    // No document at all could be written: every one asked had no entry.
    if (startFailed || (written.files == 0 && written.empty))
        return 1;
    return options.strict && report->brokenCount() > 0 ? cli::kBrokenLinksStatus : indexNowStatus;
}

} // namespace

// A standard descriptor closed at start would be taken by the next file or pipe opened (the signals'
// pipe), and output meant for it would go there. Each closed one gets /dev/null, opened so that a
// write fails: what had to be written there is a failed write, said on standard error if it is open.
void fillClosedStandardDescriptors()
{
    for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO }) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// `status`, or 1 when something the run had to write on a standard stream could not be written.
int withStreamsChecked(int status)
{
    const bool outFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    const bool errFailed = std::fflush(stderr) != 0 || std::ferror(stderr) != 0;
    return status == 0 && (outFailed || errFailed) ? 1 : status;
}

int main(int argc, char** argv)
{
    fillClosedStandardDescriptors();
    // Before the options: a refused one is said in the run's language.
    loadLanguage();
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
        return withStreamsChecked(0);
    }
    if (options.version) {
        std::printf("quillon-cli %s\n", build::kVersion);
        return withStreamsChecked(0);
    }
    // A reader that goes away fails a write instead of killing the program: the files stay, and the
    // failure is said on standard error.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const cli::StopSignals stopSignals;
        return withStreamsChecked(run(options));
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
}
