#include "base/StagedWrite.h"

#include "base/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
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

    // A name in the folder of `path` that no file is likely to hold: ".quillon-<random>.<ending>".
    std::string randomSibling(const std::string& path, const char* ending)
    {
        thread_local std::mt19937_64 random(std::random_device {}());
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        return folderOf(path) + ".quillon-" + suffix + "." + ending;
    }

    // Creates a new file next to the target with the mode a plain create would give (0666 less
    // the umask, applied by the system); `name` receives its path.
    FileDescriptor createTemporary(const std::string& path, std::string& name)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name = randomSibling(path, "tmp");
            FileDescriptor fd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (fd.valid() || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return FileDescriptor();
    }

    // A second name for the file at `target`, so that it can be put back if a later rename of the
    // set fails; "" when the file system cannot give one (then that file cannot be put back).
    std::string linkBackup(const std::string& target)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = randomSibling(target, "bak");
            if (::link(target.c_str(), name.c_str()) == 0)
                return name;
            if (errno != EEXIST)
                return {};
        }
        return {};
    }

    // Makes the renames themselves durable; a folder that cannot be synced changes nothing for the caller.
    void syncFolder(const std::string& folder)
    {
        FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.valid())
            ::fsync(fd.get());
    }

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

    void writeAll(int fd, std::string_view bytes, const std::string& givenPath)
    {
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
    }

} // namespace

StagedWrite::~StagedWrite()
{
    discard();
}

void StagedWrite::discard() noexcept
{
    for (Entry& entry : m_entries) {
        if (!entry.renamed)
            ::unlink(entry.temporary.c_str());
        if (!entry.backup.empty())
            ::unlink(entry.backup.c_str());
    }
    m_entries.clear();
}

void StagedWrite::stage(const std::string& givenPath, std::string_view bytes)
{
    if (m_committed)
        throw FileWriteError(EINVAL, "Cannot write \"" + givenPath + "\": the set of files is already closed");
    try {
        stageOne(givenPath, bytes);
    } catch (...) {
        // The caller gives up on the whole set.
        m_committed = true;
        discard();
        throw;
    }
}

void StagedWrite::stageOne(const std::string& givenPath, std::string_view bytes)
{
    if (givenPath.empty())
        throw FileWriteError(EINVAL, "Cannot write a file without a name");
    const std::string target = resolvedTarget(givenPath);
    // A file the user may not write is refused, as opening it for writing would be.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        fail(givenPath, "the file cannot be written", errno);

    std::string temporary;
    FileDescriptor fd = createTemporary(target, temporary);
    if (!fd.valid())
        fail(givenPath, "cannot create a temporary file", errno);
    // From here the destructor removes the temporary file whatever happens.
    m_entries.push_back(Entry { givenPath, target, temporary, {}, false, false });

    writeAll(fd.get(), bytes, givenPath);
    // A replaced file keeps its permission bits.
    struct stat existing { };
    if (::stat(target.c_str(), &existing) == 0 && ::fchmod(fd.get(), existing.st_mode & 07777) != 0)
        fail(givenPath, "cannot set permissions", errno);
    if (::fsync(fd.get()) != 0)
        fail(givenPath, "cannot flush", errno);
    if (!fd.close())
        fail(givenPath, "cannot close", errno);
}

void StagedWrite::commit()
{
    if (m_committed)
        return;
    m_committed = true;
    // The last rename has nothing after it that could fail, so its target needs no way back.
    for (std::size_t i = 0; i + 1 < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        struct stat st { };
        entry.existed = ::lstat(entry.target.c_str(), &st) == 0;
        if (entry.existed && !S_ISDIR(st.st_mode))
            entry.backup = linkBackup(entry.target);
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (::rename(entry.temporary.c_str(), entry.target.c_str()) != 0) {
            const int error = errno;
            const std::string givenPath = entry.givenPath;
            rollBack(i);
            discard();
            fail(givenPath, "cannot replace the file", error);
        }
        entry.renamed = true;
    }
    std::set<std::string> folders;
    for (Entry& entry : m_entries) {
        if (!entry.backup.empty())
            ::unlink(entry.backup.c_str());
        entry.backup.clear();
        folders.insert(folderOf(entry.target));
    }
    for (const std::string& folder : folders)
        syncFolder(folder);
}

void StagedWrite::rollBack(std::size_t failed)
{
    for (std::size_t i = failed; i-- > 0;) {
        Entry& entry = m_entries[i];
        if (!entry.backup.empty()) {
            if (::rename(entry.backup.c_str(), entry.target.c_str()) == 0)
                entry.backup.clear();
        } else if (!entry.existed) {
            ::unlink(entry.target.c_str());
        }
    }
}

} // namespace quillon
