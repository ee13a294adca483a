#include "crawl/Crawler.h"

#include "base/AsciiCase.h"
#include "base/AtomicFile.h"
#include "base/UrlText.h"
#include "crawl/HonestDates.h"
#include "crawl/Indexability.h"
#include "texts/GentleTexts.h"
#include "texts/Textes.h"
#include "texts/TrustTexts.h"
#include "web/PageFetch.h"
#include "web/SiteCredentials.h"
#include "web/SiteScope.h"
#include "web/UrlPaths.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace quillon {

namespace {

    constexpr std::string_view kHttp = "http://";
    constexpr std::string_view kHttps = "https://";

    // "/robots.txt" at the origin (scheme and authority) of the address `url`.
    std::string robotsUrl(const std::string& url)
    {
        const std::size_t authority = authorityEnd(url);
        return url.substr(0, authority > 0 ? authority : url.find_first_of("/?#")) + "/robots.txt";
    }

    // A message's second line that says why a request failed; nothing when the reason is not known.
    std::string withCause(const std::string& reason)
    {
        return reason.empty() ? std::string() : "\r" + txtcause + reason;
    }

    bool contains(std::string_view text, std::string_view part)
    {
        return text.find(part) != std::string_view::npos;
    }

    bool anyTypeTicked(const FileTypes& ticked)
    {
        bool any = false;
        for (const bool t : ticked)
            any = any || t;
        return any;
    }

    // The launch's address test: "http://" in exactly that case, anywhere in the text.
    // An https root only when the user chose https sites.
    bool addressAccepted(std::string_view address, bool https)
    {
        return contains(address, kHttp) || (https && address.starts_with(kHttps));
    }

    // A root whose user information could not be taken out whole: a password with an unencoded "/" or "#"
    // (which ends the host part early), or text before the scheme. Its password would reach the labels,
    // the messages and the error lines, so such a root is refused.
    bool malformedUserInfo(std::string_view typed)
    {
        if (typed.find('@') == std::string_view::npos)
            return false;
        if (!typed.starts_with(kHttp) && !typed.starts_with(kHttps))
            return true;
        const std::size_t start = typed.find("://") + 3;
        const std::size_t found = typed.find_first_of("/?#", start);
        const std::size_t end = found == std::string_view::npos ? typed.size() : found;
        const std::string_view authority = typed.substr(start, end - start);
        if (authority.find('@') != std::string_view::npos || typed.find('@', end) == std::string_view::npos)
            return false;
        // "name:pass" cut at the "/" looks like a host and a port that is not a number.
        const std::size_t bracket = authority.starts_with('[') ? authority.find(']') : 0;
        const std::size_t colon = bracket == std::string_view::npos ? bracket : authority.find(':', bracket);
        if (colon == std::string_view::npos)
            return false;
        const std::string_view port = authority.substr(colon + 1);
        return port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos;
    }

    // Keeps running() true for the life of a handler, whichever way it leaves.
    class RunningGuard {
    public:
        explicit RunningGuard(bool& flag)
            : m_flag(flag)
            , m_previous(flag)
        {
            m_flag = true;
        }
        ~RunningGuard() { m_flag = m_previous; }
        RunningGuard(const RunningGuard&) = delete;
        RunningGuard& operator=(const RunningGuard&) = delete;

    private:
        bool& m_flag;
        bool m_previous;
    };

    // Drops what the fetcher still holds or runs when a scan ends, whichever way it ends.
    class FetcherReset {
    public:
        explicit FetcherReset(Fetcher& fetcher)
            : m_fetcher(fetcher)
        {
        }
        ~FetcherReset() { m_fetcher.reset(); }
        FetcherReset(const FetcherReset&) = delete;
        FetcherReset& operator=(const FetcherReset&) = delete;

    private:
        Fetcher& m_fetcher;
    };

    // Closes the scan's report whichever way the scan ends.
    class ReportFinish {
    public:
        explicit ReportFinish(CrawlReport* report)
            : m_report(report)
        {
        }
        ~ReportFinish()
        {
            try {
                if (m_report)
                    m_report->finish();
            } catch (...) {
                // The report's file failed: the scan's own outcome stands.
            }
        }
        ReportFinish(const ReportFinish&) = delete;
        ReportFinish& operator=(const ReportFinish&) = delete;

    private:
        CrawlReport* m_report;
    };

} // namespace

Crawler::Crawler(UrlStore& store, ScanState& state, ScanFrontEnd& frontEnd, Fetcher& fetcher)
    : m_store(store)
    , m_state(state)
    , m_frontEnd(frontEnd)
    , m_fetcher(fetcher)
    , m_admission(store, state)
{
}

void Crawler::videtable()
{
    m_store.videtable();
}

void Crawler::creetable()
{
    m_store.creetable();
    m_state.listeerreurs = {};
}

bool Crawler::recording()
{
    return m_frontEnd.recordsFailures();
}

void Crawler::record(std::string line)
{
    m_state.listeerreurs.push_back(std::move(line));
}

// Where a page's handling can show its progress, in the order the pipeline passes them.
enum class Crawler::Step {
    Begun, // the page's work starts
    Taken, // its URL is in hand (the root: the input checked)
    Fetched, // fetched (a page of the loop: its date stored too)
    Seeded, // the root's own URL added to its links
    Stage1, // after each admission stage, 1 to 9
    Stage2,
    Stage3,
    Stage4,
    Stage5,
    Stage6,
    Stage7,
    Stage8,
    Stage9,
    Logged, // recording, first step
    Inserted, // recording, second step
    Done, // marked done and counted
};

struct Crawler::PageKind {
    struct Point {
        Step after;
        int percent;
    };
    // The percentages the page shows, each after its step.
    std::vector<Point> progress;
    // A page of the loop has a row, which keeps its last-modified date.
    bool probesDate;
    // The root's own URL joins its links (stage 4 then keeps it out of the store).
    bool admitsItself;
    // The root logs the site prefix before its links.
    bool logsSiteFirst;
    // Whether the scan could start is the root's matter: its fetch failed, or its final URL is off the site.
    bool decidesStart;
    // A page of the loop counts every row, the done and the pending ones, and shows the totals;
    // the root only counts the pending ones, which decide whether the loop has work.
    bool countsTotals;
};

const Crawler::PageKind Crawler::kRootPage = {
    .progress
    = { { Step::Begun, 0 }, { Step::Taken, 10 }, { Step::Fetched, 20 }, { Step::Seeded, 30 }, { Step::Stage1, 40 },
        { Step::Stage2, 50 }, { Step::Stage3, 60 }, { Step::Stage5, 80 }, { Step::Stage9, 90 }, { Step::Done, 100 } },
    .probesDate = false,
    .admitsItself = true,
    .logsSiteFirst = true,
    .decidesStart = true,
    .countsTotals = false,
};

const Crawler::PageKind Crawler::kLoopPage = {
    .progress = { { Step::Begun, 0 }, { Step::Taken, 10 }, { Step::Fetched, 20 }, { Step::Stage1, 30 },
        { Step::Stage2, 40 }, { Step::Stage4, 50 }, { Step::Stage5, 60 }, { Step::Stage6, 70 }, { Step::Stage9, 80 },
        { Step::Logged, 90 }, { Step::Inserted, 95 }, { Step::Done, 100 } },
    .probesDate = true,
    .admitsItself = false,
    .logsSiteFirst = false,
    .decidesStart = false,
    .countsTotals = true,
};

Crawler::Step Crawler::afterStage(int stage)
{
    return static_cast<Step>(static_cast<int>(Step::Stage1) + stage - 1);
}

void Crawler::reached(const PageKind& page, Step step)
{
    for (const PageKind::Point& point : page.progress) {
        if (point.after == step)
            pourcentfaitdufichier(point.percent);
    }
}

void Crawler::pourcentfaitdufichier(int n)
{
    m_frontEnd.showPageProgress(n);
    if (n == 100) {
        m_frontEnd.pageDone(m_state.nbrefaits, m_state.nbretotal);
        m_frontEnd.handleWaitingEvents();
    }
}

std::string Crawler::refusal(const std::string& editUrlScan, const FileTypes& ticked, const ScanOptions& options)
{
    if (!anyTypeTicked(ticked))
        return txtselectionnez;
    if (malformedUserInfo(editUrlScan))
        return txtidentifiantsmalformes;
    if (!addressAccepted(vireslashterminal(takeUserInfo(editUrlScan).root), options.https))
        return txtadresseinvalide;
    return {};
}

Crawler::Outcome Crawler::ButtonScan1Click(
    const std::string& editUrlScan, const FileTypes& ticked, const ScanOptions& options)
{
    return launch(editUrlScan, ticked, options, false);
}

Crawler::Outcome Crawler::resumeScan(
    const std::string& editUrlScan, const FileTypes& ticked, const ScanOptions& options)
{
    return launch(editUrlScan, ticked, options, true);
}

Crawler::Outcome Crawler::launch(
    const std::string& editUrlScan, const FileTypes& ticked, const ScanOptions& options, bool resume)
{
    // A launch from inside a running scan (a click handled while the scan lets events through)
    // would reset the store under the running loop: it is ignored.
    if (m_running)
        return Outcome::AlreadyRunning;
    // One scan per store: while another scan (of this process or another) holds it, the launch is refused
    // with StoreBusyError before anything is touched; this one holds it until the handler returns.
    const ScanLock scanLock = m_store.lockForScan();
    RunningGuard guard(m_running);
    const FetcherReset fetcherReset(m_fetcher);
    m_stop = Stop::None;
    m_rootFinalUrl.clear();
    m_rootFailure.clear();
    m_rootFailureReason.clear();
    // The password must reach no label, log, store or sitemap: from here on the address has none.
    RootWithoutUserInfo typed = takeUserInfo(editUrlScan);
    m_fetcher.useCredentials(std::move(typed.credentials));
    const std::string& address = typed.root;

    m_frontEnd.showOverallProgress(0);
    m_frontEnd.setSitemapsReady(false);
    if (resume && m_journal != nullptr) {
        // Decided before the store is reset: a scan to continue keeps the store's rows.
        ScanState probe;
        probe.racinesite = vireslashterminal(typed.root);
        resume = m_journal->canResume(probe, ticked, options);
    } else {
        resume = false;
    }
    if (!resume) {
        videtable();
        creetable();
    }
    m_state.listeurls.clear();
    m_state.listeextensions.clear();
    m_state.listeerreurs.clear();
    m_state.leftOut.clear();
    m_state.refusedByRobots.clear();
    m_state.caseVariants.clear();
    m_state.honestDates.reset();
    m_state.leftOutReasons.clear();
    if (options.honestDates)
        m_state.honestDates.emplace();
    m_options = options;
    m_scanTime = currentTime();
    m_fetcher.readFacts(m_options.honestDates || m_options.indexable);
    if (m_report)
        m_report->begin();
    const ReportFinish reportFinish(m_report);
    m_fetcher.keepLinkTexts(m_report != nullptr);
    // Nothing of an earlier scan's stop reaches this one's error report.
    m_fetcher.failuresLeftBehind();
    m_admission.setLinkRules({});
    m_policy = UrlPolicy(m_options.policy);
    m_admission.setPolicy(m_policy);
    m_admission.setTooDeep(false);
    m_depths.clear();
    m_state.policyCounts = {};
    m_state.limitReached.clear();
    m_state.unindexable = 0;
    m_launched = std::chrono::steady_clock::now();
    m_frontEnd.clearLog();
    reached(kRootPage, Step::Begun);

    if (!anyTypeTicked(ticked)) {
        m_frontEnd.showMessage(txtselectionnez);
        return Outcome::Refused;
    }
    m_state.listeextensions = extensionsFor(ticked);
    m_state.acceptsNoExtension = ticked[kNoExtensionType];
    // Before the address is shown anywhere: it may hold the password.
    if (malformedUserInfo(editUrlScan)) {
        m_frontEnd.showMessage(txtidentifiantsmalformes);
        return Outcome::Refused;
    }

    m_frontEnd.showCurrentUrl(address);
    m_state.urlencours = vireslashterminal(address);
    m_state.racinesite = m_state.urlencours;
    if (!addressAccepted(m_state.urlencours, m_options.https)) {
        m_frontEnd.showMessage(txtadresseinvalide);
        return Outcome::Refused;
    }
    m_frontEnd.showSite(m_state.racinesite);
    if (m_report)
        m_report->recordRoot(m_state.racinesite);
    reached(kRootPage, Step::Taken);

    switch (applyRobotsRules()) {
    case RobotsVerdict::Stopped:
        return stopped();
    case RobotsVerdict::Disallowed:
        return Outcome::Disallowed;
    case RobotsVerdict::Allowed:
        break;
    }
    if (!m_options.exclusions.empty() || m_options.robots)
        m_admission.setLinkRules(LinkRules(m_options.exclusions, m_robots));

    if (resume) {
        restoreScan();
        return scan2();
    }
    if (m_journal != nullptr)
        m_journal->scanStarted(m_state, ticked, m_options);
    if (!handlePage(kRootPage) || stopAsked())
        return stopped();
    return scan2();
}

void Crawler::restoreScan()
{
    const ScanJournal::Root root = m_journal->resumed(m_state);
    m_rootFinalUrl = root.finalUrl;
    m_rootFailure = root.failure;
    m_rootFailureReason = root.failureReason;
    m_state.listeurls.push_back(m_state.racinesite);
    if (m_options.limits.maxDepth >= 0)
        m_journal->eachDepth([this](const std::string& url, int depth) { m_depths.emplace(url, depth); });
    if (!m_state.addressesInStore) {
        for (StoredUrl& row : m_store.allRows())
            m_state.listeurls.push_back(row.url);
    }
    // A kill between the journal's commit and the store's: the page was handled, its row says pending.
    while (const std::optional<std::string> first = m_store.firstPending()) {
        if (!m_journal->handled(*first))
            break;
        m_store.markDone(*first);
    }
    m_state.nbretotal = m_store.countAll();
    m_state.nbrefaits = m_store.countDone();
    m_state.nbreafaire = m_store.countPending();
    m_state.resteafaire = m_state.nbreafaire >= 1;
}

void Crawler::takePagesInFlight()
{
    // Long enough for the answers of a site that answers, short enough for a stop to feel at once.
    constexpr std::chrono::seconds kInFlightTime { 2 };
    if (m_journal == nullptr || !m_state.limitReached.empty() || m_stop == Stop::None)
        return;
    const Stop stop = std::exchange(m_stop, Stop::None);
    m_inFlightUntil = std::chrono::steady_clock::now() + kInFlightTime;
    while (m_state.resteafaire) {
        std::vector<std::string> pending = m_store.pendingUrls(1);
        if (pending.empty() || !m_fetcher.holds(pending.front()))
            break;
        m_state.urlencours = std::move(pending.front());
        if (!handlePage(kLoopPage))
            break;
        m_state.resteafaire = m_state.nbreafaire >= 1;
    }
    m_inFlightUntil.reset();
    m_stop = stop;
}

Crawler::Outcome Crawler::stopped()
{
    takePagesInFlight();
    if (m_journal != nullptr)
        m_journal->scanEnded(m_state, false);
    reportChanges();
    const std::vector<std::string> leftBehind = m_fetcher.failuresLeftBehind();
    if (m_stop != Stop::Interrupt)
        return Outcome::Stopped;
    // The error report of a stopped scan holds every request made so far that failed.
    for (const std::string& line : leftBehind)
        recordFailure(line, *this);
    // The store keeps what was found so far, but the documents hold only the pages handled so far, the
    // root included: an address not fetched yet has no known outcome.
    const long long pending = m_store.countPending();
    for (std::string& url : m_store.pendingUrls(static_cast<int>(std::min<long long>(pending, INT_MAX)))) {
        m_state.leftOutReasons.emplace(url, LeftOut { LeftOutReason::NotHandled, {} });
        m_state.leftOut.insert(std::move(url));
    }
    endScan(txtanalysearretee);
    // A start page that failed is said as after a whole scan; one still awaited has said nothing yet.
    if (!m_rootFinalUrl.empty() && reportStart() == Outcome::StartFailed)
        return Outcome::StartFailed;
    return Outcome::Interrupted;
}

Crawler::Outcome Crawler::scan2()
{
    while (m_state.resteafaire) {
        if (std::string limit = reachedLimit(); !limit.empty()) {
            m_state.limitReached = std::move(limit);
            requestInterrupt();
            const Outcome outcome = stopped();
            if (outcome != Outcome::Interrupted)
                return outcome;
            m_frontEnd.showMessage(messageLimiteAtteinte(m_state.limitReached));
            return Outcome::LimitReached;
        }
        reached(kLoopPage, Step::Begun);
        // The page to take, and the ones after it that the fetcher may start now.
        std::vector<std::string> pending = m_store.pendingUrls(1 + m_fetcher.lookahead());
        if (pending.empty()) {
            // Only a store changed behind the crawl's back gets here; there is nothing left to take.
            m_state.resteafaire = false;
            break;
        }
        if (m_fetcher.lookahead() > 0)
            m_fetcher.expect(pending);
        m_state.urlencours = std::move(pending.front());
        m_frontEnd.showCurrentUrl(m_state.urlencours);
        reached(kLoopPage, Step::Taken);

        // A close or a signal ends the scan at once; the stop button lets the page just handled show
        // its totals.
        if (!handlePage(kLoopPage) || (stopAsked() && m_stop == Stop::Close))
            return stopped();
        if (!goOnAfterFailures()) {
            requestInterrupt();
            const Outcome outcome = stopped();
            return outcome == Outcome::Interrupted ? Outcome::Paused : outcome;
        }

        m_frontEnd.showTotals(m_state.nbrefaits, m_state.nbretotal);
        int position = 0;
        if (m_state.nbretotal > 0) {
            // Division first, in double; nearbyint rounds an exact half to the even neighbour.
            const double share = static_cast<double>(m_state.nbrefaits) / static_cast<double>(m_state.nbretotal);
            position = static_cast<int>(std::nearbyint(share * 100.0));
        }
        m_frontEnd.showOverallProgress(position);
        m_state.resteafaire = m_state.nbreafaire >= 1;
        if (stopAsked())
            return stopped();
    }

    endScan(txttermine);
    const Outcome outcome = reportStart();
    // A start page that failed says nothing of the site's other pages: none is taken for gone.
    if (m_journal != nullptr)
        m_journal->scanEnded(m_state, outcome == Outcome::Completed);
    reportChanges();
    return outcome;
}

void Crawler::endScan(const std::string& currentText)
{
    m_frontEnd.showActivity("...");
    m_frontEnd.showCurrentUrl(currentText);
    m_frontEnd.setSitemapsReady(true);
    if (m_frontEnd.recordsFailures())
        m_frontEnd.showErrorReport();
    if (!m_state.leftOut.empty()) {
        // A listed address is never empty, so blanking marks exactly the left-out ones.
        for (std::size_t i = 0; i < m_state.listeurls.size(); ++i) {
            if (m_state.leftOut.contains(std::string(m_state.listeurls[i])))
                m_state.listeurls.blank(i);
        }
        m_state.listeurls.removeBlanks();
    }
    // Stable, as sortNoCase.
    m_state.listeurls.stableSort([](std::string_view a, std::string_view b) { return compareNoCase(a, b) < 0; });
    m_frontEnd.clearLog();
    for (const std::string_view url : m_state.listeurls)
        m_frontEnd.appendLog(std::string(url));
    if (m_options.robots)
        m_frontEnd.showSummary(txtliensrefusesrobots + std::to_string(m_state.refusedByRobots.size()));
    reportDates();
    reportLeftOut();
}

void Crawler::reportLeftOut()
{
    const PolicyCounts& policy = m_state.policyCounts;
    if (policy.rewritten > 0)
        m_frontEnd.showSummary(messagePolitique(policy.rewritten, 0, 0, 0));
    // The policy's refusals and every other reason in one list.
    const std::string counts = leftOutCounts(m_state.leftOutReasons, m_state.refusedByRobots);
    const bool refused = policy.traps + policy.tooDeep + policy.unlisted > 0;
    if (refused && !counts.empty())
        m_frontEnd.showSummary(txtlaissesdecote + counts);
    else if (m_options.indexable)
        m_frontEnd.showNotice(txtlaissesdecote + (counts.empty() ? "0" : counts));
    if (!m_options.indexable && m_state.unindexable > 0)
        m_frontEnd.showNotice(messageNonIndexables(m_state.unindexable));
    if (m_report) {
        eachLeftOut(m_state.leftOutReasons, m_state.refusedByRobots,
            [this](LeftOutReason reason, const std::string& url, const std::string& target) {
                m_report->recordLeftOut(leftOutWord(reason), url, target);
            });
    }
}

void Crawler::reportChanges()
{
    if (m_report != nullptr && m_journal != nullptr)
        m_journal->eachChange(
            [this](const char* change, const std::string& url) { m_report->recordChange(change, url); });
}

void Crawler::reportDates()
{
    if (m_state.honestDates) {
        const std::string& store = m_store.fileName();
        // A store in memory has no folder to keep them beside; the sitemaps still have them.
        if (!store.empty() && store != ":memory:") {
            try {
                writeFileAtomically(honestDatesFile(store), honestDatesCsv(*m_state.honestDates));
            } catch (const FileWriteError&) {
                // The dates are a record beside the store, which the sitemaps do not need: a scan
                // is not lost to a full disk here.
            }
        }
    }
    const DateCount count = m_state.honestDates ? countHonestDates(*m_state.honestDates, m_state.leftOut, m_scanTime)
                                                : countStoredDates(m_store, m_state.leftOut, m_scanTime);
    if (const std::string notice = churnNotice(count); !notice.empty())
        m_frontEnd.showNotice(notice);
}

Crawler::Outcome Crawler::reportStart()
{
    // A scan that could not start is a failure, not a one-address site: say why, whatever the
    // error report showed.
    if (!m_rootFailure.empty()) {
        // The address's control bytes as the error lines show them: a message must not drive a terminal.
        m_frontEnd.showMessage(txtdepartillisible + controlsAsPercent(m_rootFailure) + withCause(m_rootFailureReason));
        return Outcome::StartFailed;
    }
    if (m_rootFinalUrl != m_state.racinesite && !SiteScope(m_state.racinesite).contains(m_rootFinalUrl)) {
        m_frontEnd.showMessage(txtdepartredirige + controlsAsPercent(m_rootFinalUrl) + txtdepartredirigefin);
        return Outcome::StartFailed;
    }
    return Outcome::Completed;
}

std::string Crawler::reachedLimit() const
{
    const ScanLimits& limits = m_options.limits;
    // The root counts as a page.
    if (limits.maxPages > 0 && m_state.nbrefaits + 1 >= limits.maxPages)
        return limitePages(limits.maxPages);
    if (limits.maxTime.count() > 0 && std::chrono::steady_clock::now() - m_launched >= limits.maxTime)
        return limiteDuree(std::to_string(limits.maxTime.count()) + " s");
    return {};
}

int Crawler::depthOf(const std::string& url) const
{
    const auto it = m_depths.find(url);
    return it == m_depths.end() ? 0 : it->second;
}

bool Crawler::goOnAfterFailures()
{
    const int failures = m_fetcher.failing();
    if (failures == 0)
        return true;
    if (!m_frontEnd.continueAfterFailures(messageSiteDefaillant(failures)))
        return false;
    m_fetcher.resumeAfterFailures();
    return true;
}

bool Crawler::whileWaiting()
{
    m_frontEnd.handleWaitingEvents();
    if (m_inFlightUntil)
        return std::chrono::steady_clock::now() < *m_inFlightUntil;
    return !stopAsked();
}

Crawler::RobotsVerdict Crawler::applyRobotsRules()
{
    m_robots.reset();
    if (!m_options.robots)
        return RobotsVerdict::Allowed;
    m_frontEnd.showActivity(txtreception);
    // The window stays alive during this wait as during a page's.
    std::optional<RobotsRules> rules
        = m_fetcher.fetchRobots(robotsUrl(m_state.racinesite), [this] { return whileWaiting(); });
    if (m_report)
        m_report->recordRequests(1, 0);
    if (!rules || stopAsked())
        return RobotsVerdict::Stopped;
    if (rules->disallowsAll()) {
        m_frontEnd.showMessage(txtrobotsillisible + withCause(m_fetcher.robotsFailure()));
        return RobotsVerdict::Disallowed;
    }
    if (!rules->allowed(requestTarget(m_state.racinesite))) {
        m_frontEnd.showMessage(txtracineinterdite);
        return RobotsVerdict::Disallowed;
    }
    m_robots = std::move(*rules);
    return RobotsVerdict::Allowed;
}

void Crawler::applyChoices(const PageKind& page, FetchedPage& fetched)
{
    // Off, every page is taken as it comes, exactly as before the choices existed.
    if (!m_options.robots && !m_state.acceptsNoExtension)
        return;
    const std::string& url = m_state.urlencours;
    bool leftOut = false;
    LeftOutReason reason = LeftOutReason::Noindex;
    if (m_options.robots) {
        if (fetched.meta.nofollow)
            fetched.links.clear();
        leftOut = fetched.meta.noindex || fetched.headerNoindex;
    }
    // A folder address may name a picture or an archive: only an HTML answer is a page of the site.
    const bool admittedWithoutExtension
        = m_state.acceptsNoExtension && !page.admitsItself && extensionfichier(url).empty();
    if (admittedWithoutExtension && fetched.failure.empty() && !fetched.html) {
        fetched.links.clear();
        leftOut = true;
        reason = LeftOutReason::NotHtml;
    }
    if (leftOut) {
        m_state.leftOut.insert(url);
        m_state.leftOutReasons.emplace(url, LeftOut { reason, {} });
    }
}

void Crawler::applyIndexable(const FetchedPage& fetched, LinkList& links)
{
    const std::string& url = m_state.urlencours;
    if (!m_options.indexable || m_state.leftOut.contains(url))
        return;
    IndexVerdict verdict = indexVerdict(url, fetched);
    if (!verdict.leftOut)
        return;
    m_state.leftOut.insert(url);
    m_state.leftOutReasons.emplace(url, std::move(*verdict.leftOut));
    // The target is a page of its own: the crawl meets it as a link of this one.
    for (std::string& target : verdict.follow)
        links.push_back(std::move(target));
}

bool Crawler::handlePage(const PageKind& page)
{
    const std::string& url = m_state.urlencours;

    // The one place where a page waits on the network.
    m_frontEnd.showActivity(txtreception);
    std::optional<FetchedPage> fetched = m_fetcher.fetch(url, page.probesDate, [this] { return whileWaiting(); });
    // Requests cut short by the stop have nothing to give: the page stays pending, untouched. With a
    // project, a page fetched is handled whole whatever stop comes meanwhile: a resume then need not
    // ask for it again.
    if (!fetched || ((m_journal == nullptr || !fetched->failure.empty()) && stopAsked()))
        return false;
    struct Fetched {
        bool& handling;
        explicit Fetched(bool& flag, bool on)
            : handling(flag)
        {
            handling = on;
        }
        ~Fetched() { handling = false; }
    } handlingFetched(m_handlingFetched, m_journal != nullptr);
    if (fetched->finalUrl.empty())
        fetched->finalUrl = url; // a fetcher that names no final URL followed no redirection
    // Failures are recorded as the page is taken, whenever its requests ran: the GET's line first.
    if (!fetched->failure.empty())
        recordFailure(fetched->failure, *this);
    applyChoices(page, *fetched);
    // Crawled for its links, not listed.
    if (!page.admitsItself && m_policy.unlisted(url) && m_state.leftOut.insert(url).second) {
        ++m_state.policyCounts.unlisted;
        m_state.leftOutReasons.emplace(url, LeftOut { LeftOutReason::Unlisted, {} });
    }
    LinkTexts texts;
    if (m_report) {
        m_report->recordPage(url, *fetched);
        texts = linkTextsOf(fetched->links, fetched->linkTexts, fetched->finalUrl);
    }
    LinkList links = std::move(fetched->links);
    if (!page.admitsItself)
        applyIndexable(*fetched, links);
    // Listed, yet search engines index it not: counted once the page is handled, said at the end.
    const bool unindexable = !page.admitsItself && !m_options.indexable && !m_state.leftOut.contains(url)
        && (!fetched->failure.empty() || fetched->finalUrl != url);
    if (page.decidesStart) {
        m_rootFinalUrl = fetched->finalUrl;
        m_rootFailure = fetched->failure;
        m_rootFailureReason = fetched->failureReason;
    }
    if (page.probesDate) {
        if (!fetched->probeFailure.empty())
            recordFailure(fetched->probeFailure, *this);
        m_store.setLastModified(url, fetched->date);
    }
    // The content-change date needs the fingerprints a project keeps, which lists the root too.
    if (m_options.honestDates && (page.probesDate || m_journal != nullptr))
        (*m_state.honestDates)[url] = m_journal != nullptr ? m_journal->honestDate(url, *fetched, m_scanTime)
                                                           : honestDate(*fetched, m_scanTime, std::nullopt);
    m_frontEnd.showActivity(txttraitement);
    reached(page, Step::Fetched);

    if (page.admitsItself) {
        links.push_back(url);
        reached(page, Step::Seeded);
    }
    // Relative links hang from where the page really is, after its redirections. The admission only
    // reads the store, so a stop between two of its stages leaves the page pending.
    struct StoppedInAdmission { };
    const int depth = m_options.limits.maxDepth >= 0 ? depthOf(url) : 0;
    if (m_options.limits.maxDepth >= 0)
        m_admission.setTooDeep(depth + 1 > m_options.limits.maxDepth);
    try {
        m_admission.admit(links, fetched->finalUrl, [&](int stage) {
            reached(page, afterStage(stage));
            if (stopAsked())
                throw StoppedInAdmission {};
        });
    } catch (const StoppedInAdmission&) {
        return false;
    }
    if (m_report)
        m_report->recordFound(links, fetched->finalUrl, texts);
    if (m_options.limits.maxDepth >= 0) {
        for (const std::string_view link : links)
            m_depths.emplace(link, depth + 1);
        if (m_journal != nullptr)
            m_journal->linksAdmitted(links, depth + 1);
    }

    if (page.logsSiteFirst) {
        m_frontEnd.appendLog(m_state.racinesite);
        m_state.listeurls.push_back(m_state.racinesite);
    }
    // The page's links are held once: moved to listeurls, where the insertion reads them.
    const std::size_t firstLink = m_state.listeurls.size();
    enregistreliensLog(std::move(links));
    reached(page, Step::Logged);
    if (!enregistreliensInsert(firstLink)) {
        // Stopped during a huge page's rows: none of them is stored, nor listed.
        while (m_state.listeurls.size() > firstLink)
            m_state.listeurls.pop_back();
        return false;
    }
    reached(page, Step::Inserted);

    if (m_journal != nullptr) {
        const ScanJournal::Root root { m_rootFinalUrl, m_rootFailure, m_rootFailureReason };
        m_journal->pageHandled(url, m_state, page.decidesStart ? &root : nullptr);
    }
    m_store.markDone(url);
    if (unindexable)
        ++m_state.unindexable;
    if (page.countsTotals) {
        m_state.nbretotal = m_store.countAll();
        m_state.nbrefaits = m_store.countDone();
        m_state.nbreafaire = m_store.countPending();
    } else {
        m_state.resteafaire = m_store.countPending() >= 1;
    }
    reached(page, Step::Done);
    return true;
}

bool Crawler::stopAsked()
{
    // The pages in flight are taken after the stop was asked, and a page fetched with a project is handled whole.
    if (m_inFlightUntil || m_handlingFetched)
        return false;
    // The front end's stop (a signal) ends the scan as a close does.
    if (m_stop == Stop::None && m_frontEnd.stopRequested())
        m_stop = Stop::Close;
    return m_stop != Stop::None;
}

void Crawler::enregistreliensLog(LinkList&& links)
{
    for (const std::string_view link : links)
        m_frontEnd.appendLog(std::string(link));
    if (!m_state.addressesInStore) {
        m_state.listeurls.append(std::move(links));
        return;
    }
    recordCaseVariants(links);
    m_pageLinks = std::move(links);
}

bool Crawler::enregistreliensInsert(std::size_t first)
{
    // A page of many links lets the window handle its events, and a stop end the insertion, between chunks.
    const auto stop = [this] { return !whileWaiting(); };
    if (!m_state.addressesInStore)
        return m_store.insertPending(m_state.listeurls, first, stop);
    const bool inserted = m_store.insertPending(m_pageLinks, 0, stop);
    m_pageLinks.clear();
    return inserted;
}

void Crawler::recordCaseVariants(const LinkList& links)
{
    // The admitted links are sorted without case: variants of one address stand side by side.
    for (std::size_t first = 0; first < links.size();) {
        std::size_t end = first + 1;
        bool byteOrder = true;
        for (; end < links.size() && compareNoCase(links[end], links[first]) == 0; ++end)
            byteOrder = byteOrder && links[end - 1] < links[end];
        if (!byteOrder) {
            std::vector<std::string>& group = m_state.caseVariants[asciiLower(links[first])];
            for (std::size_t i = first; i < end; ++i)
                group.emplace_back(links[i]);
        }
        first = end;
    }
}

} // namespace quillon
