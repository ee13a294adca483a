#include "store/ScanLock.h"

#include "store/StoreError.h"
#include "texts/Textes.h"

#include <cerrno>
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

ScanLock::ScanLock(const std::string& storeFile)
    : m_lockFile(lockFileFor(storeFile))
{
    // flock() locks belong to one open file, so a second holder in this same process is refused as well.
    // A holder that releases removes the file; a file opened just before that removal is stale, and the
    // check of its identity after locking sends us back to open the file now in place.
    for (;;) {
        // Never through a symbolic link, nor on a pipe or a device someone put in its place: the lock is
        // a regular file of its own, which the release removes.
        const int fd = ::open(m_lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0 && errno == ELOOP)
            throw StoreError(ELOOP, txtverrounonfichier + m_lockFile);
        if (fd < 0)
            fail(-1, m_lockFile);
        struct stat opened { };
        if (::fstat(fd, &opened) != 0)
            fail(fd, m_lockFile);
        if (!S_ISREG(opened.st_mode)) {
            ::close(fd);
            throw StoreError(EINVAL, txtverrounonfichier + m_lockFile);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                ::close(fd);
                throw StoreBusyError(EWOULDBLOCK, messageScanEnCours(storeFile));
            }
            fail(fd, m_lockFile);
        }
        struct stat held { };
        struct stat named { };
        if (::fstat(fd, &held) != 0)
            fail(fd, m_lockFile);
        if (::stat(m_lockFile.c_str(), &named) == 0) {
            if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                m_fd = fd;
                return;
            }
        } else if (errno != ENOENT) {
            fail(fd, m_lockFile);
        }
        ::close(fd);
    }
}

ScanLock::~ScanLock()
{
    release();
}

ScanLock::ScanLock(ScanLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_lockFile(std::move(other.m_lockFile))
    , m_heldFor(std::move(other.m_heldFor))
{
}

ScanLock& ScanLock::operator=(ScanLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_lockFile = std::move(other.m_lockFile);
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
    ::unlink(m_lockFile.c_str());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace quillon
