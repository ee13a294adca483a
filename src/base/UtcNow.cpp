/*
 * Formats the system clock's present second as a UTC timestamp ending in Z.
 */
#include "base/UtcNow.h"

#include <ctime>

namespace quillon {

std::string utcNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return out;
}

} // namespace quillon
