#pragma once

// One policy for every link, applied before the store lookup so that it dedupes, excludes and lists
// alike: query parameters stripped and sorted, session ids taken out of the path, traps refused by
// their repeated segments, and pages crawled but not listed.

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct UrlPolicyOptions {
    // Parameter names removed from every link; a name ending in "*" is a prefix ("utm_*").
    std::vector<std::string> stripParams;
    // Adds the usual tracking parameters, and the usual session ids with ";jsessionid=" path parameters.
    bool stripTracking = false;
    bool stripSessions = false;
    // Orders the parameters left by name (stable).
    bool sortParams = false;
    // Glob patterns on a page's path and query, as the exclusions: such pages are fetched for their
    // links but not listed.
    std::vector<std::string> noList;
    // A link whose path holds one segment more than this many times is a trap; 0: no limit.
    int maxRepeats = 0;
};

// The tracking and session parameter names the two switches add.
extern const std::vector<std::string> kTrackingParams;
extern const std::vector<std::string> kSessionParams;

class UrlPolicy {
public:
    UrlPolicy() = default;
    explicit UrlPolicy(UrlPolicyOptions options);

    // Whether any link can be rewritten; off, every link stays byte for byte as it is.
    bool rewrites() const { return m_rewrites; }
    // `url` (an absolute address) rewritten: the parameters stripped and sorted, the ";jsessionid="
    // path parameters taken out, a query left empty without its "?". The fragment stays as it is.
    std::string rewrite(std::string_view url) const;
    // Whether `url`'s path repeats one segment more than maxRepeats times.
    bool trap(std::string_view url) const;
    // Whether `url` is crawled but not listed (a --no-list pattern matches its path and query).
    bool unlisted(std::string_view url) const;

private:
    bool stripped(std::string_view name) const;

    UrlPolicyOptions m_options;
    std::vector<std::string> m_names;
    bool m_rewrites = false;
};

// What the policy made of the links of a scan, counted by reason for the end of the scan.
struct PolicyCounts {
    long long rewritten = 0; // links the parameters or session ids changed
    long long traps = 0; // refused by --max-repeats
    long long tooDeep = 0; // refused by --max-depth
    long long unlisted = 0; // pages not listed by pattern
    bool any() const { return rewritten + traps + tooDeep + unlisted > 0; }
};

} // namespace quillon
