#pragma once

// Links resolved as RFC 3986 (sections 5.2.2 to 5.2.4) says, on the text as written: letter case,
// percent sequences, bytes a URI cannot hold and the port are never changed.

#include "base/UrlText.h"

#include <string>
#include <string_view>

namespace quillon {

// Whether a harvested value is worth resolving: not empty, not a fragment alone ("#top"), and
// either without a scheme or with http or https in any letter case.
bool isWebLink(std::string_view value);

// RFC 3986 section 5.2.4: "." and ".." segments removed from `path`.
std::string removeDotSegments(std::string_view path);

// `reference` resolved against `base` (RFC 3986 section 5.2.2, strict: a reference with a scheme
// is absolute even when it is the base's), without the fragment of the result.
std::string resolveReference(std::string_view base, std::string_view reference);

} // namespace quillon
