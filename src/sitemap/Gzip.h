#pragma once

// gzip through zlib, for compressed sitemap files.

#include <string>
#include <string_view>

namespace quillon {

// `bytes` as one gzip member (RFC 1952), best compression. Throws std::bad_alloc when memory runs
// out and CoreError when zlib refuses.
std::string gzipCompress(std::string_view bytes);

} // namespace quillon
