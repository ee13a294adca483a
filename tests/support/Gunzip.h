#pragma once

// Reads a gzip file's bytes back the way any reader would.

#include <string>

namespace quillon::test {

// The bytes of the one gzip member `compressed` holds; throws std::runtime_error when it is
// damaged, cut short or followed by other bytes.
std::string gunzip(const std::string& compressed);

} // namespace quillon::test
