#pragma once

// The project's side of IndexNow: after a scan, the URLs new, changed or gone since the last accepted
// submission, posted in batches once the site's key file holds the key, and recorded as each batch is
// accepted so that nothing is sent twice.

#include "store/Project.h"
#include "web/IndexNow.h"

#include <string>

namespace quillon {

struct IndexNowChoices {
    std::string key;
    std::string endpoint = kIndexNowEndpoint;
    // The scan's https choice: the key file of an https site is read only with it.
    bool https = false;
    IndexNowPacing pacing;
};

struct IndexNowResult {
    enum class Outcome {
        // Every URL waiting was accepted (none may have been waiting).
        Submitted,
        InvalidKey,
        // The project holds no completed scan.
        NoScan,
        KeyFileUnread,
        KeyFileWrong,
        // A batch was refused or failed; the URLs it held and those after it wait for the next submission.
        Failed,
    };
    Outcome outcome = Outcome::Submitted;
    long long submitted = 0;
    long long waiting = 0;
    int requests = 0;
    std::string keyLocation;
    // Why the key file was not read, or why the batch failed, in words.
    std::string reason;

    // Nothing was sent that the endpoint refused: the key file held the key and every batch was accepted.
    bool succeeded() const { return outcome == Outcome::Submitted; }
};

// Submits the changes of `project`'s site at `root` (the scans' root) to the choices' endpoint. Only
// URLs of the root's site (its scheme, host and port, under its folder) are sent: a page answered 2xx and
// listed whose content changed since it was last submitted (or never was), and a page submitted once
// that is now gone, answered 404 or 410, or left out. Throws StoreError.
IndexNowResult submitChanges(Project& project, const std::string& root, const IndexNowChoices& choices);

// The result in a line of the language in force, for the summary and the log.
std::string indexNowMessage(const IndexNowResult& result, const std::string& endpoint);

} // namespace quillon
