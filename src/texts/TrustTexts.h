#pragma once

// The texts of trustworthy sitemaps in the language in force (see `langue`), kept apart from the
// interface's main set.

#include <string>

namespace quillon {

// After a scan without "Indexable pages only": `count` listed addresses failed or redirected, which
// search engines do not index, and the option that leaves them out.
std::string messageNonIndexables(long long count);

} // namespace quillon
