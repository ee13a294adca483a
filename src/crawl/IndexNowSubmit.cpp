#include "crawl/IndexNowSubmit.h"

#include "base/UtcNow.h"
#include "store/ProjectSubmissions.h"
#include "texts/IndexNowTexts.h"
#include "web/SiteScope.h"

namespace quillon {

namespace {

    // The rows read from the project at a time while the batches are gathered.
    constexpr std::size_t kRowsAtATime = 2000;

    // What a row's URL is to a search engine now: a page to index, a page no longer there, or neither
    // for sure (a server error, a failed request), which waits for a later scan.
    enum class Standing { Listed, Absent, Unsure };

    Standing standingOf(const SubmissionRow& row)
    {
        if (row.gone || row.status == 404 || row.status == 410)
            return Standing::Absent;
        if (row.status >= 200 && row.status <= 299)
            return row.leftOut ? Standing::Absent : Standing::Listed;
        return Standing::Unsure;
    }

    // The submission the row waits for, if any: what it will tell once accepted.
    std::optional<SubmittedUrl> waitingSubmission(const SubmissionRow& row)
    {
        switch (standingOf(row)) {
        case Standing::Listed:
            if (!row.sent || row.sentGone || row.sentFingerprint != row.fingerprint)
                return SubmittedUrl { row.url, row.fingerprint, false };
            return std::nullopt;
        case Standing::Absent:
            // A URL never submitted that is not there is no news to a search engine.
            if (row.sent && !row.sentGone)
                return SubmittedUrl { row.url, row.fingerprint, true };
            return std::nullopt;
        case Standing::Unsure:
            break;
        }
        return std::nullopt;
    }

    // Reads the waiting submissions in id order, a batch at a time.
    class WaitingUrls {
    public:
        WaitingUrls(Project& project, std::int64_t scan, const std::string& root)
            : m_project(project)
            , m_scan(scan)
            , m_scope(root)
        {
        }

        // The next batch of at most kIndexNowBatch; empty at the end.
        std::vector<SubmittedUrl> nextBatch()
        {
            std::vector<SubmittedUrl> batch;
            while (batch.size() < kIndexNowBatch) {
                if (m_at == m_rows.size()) {
                    if (m_ended)
                        break;
                    m_rows = submissionRows(m_project, m_scan, m_lastId, kRowsAtATime);
                    m_at = 0;
                    m_ended = m_rows.size() < kRowsAtATime;
                    if (m_rows.empty())
                        break;
                    m_lastId = m_rows.back().id;
                }
                const SubmissionRow& row = m_rows[m_at++];
                if (!m_scope.contains(row.url))
                    continue;
                if (std::optional<SubmittedUrl> waiting = waitingSubmission(row))
                    batch.push_back(std::move(*waiting));
            }
            return batch;
        }

        // The waiting submissions not read yet.
        long long countRest()
        {
            long long n = 0;
            for (;;) {
                const std::vector<SubmittedUrl> batch = nextBatch();
                if (batch.empty())
                    return n;
                n += static_cast<long long>(batch.size());
            }
        }

    private:
        Project& m_project;
        const std::int64_t m_scan;
        const SiteScope m_scope;
        std::vector<SubmissionRow> m_rows;
        std::size_t m_at = 0;
        std::int64_t m_lastId = 0;
        bool m_ended = false;
    };

} // namespace

IndexNowResult submitChanges(Project& project, const std::string& root, const IndexNowChoices& choices)
{
    IndexNowResult result;
    if (!validIndexNowKey(choices.key)) {
        result.outcome = IndexNowResult::Outcome::InvalidKey;
        return result;
    }
    const std::int64_t scan = lastCompletedScan(project);
    if (scan == 0) {
        result.outcome = IndexNowResult::Outcome::NoScan;
        return result;
    }
    result.keyLocation = indexNowKeyLocation(root, choices.key);
    WaitingUrls waiting(project, scan, root);
    std::vector<SubmittedUrl> batch = waiting.nextBatch();
    if (batch.empty())
        return result;
    // The key file is read only when there is something to send, and before anything is.
    const KeyFileCheck check = checkKeyFile(result.keyLocation, choices.key, choices.https);
    if (check.verdict != KeyFileCheck::Verdict::Holds) {
        result.outcome = check.verdict == KeyFileCheck::Verdict::Wrong ? IndexNowResult::Outcome::KeyFileWrong
                                                                       : IndexNowResult::Outcome::KeyFileUnread;
        result.reason = check.reason;
        result.waiting = static_cast<long long>(batch.size()) + waiting.countRest();
        return result;
    }
    const std::string host = indexNowHost(root);
    while (!batch.empty()) {
        std::vector<std::string> urls;
        urls.reserve(batch.size());
        for (const SubmittedUrl& url : batch)
            urls.push_back(url.url);
        const IndexNowAnswer answer
            = postIndexNow(choices.endpoint, indexNowBody(host, choices.key, result.keyLocation, urls), choices.pacing);
        result.requests += answer.tries;
        if (!answer.accepted) {
            // The batch is not recorded: its URLs wait for the next submission with those after it.
            result.outcome = IndexNowResult::Outcome::Failed;
            result.reason = answer.reason;
            result.waiting = static_cast<long long>(batch.size()) + waiting.countRest();
            return result;
        }
        recordSubmissions(project, batch, utcNow(), answer.status);
        result.submitted += static_cast<long long>(batch.size());
        batch = waiting.nextBatch();
    }
    return result;
}

std::string indexNowMessage(const IndexNowResult& result, const std::string& endpoint)
{
    switch (result.outcome) {
    case IndexNowResult::Outcome::Submitted:
        return result.submitted == 0 ? indexNowText(IndexNowText::NothingToSubmit)
                                     : messageSoumises(result.submitted, endpoint);
    case IndexNowResult::Outcome::InvalidKey:
        return indexNowText(IndexNowText::InvalidKey);
    case IndexNowResult::Outcome::NoScan:
        return indexNowText(IndexNowText::NoScan);
    case IndexNowResult::Outcome::KeyFileUnread:
        return messageCleIllisible(result.keyLocation, result.reason);
    case IndexNowResult::Outcome::KeyFileWrong:
        return messageCleDifferente(result.keyLocation);
    case IndexNowResult::Outcome::Failed:
        return messageSoumissionEchouee(result.reason, result.submitted, result.waiting);
    }
    return {};
}

} // namespace quillon
