#pragma once

// Raised when the SQL engine refuses a statement or the store file cannot be opened, and the two
// refusals that protect a store: one scan at a time, and nothing dropped that is not the program's.

#include "base/CoreError.h"

namespace quillon {

// code() is the SQLite result code; the message already names the engine's code and message.
class StoreError : public CoreError {
public:
    using CoreError::CoreError;
};

// Another scan holds the store (in this process or another): nothing was done. code() is the errno of the lock.
class StoreBusyError : public StoreError {
public:
    using StoreError::StoreError;
};

// The file holds more than the program's own table (other tables, views, triggers or indexes, or a table
// Urls of another shape): it was left as it was. code() is 0.
class ForeignStoreError : public StoreError {
public:
    using StoreError::StoreError;
};

} // namespace quillon
