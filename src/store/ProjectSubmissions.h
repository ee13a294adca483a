#pragma once

// What a project remembers of its IndexNow submissions: per URL, the date and status of the last
// accepted one and what it told (the content's fingerprint, or that the URL was gone), beside what the
// scans found since.

#include "store/Project.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// A URL seen by a scan, as the project knows it now and as its last accepted submission told it.
struct SubmissionRow {
    std::int64_t id = 0;
    std::string url;
    long status = 0;
    std::optional<std::uint64_t> fingerprint;
    bool gone = false;
    // The last completed scan left it out of the documents.
    bool leftOut = false;
    bool sent = false;
    std::optional<std::uint64_t> sentFingerprint;
    bool sentGone = false;
};

// A URL whose submission was accepted, with what it told.
struct SubmittedUrl {
    std::string url;
    std::optional<std::uint64_t> fingerprint;
    bool gone = false;
};

// The last completed scan of the project; 0 when there is none.
std::int64_t lastCompletedScan(Project& project);

// The URLs some scan saw, id after `afterId`, in id order, at most `limit`; `leftOut` as `scan` left
// them out. Throws StoreError.
std::vector<SubmissionRow> submissionRows(Project& project, std::int64_t scan, std::int64_t afterId, std::size_t limit);

// Records, at once and all together, the URLs of an accepted submission with `date` and the answer's `status`.
// Throws StoreError.
void recordSubmissions(Project& project, const std::vector<SubmittedUrl>& urls, const std::string& date, long status);

} // namespace quillon
