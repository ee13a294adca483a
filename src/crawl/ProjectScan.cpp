/*
 * Ties a crawl to its stored project: it gives a fetcher the validators of a conditional GET,
 * rebuilds a 304 page from its remembered row, classes each page as new, changed, unchanged or
 * failed, and records it once the engine has handled it, with one commit per page. Either
 * scanStarted opens a new scan, or canResume finds an unfinished one with the same choices and
 * resumed reloads its errors, refusals, variants and reasons into the state. For one URL,
 * validators comes before taken, and taken before honestDate and pageHandled, which use the row
 * that taken leaves in m_taken. scanEnded saves a stopped scan's reasons for its resume.
 */
#include "crawl/ProjectScan.h"

#include "base/UrlText.h"
#include "crawl/Indexability.h"
#include "store/ProjectResume.h"
#include "web/ContentFingerprint.h"
#include "web/PageFetch.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace quillon {

namespace {

    // Counts each key plus the members of its group: one key with two variants gives 3.
    // pageHandled compares this total with the one last written to decide whether to write the
    // variants again.
    std::size_t variantCount(const std::map<std::string, std::vector<std::string>>& variants)
    {
        std::size_t n = 0;
        for (const auto& [key, group] : variants)
            n += group.size() + 1;
        return n;
    }

    // The reason whose word is `word`; none for a word this program does not know.
    std::optional<LeftOutReason> leftOutReasonOf(std::string_view word)
    {
        // NotHandled is the last reason.
        for (int i = 0; i <= static_cast<int>(LeftOutReason::NotHandled); ++i) {
            // Tries every reason from 0 through NotHandled by its word, so the reasons must be
            // numbered without gaps from zero.
            if (word == leftOutWord(static_cast<LeftOutReason>(i)))
                return static_cast<LeftOutReason>(i);
        }
        // resumed skips a stored row whose reason word comes back as none.
        return std::nullopt;
    }

    // The bytes of a file name: letters, digits, "-" and "." kept, anything else "_".
    std::string fileNamePart(std::string_view text)
    {
        std::string out;
        for (const char c : text) {
            // The test is per byte, so a two-byte UTF-8 letter becomes "__", and ":" or "["
            // becomes "_".
            const bool plain
                = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
            out += plain ? c : '_';
        }
        return out;
    }

} // namespace

std::filesystem::path rememberedProjectFile(const std::string& root, const char* xdgDataHome, const char* home)
{
    std::filesystem::path base;
    // XDG_DATA_HOME counts only when it is an absolute path; with no home either, the base is the
    // relative path ".local/share".
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        base = xdgDataHome;
    else
        base = std::filesystem::path(home != nullptr ? home : "") / ".local" / "share";
    std::string site = root;
    while (site.size() > 1 && site.back() == '/')
        site.pop_back();
    const std::string_view authority = hostAndPort(urlAuthority(site).value_or(std::string_view()));
    std::string_view host = authority;
    std::string port = site.starts_with("https://") ? "443" : "80";
    // "[::1]:8080", "host:8080", "host".
    const std::size_t bracket = authority.starts_with('[') ? authority.find(']') : std::string_view::npos;
    // For a bracketed host the search starts at "]", so the colons inside the address are not read
    // as the port: "[::1]:8080" gives host "___1_" after fileNamePart and port "8080", and "[::1]"
    // keeps the default port.
    const std::size_t colon = authority.find(':', bracket == std::string_view::npos ? 0 : bracket);
    if (colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = std::string(authority.substr(colon + 1));
    }
    // The fingerprint is masked to its low 32 bits, so the hash is always 8 hex digits; the
    // buffer's 17 bytes hold 16 digits and the terminating NUL.
    char hash[17];
    std::snprintf(
        hash, sizeof hash, "%08llx", static_cast<unsigned long long>(contentFingerprint(site) & 0xFFFFFFFFULL));
    return base / "org.quillon.Quillon" / "projects"
        / (fileNamePart(host) + "-" + fileNamePart(port) + "-" + hash + kProjectExtension);
}

std::string scanChoicesText(const FileTypes& ticked, const ScanOptions& options)
{
    std::string text = "types=";
    // Each ticked type adds its name and a comma in table order, so two types with https give
    // "types=<first>,<second>, https".
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (ticked[i])
            text += kFileTypeTable[i].name + std::string(",");
    }
    text += options.https ? " https" : "";
    text += options.robots ? " robots" : "";
    for (const std::string& pattern : options.exclusions)
        text += " exclude=" + pattern;
    // What decides the documents' dates and pages: a scan resumes with the same.
    text += options.honestDates ? " dates=honest" : "";
    text += options.indexable ? " indexable" : "";
    // canResume compares this text byte for byte, so a different order of exclusions also prevents
    // a resume.
    return text;
}

ProjectScan::ProjectScan(Project& project)
    : m_project(project)
{
}

std::optional<RememberedUrl> ProjectScan::rememberedOnce(const std::string& url)
{
    // A row cached by validators is handed out once and then erased; otherwise the project is
    // asked directly.
    const auto it = m_ahead.find(url);
    if (it == m_ahead.end())
        return m_project.remembered(url);
    std::optional<RememberedUrl> page = std::move(it->second);
    m_ahead.erase(it);
    return page;
}

std::shared_ptr<const RequestValidators> ProjectScan::validators(const std::string& url)
{
    // A fetcher drops pages it expected and no longer does: the oldest rows go past a bound.
    if (m_ahead.size() > 256)
        m_ahead.clear();
    // Even an absent row is cached, as an empty optional, so taken does not ask the project again.
    const std::optional<RememberedUrl>& page = m_ahead[url] = m_project.remembered(url);
    // Only a page whose links and date are kept can be answered 304.
    if (!page || !page->fingerprint || page->date.empty() || (page->etag.empty() && page->lastModified.empty()))
        return nullptr;
    // A 304 gives back the honest date as judged before: one never judged needs the page itself.
    if (m_honestDates && page->dateSource.empty())
        return nullptr;
    return std::make_shared<const RequestValidators>(RequestValidators { page->etag, page->lastModified });
}

void ProjectScan::taken(const std::string& url, FetchedPage& page)
{
    // Computes the row to record from the previous one and the fetched page, together with the
    // page's change.
    const std::optional<RememberedUrl> before = rememberedOnce(url);
    Taken taken { url, before.value_or(RememberedUrl {}), PageChange::None };
    RememberedUrl& now = taken.page;
    // A page counts as seen only if an earlier scan reached it and it was not gone then; otherwise
    // a success is New.
    const bool seen = before && before->lastScan > 0 && !before->gone;
    now.status = page.status;
    // A 304 with a remembered row gets back its links, HTML, meta flags and date, so the engine
    // handles it like a page it read.
    if (page.notModified && before) {
        page.links = decodeLinks(before->links);
        page.html = before->html;
        page.meta.noindex = before->noindex;
        page.meta.nofollow = before->nofollow;
        page.date = before->date;
        // A 304 may carry newer validators.
        if (!page.etag.empty())
            now.etag = page.etag;
        if (!page.lastModifiedText.empty())
            now.lastModified = page.lastModifiedText;
        taken.change = seen ? PageChange::Unchanged : PageChange::New;
    } else if (!page.failure.empty() || page.notModified) {
        // A failed page keeps what it was last read as: if it comes back unchanged, a 304 still holds.
        taken.change = PageChange::Failed;
    } else {
        // The same content keeps the time it last changed; new or changed content is this scan's.
        const bool sameContent = before && before->contentChanged && before->fingerprint == page.fingerprint;
        // Equal fingerprints keep the earlier change time T; new or changed content takes
        // m_scanTime, and a row with no earlier time also takes the scan time.
        now.contentChanged = sameContent ? before->contentChanged : std::optional<std::int64_t>(m_scanTime);
        if (!page.fingerprint)
            now.contentChanged.reset();
        // Judged again by honestDate when the scan writes honest dates; unknown otherwise.
        now.honestDate.clear();
        now.dateSource.clear();
        now.etag = page.etag;
        now.lastModified = page.lastModifiedText;
        now.date = page.date;
        now.fingerprint = page.fingerprint;
        now.links = encodeLinks(page.links);
        now.html = page.html;
        now.noindex = page.meta.noindex;
        now.nofollow = page.meta.nofollow;
        if (!seen)
            taken.change = PageChange::New;
        else
            taken.change = before->fingerprint == page.fingerprint ? PageChange::Unchanged : PageChange::Changed;
    }
    // Only one page is held; honestDate and pageHandled use it only when their URL matches.
    m_taken = std::move(taken);
}

bool ProjectScan::canResume(const ScanState& state, const FileTypes& ticked, const ScanOptions& options)
{
    m_honestDates = options.honestDates;
    // The unfinished scan is kept only if its choices text is identical and it finished at least
    // one page; resumed needs this call to have returned true.
    m_unfinished = m_project.unfinishedScan(state.racinesite);
    if (m_unfinished && (m_unfinished->options != scanChoicesText(ticked, options) || m_unfinished->pagesDone == 0))
        m_unfinished.reset();
    return m_unfinished.has_value();
}

void ProjectScan::follow(const ScanState& state)
{
    // Marks what the state holds now, so that pageHandled writes only what is added afterwards.
    m_errorsWritten = state.listeerreurs.size();
    m_refusedWritten = state.refusedByRobots;
    m_variantsWritten = variantCount(state.caseVariants);
    m_taken.reset();
    m_ahead.clear();
    m_counts = {};
}

void ProjectScan::scanStarted(const ScanState& state, const FileTypes& ticked, const ScanOptions& options)
{
    m_unfinished.reset();
    m_scan = m_project.startScan(state.racinesite, scanChoicesText(ticked, options));
    m_scanTime = static_cast<std::int64_t>(currentTime());
    m_project.setScanTime(m_scan, m_scanTime);
    m_honestDates = options.honestDates;
    follow(state);
}

ScanJournal::Root ProjectScan::resumed(ScanState& state)
{
    m_scan = m_unfinished->id;
    m_unfinished.reset();
    // Loads the stopped scan's errors, left-out and refused links, case variants and reasons into
    // the state, so admission and reporting carry on as if the scan had never stopped.
    state.listeerreurs = m_project.errors(m_scan);
    for (std::string& url : m_project.leftOut(m_scan))
        state.leftOut.insert(std::move(url));
    for (std::string& url : m_project.refused(m_scan))
        state.refusedByRobots.insert(std::move(url));
    state.caseVariants = m_project.caseVariants(m_scan);
    const RefusalCounts counts = eachLeftOut(m_project, m_scan, [&](LeftOutRow&& row) {
        if (const std::optional<LeftOutReason> reason = leftOutReasonOf(row.reason))
            state.leftOutReasons.emplace(std::move(row.url), LeftOut { *reason, std::move(row.target) });
    });
    // The counts come back in the order scanEnded stored them: rewritten, traps, too deep,
    // unlisted.
    state.policyCounts = { counts.rewritten, counts.traps, counts.tooDeep, counts.unlisted };
    state.unindexable = counts.unindexable;
    // The pages of the uninterrupted part are dated as they were, their changes at its time.
    m_scanTime = m_project.scanTime(m_scan).value_or(static_cast<std::int64_t>(currentTime()));
    if (state.honestDates) {
        m_project.eachHonestDate(
            m_scan, [&](const std::string& url, const std::string& date, const std::string& source) {
                (*state.honestDates)[url] = HonestDate { date, dateSourceOfWord(source) };
            });
    }
    follow(state);
    const RootOutcome root = m_project.rootOutcome(m_scan);
    return { root.finalUrl, root.failure, root.failureReason };
}

bool ProjectScan::handled(const std::string& url)
{
    return m_project.pageDone(m_scan, url);
}

void ProjectScan::pageHandled(const std::string& url, const ScanState& state, const Root* root)
{
    // A page that taken did not see for this URL is recorded again from its remembered row, with
    // change None.
    if (m_taken && m_taken->url == url)
        m_project.recordPage(m_scan, url, m_taken->page, m_taken->change, state.leftOut.contains(url));
    else
        m_project.recordPage(m_scan, url, m_project.remembered(url).value_or(RememberedUrl {}), PageChange::None,
            state.leftOut.contains(url));
    m_taken.reset();
    if (state.listeerreurs.size() > m_errorsWritten) {
        // Appends only the errors from index m_errorsWritten on, so this relies on the error list
        // only growing.
        m_project.addErrors(m_scan, static_cast<long long>(m_errorsWritten),
            std::vector<std::string>(
                state.listeerreurs.begin() + static_cast<std::ptrdiff_t>(m_errorsWritten), state.listeerreurs.end()));
        m_errorsWritten = state.listeerreurs.size();
    }
    // A cheap test of size comes first; inserting into m_refusedWritten then picks out just the
    // links it did not yet hold.
    if (state.refusedByRobots.size() != m_refusedWritten.size()) {
        std::vector<std::string> added;
        for (const std::string& link : state.refusedByRobots) {
            if (m_refusedWritten.insert(link).second)
                added.push_back(link);
        }
        m_project.addRefused(m_scan, added);
    }
    if (const std::size_t variants = variantCount(state.caseVariants); variants != m_variantsWritten) {
        // The whole variants map is written again whenever the count moves.
        m_project.setCaseVariants(m_scan, state.caseVariants);
        m_variantsWritten = variants;
    }
    if (root != nullptr)
        m_project.setRootOutcome(m_scan, { root->finalUrl, root->failure, root->failureReason });
    // One commit a page: a kill loses at most the page in hand.
    m_project.commit();
}

HonestDate ProjectScan::honestDate(const std::string& url, const FetchedPage& page, std::time_t scanTime)
{
    // With no row taken for this URL, the date is judged without a known time of change and is not
    // stored.
    if (!m_taken || m_taken->url != url)
        return quillon::honestDate(page, scanTime, std::nullopt);
    RememberedUrl& now = m_taken->page;
    // Nothing was read: the date is the one the same content was given.
    if (page.notModified && !now.dateSource.empty())
        return { now.honestDate, dateSourceOfWord(now.dateSource) };
    if (!page.failure.empty())
        return quillon::honestDate(page, scanTime, std::nullopt);
    HonestDate date = quillon::honestDate(page, scanTime, now.contentChanged);
    // Stored in the held row, so that pageHandled records it and a later 304 can reuse it.
    now.honestDate = date.date;
    now.dateSource = dateSourceWord(date.source);
    return date;
}

void ProjectScan::eachChange(const std::function<void(const char* change, const std::string& url)>& change)
{
    // A zero id means no scan was started or resumed, so there is nothing to list.
    if (m_scan == 0)
        return;
    m_project.eachChange(m_scan, [&](PageChange what, const std::string& url) {
        // Unchanged, None and Failed pages are not reported.
        if (what == PageChange::New || what == PageChange::Gone || what == PageChange::Changed)
            change(changeWord(what), url);
    });
}

void ProjectScan::linksAdmitted(const LinkList& links, int depth)
{
    recordDepths(m_project, m_scan, links, depth);
}

void ProjectScan::eachDepth(const std::function<void(const std::string& url, int depth)>& depth)
{
    quillon::eachDepth(m_project, m_scan, depth);
}

void ProjectScan::scanEnded(const ScanState& state, bool completed)
{
    m_taken.reset();
    // A stopped scan's reasons come back with its resume; the pages a stop leaves pending are not yet among them.
    if (!completed && m_scan != 0) {
        std::vector<LeftOutRow> rows;
        rows.reserve(state.leftOutReasons.size());
        for (const auto& [url, leftOut] : state.leftOutReasons)
            rows.push_back({ url, leftOutWord(leftOut.reason), leftOut.target });
        const PolicyCounts& policy = state.policyCounts;
        keepLeftOut(m_project, m_scan, rows,
            { policy.rewritten, policy.traps, policy.tooDeep, policy.unlisted, state.unindexable });
    }
    if (m_scan != 0)
        m_counts = m_project.endScan(m_scan, completed);
}

} // namespace quillon
