#pragma once

// What a project remembers of a running scan's depths: the depth of each link it admitted, so that a
// resumed scan under a depth limit goes no deeper than the uninterrupted one would. A completed scan
// forgets them.

#include "base/LinkList.h"
#include "store/Project.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quillon {

// Records, at once, the links `scan` admitted at `depth`; a link already recorded keeps its first
// depth. Throws StoreError.
void recordDepths(Project& project, std::int64_t scan, const LinkList& links, int depth);

// The depths `scan` recorded, one link at a time. Throws StoreError.
void eachDepth(
    Project& project, std::int64_t scan, const std::function<void(const std::string& url, int depth)>& depth);

} // namespace quillon
