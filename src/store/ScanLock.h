#pragma once

// Holds a store for one scan: an exclusive lock on a companion file beside the store file (its name
// followed by ".lock"), never on the database file itself, whose POSIX locks belong to SQLite and would
// be dropped by the close of any other descriptor on it. The system releases the lock when the process
// ends, however it ends; a normal release also removes the companion file. A second lock, named by the
// store file's device and inode in the user's runtime folder, joins the names that hard links give it.

#include <memory>
#include <string>

namespace quillon {

class ScanLock {
public:
    // Takes the lock of the store `storeFile`, resolved now with its symbolic links followed, so that
    // every name of one file shares one lock. Throws StoreBusyError when another holder has it (another
    // process, or another ScanLock of this one), StoreError when the companion file cannot be made or is
    // not a regular file (a symbolic link is not followed).
    explicit ScanLock(const std::string& storeFile);
    ~ScanLock();
    ScanLock(ScanLock&& other) noexcept;
    ScanLock& operator=(ScanLock&& other) noexcept;
    ScanLock(const ScanLock&) = delete;
    ScanLock& operator=(const ScanLock&) = delete;

    // The companion file that carries the lock of `storeFile`.
    static std::string lockFileFor(const std::string& storeFile);

private:
    friend class UrlStore;
    void release() noexcept;

    int m_fd = -1;
    std::string m_lockFile;
    // The lock named by the store's device and inode, when its folder was usable.
    int m_inodeFd = -1;
    std::string m_inodeLockFile;
    // Shared with the UrlStore that handed the lock out: true while held, so that its resets run under it.
    std::shared_ptr<bool> m_heldFor;
};

} // namespace quillon
