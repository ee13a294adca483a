/*
 * Checks the language file through lireLangue and ecrireLangue, then chargeLangue, which loads the
 * text set named by a word. A read of a missing file creates it holding "francais" and CR LF. A
 * read returns the first line exactly as written. A write replaces the whole file with the word
 * and CR LF, through the file's link and keeping its mode. Both calls report a failure as
 * LanguageFileError, with the path and the system's reason in the message.
 */
#include "texts/LanguageFile.h"
#include "texts/Textes.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using namespace quillon;
using quillon::test::readFile;
using quillon::test::TempDir;
using quillon::test::writeFile;

namespace {

// Each test gets its own temporary folder, and cfg is a path inside it that does not exist until a
// test writes it.
class LanguageFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string cfg = dir.file("quillon.cfg");
};

TEST_F(LanguageFileTest, MissingFileIsCreatedInFrench)
{
    // The file is absent here, so this read both answers "francais" and leaves that word behind;
    // the folder then holds only that one file, so no temporary file is left over.
    EXPECT_EQ(lireLangue(cfg), "francais");
    EXPECT_EQ(readFile(cfg), "francais\r\n");
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), "quillon.cfg");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(LanguageFileTest, FirstLineIsReadAsItStands)
{
    // The line ends at the first CR or LF, letter case and trailing spaces are kept, and an empty
    // file or a leading line break gives an empty word even when a word follows.
    const struct {
        const char* content;
        const char* word;
    } cases[] = {
        { "english\r\n", "english" },
        { "english", "english" },
        { "english\r\nfrancais\r\n", "english" },
        { "english\nfrancais", "english" },
        { "English\r\n", "English" },
        { "english \r\n", "english " },
        { "", "" },
        { "\r\nenglish\r\n", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        writeFile(cfg, c.content);
        EXPECT_EQ(lireLangue(cfg), c.word);
        // Reading never rewrites the file.
        EXPECT_EQ(readFile(cfg), c.content);
    }
}

TEST_F(LanguageFileTest, WritesTheWordAndCrLfOnly)
{
    writeFile(cfg, "francais\r\nsomething longer that must go\r\n");
    // The longer second line from before is gone afterwards, so a write replaces the file rather
    // than editing its first line.
    ecrireLangue(cfg, "english");
    EXPECT_EQ(readFile(cfg), "english\r\n");
    ecrireLangue(cfg, "francais");
    EXPECT_EQ(readFile(cfg), "francais\r\n");
    EXPECT_FALSE(std::filesystem::exists(cfg + ".tmp"));
}

TEST_F(LanguageFileTest, RewriteKeepsTheModeAndALink)
{
    // The language file is replaced through the one safe file replacement: a file the user
    // made private stays private, and a link to a shared file stays a link.
    const std::filesystem::path real = dir.path() / "shared" / "quillon.cfg";
    std::filesystem::create_directory(real.parent_path());
    writeFile(real.string(), "francais\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    // cfg itself becomes a link to the private file in the subfolder, so the write must go through
    // the link.
    std::filesystem::create_symlink(real, cfg);

    ecrireLangue(cfg, "english");

    EXPECT_TRUE(std::filesystem::is_symlink(cfg));
    EXPECT_EQ(readFile(real.string()), "english\r\n");
    struct stat st { };
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // A single entry in the shared folder shows the replacement left nothing beside the real file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()), {}), 1);
}

TEST_F(LanguageFileTest, FailuresNameTheFileAndTheReason)
{
    // A folder in place of the file cannot be read or replaced.
    std::filesystem::create_directory(cfg);
    // The unary plus turns each captureless lambda into a plain function pointer, so both fit in
    // one initializer list and run through the same checks.
    for (auto action :
        { +[](const std::string& p) { lireLangue(p); }, +[](const std::string& p) { ecrireLangue(p, "english"); } }) {
        try {
            action(cfg);
            FAIL() << "no error";
        } catch (const LanguageFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(cfg), std::string::npos) << message;
            EXPECT_NE(message.find("Is a directory"), std::string::npos) << message;
        }
    }
    // A missing folder: the file cannot be created.
    const std::string lost = dir.file("missing/quillon.cfg");
    try {
        lireLangue(lost);
        FAIL() << "no error";
    } catch (const LanguageFileError& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
    // The failed read must not have created the missing folder or the file.
    EXPECT_FALSE(std::filesystem::exists(lost));
}

TEST(ChargeLangueTest, LoadsTheNamedSetOrFrenchForAnyOtherWord)
{
    // Only the exact words "english" and "francais" return true, and each loads its own set.
    EXPECT_TRUE(chargeLangue("english"));
    EXPECT_EQ(txtquitter, "Quit");
    EXPECT_TRUE(chargeLangue("francais"));
    EXPECT_EQ(txtquitter, "Quitter");

    for (const char* word : { "English", "english ", "", "deutsch" }) {
        SCOPED_TRACE(word);
        // Loading English first means the French texts seen below can only come from the failing
        // call, which falls back to French for any other word, even one differing only by case or
        // a space.
        chargeanglais();
        EXPECT_FALSE(chargeLangue(word));
        EXPECT_EQ(txtquitter, "Quitter");
        EXPECT_EQ(txtcoldatemodif, "Date Modif.");
    }
}

} // namespace
