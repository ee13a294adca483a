#include "texts/LanguageFile.h"

#include "texts/Textes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

    [[noreturn]] void fail(const std::string& path, const char* action, int error)
    {
        throw LanguageFileError(error, "Cannot " + std::string(action) + " \"" + path + "\": " + std::strerror(error));
    }

    // Closes the descriptor on every path out; a failed close after a write is reported by the writer.
    class Descriptor {
    public:
        explicit Descriptor(int fd)
            : m_fd(fd)
        {
        }
        ~Descriptor()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        int get() const { return m_fd; }
        int release()
        {
            const int fd = m_fd;
            m_fd = -1;
            return fd;
        }

    private:
        int m_fd;
    };

    void writeAll(int fd, const std::string& bytes, const std::string& path)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(path, "write", errno);
            }
            done += static_cast<std::size_t>(n);
        }
    }

} // namespace

std::string lireLangue(const std::string& path)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno != ENOENT)
            fail(path, "open", errno);
        ecrireLangue(path, kFrancais);
        return kFrancais;
    }
    std::string line;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(path, "read", errno);
        }
        if (n == 0)
            return line;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\r' || buffer[i] == '\n')
                return line;
            line.push_back(buffer[i]);
        }
    }
}

void ecrireLangue(const std::string& path, const std::string& langue)
{
    // Written beside the file and moved over it, so that a failed write never leaves a cut file behind.
    const std::string temporary = path + ".tmp";
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0)
        fail(path, "create", errno);
    try {
        writeAll(file.get(), langue + "\r\n", path);
        if (::fsync(file.get()) != 0)
            fail(path, "write", errno);
        if (::close(file.release()) != 0)
            fail(path, "write", errno);
        if (::rename(temporary.c_str(), path.c_str()) != 0)
            fail(path, "replace", errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

bool chargeLangue(const std::string& word)
{
    if (word == kEnglish) {
        chargeanglais();
        return true;
    }
    chargefrancais();
    return word == kFrancais;
}

} // namespace quillon
