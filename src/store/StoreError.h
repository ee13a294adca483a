#pragma once

// Raised when the SQL engine refuses a statement or the store file cannot be opened.

#include "texts/CoreError.h"

namespace quillon {

// code() is the SQLite result code; the message already names the engine's code and message.
class StoreError : public CoreError {
public:
    using CoreError::CoreError;
};

} // namespace quillon
