#include "web/ContentFingerprint.h"

namespace quillon {

std::uint64_t contentFingerprint(std::string_view html)
{
    // FNV-1a over the raw bytes: any byte changed is a changed page.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : html) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace quillon
