#include "base/StagedWrite.h"

#include "base/FileDescriptor.h"

#include <algorithm>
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
        entry.fd = FileDescriptor();
        if (!entry.renamed)
            ::unlink(entry.temporary.c_str());
        if (!entry.backup.empty())
            ::unlink(entry.backup.c_str());
    }
    m_entries.clear();
    m_removals.clear();
}

template <typename Step> void StagedWrite::guarded(const std::string& givenPath, Step&& step)
{
    if (m_committed)
        throw FileWriteError(EINVAL, "Cannot write \"" + givenPath + "\": the set of files is already closed");
    try {
        step();
    } catch (...) {
        // The caller gives up on the whole set.
        m_committed = true;
        discard();
        throw;
    }
}

void StagedWrite::stage(const std::string& givenPath, std::string_view bytes)
{
    guarded(givenPath, [&] {
        openOne(givenPath);
        Entry& entry = m_entries.back();
        writeAll(entry.fd.get(), bytes, givenPath);
        finishOne(entry);
    });
}

std::size_t StagedWrite::open(const std::string& givenPath)
{
    guarded(givenPath, [&] { openOne(givenPath); });
    return m_entries.size() - 1;
}

void StagedWrite::append(std::size_t file, std::string_view bytes)
{
    // Small pieces are gathered, so that a document of many short entries costs few system calls.
    constexpr std::size_t kGather = 1 << 16;
    guarded(nameOf(file), [&] {
        Entry& entry = m_entries.at(file);
        if (!entry.fd.valid())
            throw FileWriteError(EINVAL, "Cannot write \"" + entry.givenPath + "\": the file is already complete");
        entry.pending += bytes;
        if (entry.pending.size() >= kGather)
            flushPending(entry);
    });
}

void StagedWrite::finish(std::size_t file)
{
    guarded(nameOf(file), [&] { finishOne(m_entries.at(file)); });
}

std::string StagedWrite::nameOf(std::size_t file) const
{
    return file < m_entries.size() ? m_entries[file].givenPath : std::string();
}

void StagedWrite::stageRemoval(const std::string& path)
{
    guarded(path, [&] { m_removals.push_back({ path, {} }); });
}

void StagedWrite::openOne(const std::string& givenPath)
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
    Entry entry { givenPath, target, temporary, {}, false, false, std::move(fd), {}, false };
    m_entries.push_back(std::move(entry));
}

void StagedWrite::flushPending(Entry& entry)
{
    writeAll(entry.fd.get(), entry.pending, entry.givenPath);
    entry.pending.clear();
}

void StagedWrite::finishOne(Entry& entry)
{
    if (!entry.fd.valid())
        throw FileWriteError(EINVAL, "Cannot write \"" + entry.givenPath + "\": the file is already complete");
    flushPending(entry);
    std::string().swap(entry.pending);
    const std::string& givenPath = entry.givenPath;
    // A replaced file keeps its permission bits.
    struct stat existing { };
    if (::stat(entry.target.c_str(), &existing) == 0 && ::fchmod(entry.fd.get(), existing.st_mode & 07777) != 0)
        fail(givenPath, "cannot set permissions", errno);
    if (::fsync(entry.fd.get()) != 0)
        fail(givenPath, "cannot flush", errno);
    if (!entry.fd.close())
        fail(givenPath, "cannot close", errno);
    entry.finished = true;
}

void StagedWrite::commit()
{
    if (m_committed)
        return;
    m_committed = true;
    for (const Entry& entry : m_entries) {
        if (!entry.finished) {
            const std::string givenPath = entry.givenPath;
            discard();
            fail(givenPath, "the file is not complete", EINVAL);
        }
    }
    // The last rename has nothing after it that could fail, so its target needs no way back; with
    // removals after it, every target needs one.
    const std::size_t withBackup
        = m_removals.empty() ? m_entries.size() - std::min<std::size_t>(m_entries.size(), 1) : m_entries.size();
    for (std::size_t i = 0; i < withBackup; ++i) {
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
    for (Removal& removal : m_removals) {
        std::string aside = randomSibling(removal.path, "bak");
        if (::rename(removal.path.c_str(), aside.c_str()) == 0) {
            removal.aside = std::move(aside);
        } else if (errno != ENOENT) {
            const int error = errno;
            const std::string path = removal.path;
            putBackRemovals();
            rollBack(m_entries.size());
            discard();
            fail(path, "cannot remove the file", error);
        }
    }
    std::set<std::string> folders;
    for (Removal& removal : m_removals) {
        if (!removal.aside.empty())
            ::unlink(removal.aside.c_str());
        folders.insert(folderOf(removal.path));
    }
    m_removals.clear();
    for (Entry& entry : m_entries) {
        if (!entry.backup.empty())
            ::unlink(entry.backup.c_str());
        entry.backup.clear();
        folders.insert(folderOf(entry.target));
    }
    for (const std::string& folder : folders)
        syncFolder(folder);
}

void StagedWrite::putBackRemovals() noexcept
{
    for (Removal& removal : m_removals) {
        if (!removal.aside.empty() && ::rename(removal.aside.c_str(), removal.path.c_str()) == 0)
            removal.aside.clear();
    }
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
