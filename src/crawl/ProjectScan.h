#pragma once

// A scan with a site's project: the fetcher's memory of the pages (conditional requests, a 304's
// page given back) and the crawl's journal (page by page, for a resume, and the changes), over one
// Project file.

#include "crawl/PageMemory.h"
#include "crawl/ScanJournal.h"
#include "store/Project.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace quillon {

// The file extension of a project.
inline constexpr const char* kProjectExtension = ".quillon";

// The site's own project for the root `root` (user information left out): in
// $XDG_DATA_HOME/org.quillon.Quillon/projects (~/.local/share/... when the variable is unset, empty
// or relative), named from the host, the port and a short hash of the root. Null pointers stand for
// unset variables.
std::filesystem::path rememberedProjectFile(const std::string& root, const char* xdgDataHome, const char* home);

// The text a scan's choices are kept as: a scan resumes only with the same.
std::string scanChoicesText(const FileTypes& ticked, const ScanOptions& options);

class ProjectScan : public PageMemory, public ScanJournal {
public:
    // `project` must outlive this.
    explicit ProjectScan(Project& project);

    Project& project() { return m_project; }
    // The scan in hand (0 before any), and its counts once it ended.
    long long scan() const { return m_scan; }
    const ChangeCounts& counts() const { return m_counts; }

    std::shared_ptr<const RequestValidators> validators(const std::string& url) override;
    void taken(const std::string& url, FetchedPage& page) override;

    bool canResume(const ScanState& state, const FileTypes& ticked, const ScanOptions& options) override;
    void scanStarted(const ScanState& state, const FileTypes& ticked, const ScanOptions& options) override;
    Root resumed(ScanState& state) override;
    bool handled(const std::string& url) override;
    void pageHandled(const std::string& url, const ScanState& state, const Root* root) override;
    void linksAdmitted(const LinkList& links, int depth) override;
    void eachDepth(const std::function<void(const std::string& url, int depth)>& depth) override;
    void scanEnded(const ScanState& state, bool completed) override;
    HonestDate honestDate(const std::string& url, const FetchedPage& page, std::time_t scanTime) override;
    void eachChange(const std::function<void(const char* change, const std::string& url)>& change) override;

private:
    // The page taken last, until its recording.
    struct Taken {
        std::string url;
        RememberedUrl page;
        PageChange change = PageChange::None;
    };

    // The row of `url`, from the pages fetched ahead when it is one of them.
    std::optional<RememberedUrl> rememberedOnce(const std::string& url);
    // Starts keeping track of what the state holds, so that each page writes down only its own.
    void follow(const ScanState& state);

    Project& m_project;
    long long m_scan = 0;
    // The time of the scan in hand, which a content change found in it is dated with.
    std::int64_t m_scanTime = 0;
    // The scan writes honest dates: a page whose date was never judged is asked for whole.
    bool m_honestDates = false;
    ChangeCounts m_counts;
    std::optional<Taken> m_taken;
    // The rows read for the validators of the pages fetched ahead, until each is taken.
    std::map<std::string, std::optional<RememberedUrl>> m_ahead;
    // The scan's unfinished predecessor, found by canResume.
    std::optional<UnfinishedScan> m_unfinished;
    // What is already written down of the state.
    std::size_t m_errorsWritten = 0;
    std::set<std::string> m_refusedWritten;
    std::size_t m_variantsWritten = 0;
};

} // namespace quillon
