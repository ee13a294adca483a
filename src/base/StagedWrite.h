#pragma once

// Several files replaced together, all or none.

#include "base/FileDescriptor.h"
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

    // The same, for a file whose bytes come in pieces: open() starts it (same refusals as stage())
    // and gives its number in the set, append() adds bytes, finish() flushes it to disk. A failure
    // of any of them gives up on the whole set, as stage() does.
    std::size_t open(const std::string& path);
    void append(std::size_t file, std::string_view bytes);
    void finish(std::size_t file);

    // Removes `path` itself (not the end of its links) with the commit, after the renames: a failed
    // commit puts it back. A path where nothing is changes nothing.
    void stageRemoval(const std::string& path);

    // Renames every staged file over its target, in staging order, then takes the staged removals away. When a rename
    // fails, the targets already replaced get their former content back (or are removed when they did not exist), every
    // temporary file is removed, then FileWriteError is thrown. Commits at most once.
    void commit();

private:
    struct Entry {
        std::string givenPath; // as the caller named it, for messages
        std::string target; // the file actually replaced
        std::string temporary;
        std::string backup; // a second link to the former target while the commit runs
        bool existed = false;
        bool renamed = false;
        // Open while its bytes come; what is not written yet waits in `pending`.
        FileDescriptor fd;
        std::string pending;
        bool finished = false;
    };
    // A file to take away: moved to `aside` during the commit, so that a failure can put it back.
    struct Removal {
        std::string path;
        std::string aside;
    };

    template <typename Step> void guarded(const std::string& givenPath, Step&& step);
    std::string nameOf(std::size_t file) const;
    void openOne(const std::string& path);
    void flushPending(Entry& entry);
    void finishOne(Entry& entry);
    void rollBack(std::size_t failed);
    void putBackRemovals() noexcept;
    // Removes every temporary and backup file still on disk; the set is then empty.
    void discard() noexcept;

    std::vector<Entry> m_entries;
    std::vector<Removal> m_removals;
    bool m_committed = false;
};

} // namespace quillon
