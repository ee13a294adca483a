#pragma once

// What a project keeps of a running scan for its resume, besides its pages: the depth of each link it
// admitted, so that a resumed scan under a depth limit goes no deeper than the uninterrupted one would,
// and, once it stopped, what it had left out and why, and the URL policy's counts, so that the resumed
// scan reports them as the uninterrupted one would. A completed scan forgets them.

#include "base/LinkList.h"
#include "store/Project.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillon {

// Records, at once, the links `scan` admitted at `depth`; a link already recorded keeps its first
// depth. Throws StoreError.
void recordDepths(Project& project, std::int64_t scan, const LinkList& links, int depth);

// The depths `scan` recorded, one link at a time. Throws StoreError.
void eachDepth(
    Project& project, std::int64_t scan, const std::function<void(const std::string& url, int depth)>& depth);

// A URL the scan left out: the reason's word ("too-deep") and the address it points to, if any.
struct LeftOutRow {
    std::string url;
    std::string reason;
    std::string target;
};

// The links the URL policy rewrote, and the ones it refused as traps, as too deep, or did not list.
struct RefusalCounts {
    long long rewritten = 0;
    long long traps = 0;
    long long tooDeep = 0;
    long long unlisted = 0;
    // Not a refusal: the listed pages that failed or redirected, said at the end without --indexable.
    long long unindexable = 0;
};

// Replaces, at once, what `scan` left out and counted so far. Throws StoreError.
void keepLeftOut(Project& project, std::int64_t scan, const std::vector<LeftOutRow>& rows, const RefusalCounts& counts);

// What keepLeftOut kept of `scan`, one URL at a time, and its counts (none kept: zeros). Throws StoreError.
RefusalCounts eachLeftOut(Project& project, std::int64_t scan, const std::function<void(LeftOutRow&& row)>& row);

} // namespace quillon
