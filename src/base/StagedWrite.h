#pragma once

// Several files replaced together, all or none.

#include "base/FileWriteError.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Each staged file is written whole to a temporary file in its target's folder; commit() renames
// them all into place only once every one is complete. Until then no target is touched, and a
// staged write that is dropped, or whose staging or commit fails, leaves no temporary file behind.
class StagedWrite {
public:
    StagedWrite() = default;
    ~StagedWrite();
    StagedWrite(const StagedWrite&) = delete;
    StagedWrite& operator=(const StagedWrite&) = delete;

    // Writes `bytes` to a new temporary file beside `path` (the end of its chain of links) and
    // flushes it to disk; the temporary file gets the mode of the file it will replace. Throws
    // FileWriteError when the target may not be written or the temporary file cannot be made;
    // the files staged before are then removed too and the set takes no more.
    void stage(const std::string& path, std::string_view bytes);

    // Renames every staged file over its target, in staging order. When a rename fails, the
    // targets already replaced get their former content back (or are removed when they did not
    // exist), every temporary file is removed, then FileWriteError is thrown. Commits at most once.
    void commit();

private:
    struct Entry {
        std::string givenPath; // as the caller named it, for messages
        std::string target; // the file actually replaced
        std::string temporary;
        std::string backup; // a second link to the former target while the commit runs
        bool existed = false;
        bool renamed = false;
    };

    void stageOne(const std::string& path, std::string_view bytes);
    void rollBack(std::size_t failed);
    // Removes every temporary and backup file still on disk; the set is then empty.
    void discard() noexcept;

    std::vector<Entry> m_entries;
    bool m_committed = false;
};

} // namespace quillon
