#pragma once

#include <string>

namespace quillon {

// The present moment in UTC as the project and its submissions record it: `2026-12-17T10:04:00Z`.
std::string utcNow();

} // namespace quillon
