#pragma once

// A site's project: an SQLite file beside the URL store that remembers the site from one scan to the
// next. Per URL: the scans it was first and last seen in, its last status, its validators, the
// fingerprint of its content, the links it gave, the owner's choices and whether it is gone. Per
// scan: its start, end, root, options and counts, and page by page what a resumed scan needs.
// The schema's version is PRAGMA user_version; an older file is migrated forward in one
// transaction, a newer one or a file that is not a project is refused and left as it was.

#include "base/LinkList.h"
#include "store/StoreError.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
}

namespace quillon {

// The file is not a project, or a newer program's: it was left byte for byte. code() is 0.
class ProjectRefusedError : public StoreError {
public:
    using StoreError::StoreError;
};

// The schema this program writes.
inline constexpr int kProjectVersion = 5;

// What a scan found of one page, beside the store's row.
enum class PageChange { None = 0, New = 1, Gone = 2, Changed = 3, Unchanged = 4, Failed = 5 };

// The English word of a change, as the changes file writes it.
const char* changeWord(PageChange change);

// A URL as the project remembers it from the last scan that fetched it.
struct RememberedUrl {
    std::int64_t firstScan = 0;
    std::int64_t lastScan = 0;
    long status = 0;
    std::string etag;
    std::string lastModified; // the header's text, as sent back in If-Modified-Since
    std::string date; // the "yyyy-mm-dd" the store got
    std::optional<std::uint64_t> fingerprint;
    std::string links; // encodeLinks of the harvested links; empty when none was kept
    bool html = true;
    bool noindex = false;
    bool nofollow = false;
    bool gone = false;
    // The time (seconds since the epoch) of the scan in which its fingerprint last changed.
    std::optional<std::int64_t> contentChanged;
    // Its honest date as last judged, and the source's word ("page", "server", "content", "none");
    // both empty when no scan judged it since its content was last read.
    std::string honestDate;
    std::string dateSource;
};

// The owner's choices for a URL, as the advanced sitemap writes them. `frequency` is the protocol's
// word ("monthly"), or empty for do-not-specify.
struct UrlChoice {
    bool include = true;
    std::string frequency = "monthly";
    std::string priority = "0.5";
    // Set by the owner: rules no longer apply to the URL.
    bool ownerSet = false;

    bool operator==(const UrlChoice&) const = default;
};

// A scan that ended before its end, which a resumed scan continues.
struct UnfinishedScan {
    std::int64_t id = 0;
    std::string options;
    std::int64_t pagesDone = 0;
};

// The counts of a scan's changes.
struct ChangeCounts {
    std::int64_t added = 0;
    std::int64_t gone = 0;
    std::int64_t changed = 0;
    std::int64_t unchanged = 0;
    std::int64_t failed = 0;
};

// The root page's outcome, which a resumed scan reports as the uninterrupted one would.
struct RootOutcome {
    std::string finalUrl;
    std::string failure;
    std::string failureReason;
};

// The links as a compact blob (lengths and bytes, deflated), and back. decodeLinks throws StoreError
// on a blob it cannot read.
std::string encodeLinks(const LinkList& links);
LinkList decodeLinks(std::string_view blob);

class Project {
public:
    // Opens `fileName`, creating it when missing (or empty), and migrates an older schema forward.
    // Throws ProjectRefusedError, touching nothing, for a file that is not a project or is a newer
    // one; StoreError when it cannot be opened.
    explicit Project(std::string fileName);
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    const std::string& fileName() const { return m_fileName; }

    // Scans. startScan drops every unfinished scan of the project and begins a new one.
    std::int64_t startScan(const std::string& root, const std::string& options);
    // The time (seconds since the epoch) a scan judges its pages' dates at, kept so that a resumed
    // scan dates its pages as the uninterrupted one would; nullopt when not kept.
    void setScanTime(std::int64_t scan, std::int64_t time);
    std::optional<std::int64_t> scanTime(std::int64_t scan);
    std::optional<UnfinishedScan> unfinishedScan(const std::string& root);
    // Writes the counts; a completed scan flags the URLs it did not see as gone (the count returned
    // includes them) and forgets the running state of the earlier scans. A scan that did not complete
    // stays resumable.
    ChangeCounts endScan(std::int64_t scan, bool completed);

    // The URL as last remembered; nullopt for one never seen.
    std::optional<RememberedUrl> remembered(const std::string& url);
    // Records the page handled in `scan`: its row updated (seen, not gone), its change and whether the
    // scan left it out. Part of the running transaction (see commit).
    void recordPage(
        std::int64_t scan, const std::string& url, const RememberedUrl& page, PageChange change, bool leftOut);
    // Marks a URL as seen in `scan` without touching what it was fetched as (an address stored but
    // not fetched, such as the root of a scan that failed).
    bool pageDone(std::int64_t scan, const std::string& url);
    void addErrors(std::int64_t scan, std::int64_t first, const std::vector<std::string>& lines);
    void addRefused(std::int64_t scan, const std::vector<std::string>& urls);
    void setCaseVariants(std::int64_t scan, const std::map<std::string, std::vector<std::string>>& variants);
    void setRootOutcome(std::int64_t scan, const RootOutcome& outcome);

    // What a resumed scan restores.
    std::vector<std::string> errors(std::int64_t scan);
    std::vector<std::string> refused(std::int64_t scan);
    std::vector<std::string> leftOut(std::int64_t scan);
    std::map<std::string, std::vector<std::string>> caseVariants(std::int64_t scan);
    RootOutcome rootOutcome(std::int64_t scan);

    // The scan's changes, in URL order of first sight: (change, url); the gone ones last.
    std::vector<std::pair<PageChange, std::string>> changes(std::int64_t scan);
    // The same, handed over one at a time.
    void eachChange(std::int64_t scan, const std::function<void(PageChange, const std::string&)>& change);
    // The honest dates of the pages `scan` handled that have one judged: (url, date, source word).
    void eachHonestDate(std::int64_t scan,
        const std::function<void(const std::string& url, const std::string& date, const std::string& source)>& date);

    // The owner's choices of `urls` that the project holds (a URL without one is absent).
    std::map<std::string, UrlChoice> choicesFor(const std::vector<std::string>& urls);
    // One choice, saved at once (a URL not known yet is added, not seen in any scan).
    void setChoice(const std::string& url, const UrlChoice& choice);
    // Many choices, saved at once in one transaction.
    void setChoices(const std::vector<std::pair<std::string, UrlChoice>>& choices);
    // The latest scan not dropped (running or completed), or 0 when there is none.
    std::int64_t lastScan();

    // What the project holds of one URL for the editor: the owner's choice and the last scan's change.
    struct UrlFacts {
        std::optional<UrlChoice> owner;
        PageChange change = PageChange::None;
        bool gone = false;
    };
    // The URLs in byte order, read forward from a point: URLs asked in ascending order cost one pass
    // over the file, any other order a search each. `scan` is the scan whose changes are read.
    class Walk {
    public:
        Walk(Project& project, std::int64_t scan);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        // What the project holds of `url` (nothing known: the defaults). Throws StoreError.
        UrlFacts factsOf(std::string_view url);
        // Lets the statement go (it holds a read lock while it steps).
        void finish();

    private:
        struct Query;
        // Places the walk on the first URL not below `url`.
        void seek(std::string_view url);
        void step();
        Project& m_project;
        std::int64_t m_scan;
        std::unique_ptr<Query> m_query;
        bool m_valid = false;
        std::string m_url;
        UrlFacts m_facts;
        std::string m_asked;
    };
    // The rules as the owner gave them ("GLOB=VALUES"), in order; setRules replaces them, at once.
    std::vector<std::string> rules();
    void setRules(const std::vector<std::string>& rules);

    // Commits what the running scan wrote since the last commit; a transaction begins with the next write.
    void commit();

    // The open file, for the project's parts kept in files of their own (ProjectSubmissions.h); commit()
    // first, so that their statements see what the scan wrote.
    SQLite::Database& database();

private:
    struct Impl;
    void write();
    std::string m_fileName;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quillon
