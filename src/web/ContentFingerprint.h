#pragma once

// A page's content reduced to one number, so that a re-scan can tell a changed page from an
// unchanged one without keeping its body.

#include <cstdint>
#include <string_view>

namespace quillon {

// The same for two bodies that show the same content; different, as far as a 64-bit hash can tell,
// for any other.
std::uint64_t contentFingerprint(std::string_view html);

} // namespace quillon
