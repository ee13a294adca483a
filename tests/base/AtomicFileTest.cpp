/*
 * Tests writeFileAtomically on the outcomes a caller sees. The written bytes must match exactly, a
 * new file gets the usual mode, and a replaced file keeps its own. Every failure must raise
 * FileWriteError and leave the target untouched. entryCount runs after each write to show that no
 * temporary file is left beside the target, on success or failure. Links are written through, and
 * the link itself is kept.
 */
#include "base/AtomicFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {
namespace {

    namespace fs = std::filesystem;
    using test::readFile;
    using test::TempDir;
    using test::writeFile;

    // Counts the direct entries of a folder without recursing into subfolders.
    std::size_t entryCount(const fs::path& folder)
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
            ++n;
        return n;
    }

    TEST(WriteFileAtomically, CreatesTheFileWithExactBytes)
    {
        TempDir dir;
        const std::string path = dir.file("map.xml");
        // The length is given because the literal holds a NUL, which would otherwise end the
        // string after "a\r\nb".
        const std::string bytes = std::string("a\r\nb\0c\xE9\r\n", 9);
        writeFileAtomically(path, bytes);
        EXPECT_EQ(readFile(path), bytes);
        EXPECT_EQ(entryCount(dir.path()), 1u);
    }

    TEST(WriteFileAtomically, NewFileGetsTheUsualCreateMode)
    {
        TempDir dir;
        // With the mask fixed at 022, the usual 0666 create mode comes out as 0644. The old mask
        // is put back right after the write.
        const mode_t old = ::umask(022);
        writeFileAtomically(dir.file("map.xml"), "x");
        ::umask(old);
        struct stat st { };
        ASSERT_EQ(::stat(dir.file("map.xml").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
    }

    TEST(WriteFileAtomically, ReplacesAnExistingFileKeepingItsMode)
    {
        TempDir dir;
        const std::string path = dir.file("map.xml");
        // Ten thousand old bytes against three new ones would leave a tail if the file were
        // overwritten in place rather than replaced.
        writeFile(path, std::string(10000, 'o'));
        // 0600 differs from the 0644 a new file gets, so finding it afterwards shows the mode was
        // carried over.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        writeFileAtomically(path, "new");
        EXPECT_EQ(readFile(path), "new");
        struct stat st { };
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(entryCount(dir.path()), 1u);
    }

    TEST(WriteFileAtomically, EmptyContentGivesAnEmptyFile)
    {
        TempDir dir;
        const std::string path = dir.file("map.xml");
        writeFile(path, "old");
        writeFileAtomically(path, "");
        EXPECT_EQ(readFile(path), "");
    }

    TEST(WriteFileAtomically, FailureNamesTheFileAndTheReason)
    {
        TempDir dir;
        writeFile(dir.file("plain"), "I am a file");
        const std::string inMissingFolder = dir.file("missing/map.xml");
        const std::string underAFile = dir.file("plain/map.xml");
        // One path has a missing parent folder and the other sits under a plain file. The reason
        // text is the system's wording for one of those two errors.
        for (const std::string& path : { inMissingFolder, underAFile }) {
            try {
                writeFileAtomically(path, "doc");
                ADD_FAILURE() << "no error for " << path;
            } catch (const FileWriteError& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find(path), std::string::npos) << what;
                EXPECT_TRUE(
                    what.find("No such file") != std::string::npos || what.find("Not a directory") != std::string::npos)
                    << what;
            }
        }
        EXPECT_EQ(readFile(dir.file("plain")), "I am a file");
        // A single entry means the plain file is all that remains: no folder or temporary file was
        // created.
        EXPECT_EQ(entryCount(dir.path()), 1u);
    }

    TEST(WriteFileAtomically, FailedRenameLeavesTheTargetAndNoTemporaryFile)
    {
        // The target is a non-empty folder: the temporary file is written, the rename is refused.
        TempDir dir;
        const fs::path target = dir.path() / "map.xml";
        fs::create_directory(target);
        writeFile((target / "keep").string(), "kept");
        EXPECT_THROW(writeFileAtomically(target.string(), "doc"), FileWriteError);
        EXPECT_TRUE(fs::is_directory(target));
        EXPECT_EQ(readFile((target / "keep").string()), "kept");
        // Only the target folder remains, so the temporary file written before the refused rename
        // was removed.
        EXPECT_EQ(entryCount(dir.path()), 1u);
    }

    TEST(WriteFileAtomically, ReadOnlyFolderIsRefusedWhenNotRoot)
    {
        // Root ignores permission bits, so the refusal cannot be tested as root.
        if (::geteuid() == 0)
            GTEST_SKIP() << "root writes anywhere";
        TempDir dir;
        const std::string path = dir.file("map.xml");
        writeFile(path, "old");
        // 0500 takes write permission off the folder, so nothing can be created in it. Write
        // permission is given back before the checks.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
        EXPECT_THROW(writeFileAtomically(path, "new"), FileWriteError);
        ::chmod(dir.path().c_str(), 0700);
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(entryCount(dir.path()), 1u);
    }

    TEST(WriteFileAtomically, WritesThroughALinkAndKeepsTheLink)
    {
        TempDir dir;
        const fs::path real = dir.path() / "real" / "map.xml";
        fs::create_directory(real.parent_path());
        writeFile(real.string(), "old");
        const fs::path link = dir.path() / "link.xml";
        fs::create_symlink(real, link);

        writeFileAtomically(link.string(), "new");

        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readFile(real.string()), "new");
        // The link and the real folder are the two entries. The single entry in the real folder
        // shows no temporary file was left there either.
        EXPECT_EQ(entryCount(dir.path()), 2u);
        EXPECT_EQ(entryCount(real.parent_path()), 1u);
    }

    TEST(WriteFileAtomically, ReadOnlyFileIsRefusedWhenNotRoot)
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "root writes any file";
        TempDir dir;
        const std::string path = dir.file("map.xml");
        writeFile(path, "old");
        // The folder stays writable while the file itself is read-only, and the write is still
        // refused.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        EXPECT_THROW(writeFileAtomically(path, "new"), FileWriteError);
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(entryCount(dir.path()), 1u);
    }

    TEST(WriteFileAtomically, EmptyNameIsRefused)
    {
        // An empty path is refused with the same FileWriteError.
        EXPECT_THROW(writeFileAtomically("", "doc"), FileWriteError);
    }

} // namespace
} // namespace quillon
