#include "sitemap/FileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

    [[noreturn]] void fail(const std::string& path, const char* what, int error)
    {
        throw FileWriteError(error, "Cannot write \"" + path + "\": " + what + ": " + std::strerror(error));
    }

    // The folder part of `path` with its trailing "/", or "" for a bare name.
    std::string folderOf(const std::string& path)
    {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    // Creates a new file next to the target with the mode a plain create would give (0666 less
    // the umask, applied by the system); `name` receives its path.
    int createTemporary(const std::string& path, std::string& name)
    {
        static std::random_device seed;
        std::mt19937_64 random(seed());
        const std::string folder = folderOf(path);
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
            name = folder + ".quillon-" + suffix + ".tmp";
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return -1;
    }

    // Makes the rename itself durable; a folder that cannot be synced changes nothing for the caller.
    void syncFolder(const std::string& path)
    {
        const std::string folder = folderOf(path);
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    // Owns the temporary file until it is renamed into place; removes it otherwise.
    class TempFile {
    public:
        explicit TempFile(std::string name)
            : m_name(std::move(name))
        {
        }
        ~TempFile()
        {
            if (m_fd >= 0)
                ::close(m_fd);
            if (!m_committed)
                ::unlink(m_name.c_str());
        }
        TempFile(const TempFile&) = delete;
        TempFile& operator=(const TempFile&) = delete;

        std::string m_name;
        int m_fd = -1;
        bool m_committed = false;
    };

    // The file a write to `path` must replace: the end of a chain of links, so that a link stays a link.
    std::string resolvedTarget(const std::string& path)
    {
        std::string target = path;
        for (int hops = 0; hops < 40; ++hops) {
            struct stat st { };
            if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
                return target;
            std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
            const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
            if (n < 0)
                return target;
            link.resize(static_cast<std::size_t>(n));
            target = (link.starts_with('/') ? std::string() : folderOf(target)) + link;
        }
        return target;
    }

} // namespace

void writeFileAtomically(const std::string& givenPath, std::string_view bytes)
{
    if (givenPath.empty())
        throw FileWriteError(EINVAL, "Cannot write a file without a name");
    const std::string path = resolvedTarget(givenPath);
    // A file the user may not write is refused, as opening it for writing would be.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        fail(givenPath, "the file cannot be written", errno);

    std::string name;
    const int fd = createTemporary(path, name);
    if (fd < 0)
        fail(givenPath, "cannot create a temporary file", errno);
    TempFile temp(name);
    temp.m_fd = fd;

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(givenPath, "write failed", errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // A replaced file keeps its permission bits.
    struct stat existing { };
    if (::stat(path.c_str(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        fail(givenPath, "cannot set permissions", errno);
    if (::fsync(fd) != 0)
        fail(givenPath, "cannot flush", errno);
    temp.m_fd = -1;
    if (::close(fd) != 0)
        fail(givenPath, "cannot close", errno);
    if (::rename(temp.m_name.c_str(), path.c_str()) != 0)
        fail(givenPath, "cannot replace the file", errno);
    temp.m_committed = true;
    syncFolder(path);
}

} // namespace quillon
