#pragma once

// Writing a finished sitemap document to the file the user named.

#include <string>
#include <string_view>

namespace quillon {

// Writes `document` to `name` (already completed by the ".xml" rule) whole or not at all,
// gzip-compressed when the name ends in ".gz". Throws FileWriteError, or CoreError when the
// compression fails.
void writeSitemapFile(const std::string& name, std::string_view document);

} // namespace quillon
