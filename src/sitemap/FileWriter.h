#pragma once

// Writing a product file whole or not at all.

#include "texts/CoreError.h"

#include <string>
#include <string_view>

namespace quillon {

// A file that could not be written; the message names the file and the reason, code() the errno.
class FileWriteError : public CoreError {
public:
    using CoreError::CoreError;
};

// Creates or replaces `path` with exactly `bytes`: written to a temporary file in the same folder,
// flushed, then renamed over the target, so a failure leaves an existing file untouched.
void writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace quillon
