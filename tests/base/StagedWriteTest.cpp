/*
 * Checks that StagedWrite replaces a set of files all together or not at all. Each test stages
 * whole contents, a file written in pieces, or removals, then asserts that the targets still hold
 * their old bytes before commit(). After the commit it reads them back and lists the folders with
 * names(), so any temporary or backup file left behind changes the listing. Failures are provoked
 * by a missing folder, a non-empty folder as target, a regular file used as a folder, and a file
 * opened but never finished.
 */
#include "base/StagedWrite.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quillon {
namespace {

    namespace fs = std::filesystem;
    using test::readFile;
    using test::TempDir;
    using test::writeFile;

    // The names in `folder`, sorted: a temporary or backup file left behind shows up here.
    std::vector<std::string> names(const fs::path& folder)
    {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder))
            found.push_back(e.path().filename().string());
        // directory_iterator yields entries in no set order, so the list is sorted before it is
        // compared with fixed vectors.
        std::sort(found.begin(), found.end());
        return found;
    }

    TEST(StagedWrite, NothingIsReplacedBeforeTheCommitThenEverythingIs)
    {
        TempDir dir;
        writeFile(dir.file("map.xml"), "old index");
        ::chmod(dir.file("map.xml").c_str(), 0600);
        {
            StagedWrite write;
            write.stage(dir.file("map-1.xml"), "part one");
            write.stage(dir.file("map-2.xml"), "part two");
            write.stage(dir.file("map.xml"), "new index");
            // Staging leaves the targets alone: the old index still reads back, and a target that
            // did not exist still does not.
            EXPECT_EQ(readFile(dir.file("map.xml")), "old index");
            EXPECT_FALSE(fs::exists(dir.file("map-1.xml")));
            write.commit();
        }
        EXPECT_EQ(readFile(dir.file("map-1.xml")), "part one");
        EXPECT_EQ(readFile(dir.file("map-2.xml")), "part two");
        EXPECT_EQ(readFile(dir.file("map.xml")), "new index");
        struct stat st { };
        ASSERT_EQ(::stat(dir.file("map.xml").c_str(), &st), 0);
        // The replaced file keeps the 0600 mode the old one had, not the mode a newly created file
        // would get.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // Only the three targets are listed, so no staged copy outlived the commit.
        EXPECT_EQ(names(dir.path()), (std::vector<std::string> { "map-1.xml", "map-2.xml", "map.xml" }));
    }

    TEST(StagedWrite, ADroppedWriteLeavesNoTrace)
    {
        TempDir dir;
        writeFile(dir.file("map.xml"), "old");
        {
            StagedWrite write;
            write.stage(dir.file("map-1.xml"), "part");
            // The scope ends without commit(), so the write is dropped and its staged files must
            // go with it.
            write.stage(dir.file("map.xml"), "new");
        }
        EXPECT_EQ(readFile(dir.file("map.xml")), "old");
        EXPECT_EQ(names(dir.path()), std::vector<std::string> { "map.xml" });
    }

    TEST(StagedWrite, AFailedStagingRemovesTheFilesAlreadyStaged)
    {
        TempDir dir;
        writeFile(dir.file("map-1.xml"), "old part");
        {
            StagedWrite write;
            write.stage(dir.file("map-1.xml"), "new part");
            try {
                // The folder "missing" does not exist, so this staging fails at once; the error
                // names the path and carries a nonzero code.
                write.stage(dir.file("missing/map.xml"), "index");
                ADD_FAILURE() << "no error";
            } catch (const FileWriteError& e) {
                EXPECT_NE(std::string(e.what()).find(dir.file("missing/map.xml")), std::string::npos) << e.what();
                EXPECT_NE(e.code(), 0);
            }
        }
        // The caller gives up on the set: nothing was replaced and no temporary file stays.
        EXPECT_EQ(readFile(dir.file("map-1.xml")), "old part");
        // The copy staged for map-1.xml before the failure is gone too.
        EXPECT_EQ(names(dir.path()), std::vector<std::string> { "map-1.xml" });
    }

    // The last target is a non-empty folder: every file is staged, the last rename is refused,
    // and the files already renamed must be put back as they were.
    TEST(StagedWrite, AFailedRenamePutsBackWhatWasAlreadyReplaced)
    {
        // Run once with map-1.xml present, so putting it back must restore its bytes and its 0640
        // mode, and once without it, so the new file must be removed again.
        for (const bool partExisted : { true, false }) {
            SCOPED_TRACE(partExisted ? "part existed" : "part was new");
            TempDir dir;
            if (partExisted) {
                writeFile(dir.file("map-1.xml"), "old part");
                ::chmod(dir.file("map-1.xml").c_str(), 0640);
            }
            writeFile(dir.file("map-2.xml"), "old second part");
            // A folder that holds a file cannot be replaced by a rename, so the last rename fails
            // after the first two targets were already replaced.
            fs::create_directory(dir.path() / "map.xml");
            writeFile(dir.file("map.xml/keep"), "kept");
            const std::vector<std::string> before = names(dir.path());

            StagedWrite write;
            write.stage(dir.file("map-1.xml"), "new part");
            write.stage(dir.file("map-2.xml"), "new second part");
            write.stage(dir.file("map.xml"), "index");
            try {
                write.commit();
                ADD_FAILURE() << "no error";
            } catch (const FileWriteError& e) {
                EXPECT_NE(std::string(e.what()).find(dir.file("map.xml")), std::string::npos) << e.what();
            }

            // The listing matches the one taken before staging: no new map-1.xml, backup or
            // temporary file remains.
            EXPECT_EQ(names(dir.path()), before);
            EXPECT_EQ(readFile(dir.file("map-2.xml")), "old second part");
            if (partExisted) {
                EXPECT_EQ(readFile(dir.file("map-1.xml")), "old part");
                struct stat st { };
                ASSERT_EQ(::stat(dir.file("map-1.xml").c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0640u);
            }
            EXPECT_EQ(readFile(dir.file("map.xml/keep")), "kept");
        }
    }

    // A file written in pieces, and files taken away with the commit: all of it happens, or none.
    TEST(StagedWrite, PiecesAndRemovalsGoWithTheCommit)
    {
        TempDir dir;
        fs::create_directory(dir.path() / "stale");
        writeFile(dir.file("map.xml"), "old index");
        writeFile(dir.file("stale/map-3.xml"), "stale part");
        {
            StagedWrite write;
            // open() returns a handle that append() and finish() take, so one target can be staged
            // in pieces.
            const std::size_t file = write.open(dir.file("map.xml"));
            write.append(file, "new ");
            write.append(file, std::string(100000, 'x'));
            write.stageRemoval(dir.file("stale/map-3.xml"));
            // A removal whose file is absent is accepted and does nothing at commit.
            write.stageRemoval(dir.file("stale/map-4.xml")); // not there: nothing to do
            write.finish(file);
            EXPECT_EQ(readFile(dir.file("map.xml")), "old index");
            EXPECT_TRUE(fs::exists(dir.file("stale/map-3.xml")));
            write.commit();
        }
        EXPECT_EQ(readFile(dir.file("map.xml")), "new " + std::string(100000, 'x'));
        // The removal happened with the commit, which emptied the folder.
        EXPECT_EQ(names(dir.path() / "stale"), std::vector<std::string> {});
        EXPECT_EQ(names(dir.path()), (std::vector<std::string> { "map.xml", "stale" }));

        // A file never finished fails the commit, which then touches nothing.
        writeFile(dir.file("stale/map-3.xml"), "stale part");
        {
            StagedWrite write;
            // The file is opened but never finished, so commit() throws before it replaces or
            // removes anything.
            write.open(dir.file("map.xml"));
            write.stageRemoval(dir.file("stale/map-3.xml"));
            EXPECT_THROW(write.commit(), FileWriteError);
        }
        EXPECT_EQ(readFile(dir.file("stale/map-3.xml")), "stale part");
        EXPECT_EQ(names(dir.path()), (std::vector<std::string> { "map.xml", "stale" }));

        // A removal that fails (its folder is a file) puts the replaced files back.
        writeFile(dir.file("plain"), "a file");
        {
            StagedWrite write;
            write.stage(dir.file("map.xml"), "newer index");
            write.stageRemoval(dir.file("stale/map-3.xml"));
            // "plain" is a regular file, so this removal fails at commit; map.xml must get back
            // the contents it had before and stale/map-3.xml must still be there.
            write.stageRemoval(dir.file("plain/map-4.xml"));
            EXPECT_THROW(write.commit(), FileWriteError);
        }
        EXPECT_EQ(readFile(dir.file("map.xml")), "new " + std::string(100000, 'x'));
        EXPECT_EQ(readFile(dir.file("stale/map-3.xml")), "stale part");
        EXPECT_EQ(names(dir.path()), (std::vector<std::string> { "map.xml", "plain", "stale" }));
        EXPECT_EQ(names(dir.path() / "stale"), std::vector<std::string> { "map-3.xml" });
    }

    // Targets in two folders; each folder lists only its own target afterwards, so nothing staged
    // is left in either.
    TEST(StagedWrite, FilesInSeveralFolders)
    {
        TempDir dir;
        fs::create_directory(dir.path() / "a");
        fs::create_directory(dir.path() / "b");
        StagedWrite write;
        write.stage(dir.file("a/one.xml"), "1");
        write.stage(dir.file("b/two.xml"), "2");
        write.commit();
        EXPECT_EQ(readFile(dir.file("a/one.xml")), "1");
        EXPECT_EQ(readFile(dir.file("b/two.xml")), "2");
        EXPECT_EQ(names(dir.path() / "a"), std::vector<std::string> { "one.xml" });
        EXPECT_EQ(names(dir.path() / "b"), std::vector<std::string> { "two.xml" });
    }

} // namespace
} // namespace quillon
