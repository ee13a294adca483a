#include "sitemap/FileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

    [[noreturn]] void fail(const std::string& path, const char* what, int error)
    {
        throw FileWriteError("Cannot write \"" + path + "\": " + what + ": " + std::strerror(error));
    }

    // The folder part of `path` with its trailing "/", or "" for a bare name.
    std::string folderOf(const std::string& path)
    {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    // The permission bits a plain create would give: 0666 less the umask.
    mode_t defaultMode()
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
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

} // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        throw FileWriteError("Cannot write a file without a name");

    mode_t mode = defaultMode();
    struct stat existing { };
    if (::stat(path.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;

    std::string pattern = folderOf(path) + ".quillon-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail(path, "cannot create a temporary file", errno);
    TempFile temp(pattern);
    temp.m_fd = fd;

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(path, "write failed", errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, mode) != 0)
        fail(path, "cannot set permissions", errno);
    if (::fsync(fd) != 0)
        fail(path, "cannot flush", errno);
    temp.m_fd = -1;
    if (::close(fd) != 0)
        fail(path, "cannot close", errno);
    if (::rename(temp.m_name.c_str(), path.c_str()) != 0)
        fail(path, "cannot replace the file", errno);
    temp.m_committed = true;
}

} // namespace quillon
