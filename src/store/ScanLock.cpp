#include "store/ScanLock.h"

#include "store/StoreError.h"
#include "texts/Textes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

    // Reports the errno of the call that just failed, after closing `fd` if one is open.
    [[noreturn]] void fail(int fd, const std::string& lockFile)
    {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw StoreError(error, "Cannot lock \"" + lockFile + "\": " + std::strerror(error));
    }

} // namespace

std::string ScanLock::lockFileFor(const std::string& storeFile)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(storeFile, error);
    if (error)
        resolved = std::filesystem::absolute(storeFile, error);
    if (error)
        resolved = storeFile;
    return resolved.string() + ".lock";
}

namespace {

    // Opens and locks `lockFile`, made when missing; returns its descriptor. Throws as ScanLock does.
    int lockCompanion(const std::string& lockFile, const std::string& storeFile)
    {
        // flock() locks belong to one open file, so a second holder in this same process is refused as well.
        // A holder that releases removes the file; a file opened just before that removal is stale, and the
        // check of its identity after locking sends us back to open the file now in place.
        for (;;) {
            // Never through a symbolic link, nor on a pipe or a device someone put in its place: the lock is
            // a regular file of its own, which the release removes.
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
            if (fd < 0 && errno == ELOOP)
                throw StoreError(ELOOP, txtverrounonfichier + lockFile);
            if (fd < 0)
                fail(-1, lockFile);
            struct stat opened { };
            if (::fstat(fd, &opened) != 0)
                fail(fd, lockFile);
            if (!S_ISREG(opened.st_mode)) {
                ::close(fd);
                throw StoreError(EINVAL, txtverrounonfichier + lockFile);
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno == EWOULDBLOCK) {
                    ::close(fd);
                    throw StoreBusyError(EWOULDBLOCK, messageScanEnCours(storeFile));
                }
                fail(fd, lockFile);
            }
            struct stat held { };
            struct stat named { };
            if (::fstat(fd, &held) != 0)
                fail(fd, lockFile);
            if (::stat(lockFile.c_str(), &named) == 0) {
                if (held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                    return fd;
            } else if (errno != ENOENT) {
                fail(fd, lockFile);
            }
            ::close(fd);
        }
    }

    // The user's own folder for the locks that name a store by its device and inode: the runtime
    // folder, else a folder of ours under /tmp; empty when neither is a folder only we can write to.
    std::string inodeLockFolder()
    {
        std::string folder;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
            folder = std::string(runtime) + "/quillon";
        else
            folder = "/tmp/quillon-" + std::to_string(::getuid());
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
        struct stat info { };
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
            || (info.st_mode & 0022) != 0)
            return {};
        return folder;
    }

} // namespace

ScanLock::ScanLock(const std::string& storeFile)
    : m_lockFile(lockFileFor(storeFile))
{
    m_fd = lockCompanion(m_lockFile, storeFile);
    // Hard links give one store several names that no path resolution joins: the store's device and
    // inode name a second lock, in a folder of the user's own.
    struct stat store { };
    if (::stat(storeFile.c_str(), &store) != 0)
        return;
    const std::string folder = inodeLockFolder();
    if (folder.empty())
        return;
    std::string inodeLock
        = folder + "/store-" + std::to_string(store.st_dev) + "-" + std::to_string(store.st_ino) + ".lock";
    try {
        m_inodeFd = lockCompanion(inodeLock, storeFile);
        m_inodeLockFile = std::move(inodeLock);
    } catch (...) {
        release();
        throw;
    }
}

ScanLock::~ScanLock()
{
    release();
}

ScanLock::ScanLock(ScanLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_lockFile(std::move(other.m_lockFile))
    , m_inodeFd(std::exchange(other.m_inodeFd, -1))
    , m_inodeLockFile(std::move(other.m_inodeLockFile))
    , m_heldFor(std::move(other.m_heldFor))
{
}

ScanLock& ScanLock::operator=(ScanLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_lockFile = std::move(other.m_lockFile);
        m_inodeFd = std::exchange(other.m_inodeFd, -1);
        m_inodeLockFile = std::move(other.m_inodeLockFile);
        m_heldFor = std::move(other.m_heldFor);
    }
    return *this;
}

void ScanLock::release() noexcept
{
    if (m_fd < 0)
        return;
    if (m_heldFor)
        *m_heldFor = false;
    m_heldFor.reset();
    // Removed while still locked: whoever opens the name afterwards makes a new file and gets it at once.
    if (m_inodeFd >= 0) {
        ::unlink(m_inodeLockFile.c_str());
        ::close(m_inodeFd);
        m_inodeFd = -1;
    }
    ::unlink(m_lockFile.c_str());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace quillon
