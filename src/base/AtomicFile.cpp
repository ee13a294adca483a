/*
 * Writes one file through a StagedWrite holding a single entry, staged then committed.
 */
#include "base/AtomicFile.h"

#include "base/StagedWrite.h"

namespace quillon {

void writeFileAtomically(const std::string& path, std::string_view bytes)
{
    StagedWrite write;
    write.stage(path, bytes);
    write.commit();
}

} // namespace quillon
