/*
 * Turns a SQLite exception into a StoreError carrying its result code and message.
 */
#include "store/SqliteFailure.h"

#include <string>

namespace quillon {

void throwStoreError(const SQLite::Exception& e)
{
    throw StoreError(e.getErrorCode(), "SQLite error " + std::to_string(e.getErrorCode()) + ": " + e.what());
}

} // namespace quillon
