#pragma once

#include "base/CoreError.h"

namespace quillon {

// A file that could not be written; the message names the file and the reason, code() the errno.
class FileWriteError : public CoreError {
public:
    using CoreError::CoreError;
};

} // namespace quillon
