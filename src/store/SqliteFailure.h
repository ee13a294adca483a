#pragma once

// The one way an engine's refusal leaves the store's code: as a StoreError naming SQLite's code and message.

#include "store/StoreError.h"

#include <SQLiteCpp/Exception.h>

namespace quillon {

[[noreturn]] void throwStoreError(const SQLite::Exception& e);

} // namespace quillon
