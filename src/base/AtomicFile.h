#pragma once

// Replacing a file whole or not at all.

#include "base/FileWriteError.h"

#include <string>
#include <string_view>

namespace quillon {

// Creates or replaces `path` with exactly `bytes`: written to a temporary file in the same folder,
// flushed, then renamed over the target, so a failure leaves an existing file untouched. A link is
// followed (it stays a link), a replaced file keeps its permission bits. Throws FileWriteError.
void writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace quillon
