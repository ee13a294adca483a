#pragma once

// Limits of every HTTP request, kept in one place.

#include <cstddef>

namespace quillon::weblimits {

inline constexpr long kConnectTimeoutSeconds = 15;
inline constexpr long kTotalTimeoutSeconds = 60;
inline constexpr long kMaxRedirects = 15;
// A body larger than this is a failed request.
inline constexpr std::size_t kMaxBodyBytes = 64u * 1024u * 1024u;

} // namespace quillon::weblimits
