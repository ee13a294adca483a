#pragma once

// The hard limits of a scan; each is off by default. A scan that reaches --max-pages or --max-time
// ends as a stopped scan does, with the pages handled; --max-depth refuses the links beyond it.

#include <chrono>

namespace quillon {

struct ScanLimits {
    // Pages handled, the root included; 0: none.
    long long maxPages = 0;
    // The root is depth 0, a link found on a page of depth d has depth d + 1; -1: none.
    int maxDepth = -1;
    // From the launch; 0: none.
    std::chrono::seconds maxTime { 0 };
};

} // namespace quillon
