// Started from the desktop entry, the window keeps its files in the user's data folder; from a
// terminal, in the current folder.

#include "AppTestSupport.h"

#include "app/WorkFolder.h"
#include "base/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace quillon::test {
namespace {

    namespace fs = std::filesystem;

    // desktopWorkFolder takes the two environment values as arguments, so these cases need no
    // change to the environment. An absolute XDG_DATA_HOME is used directly. Otherwise HOME plus
    // .local/share is used. When neither gives a base, runtime_error is thrown.
    TEST(WorkFolder, DataFolderFollowsXdgDataHomeElseHome)
    {
        struct Case {
            const char* xdg;
            const char* home;
            std::optional<std::string> expected; // nullopt: no folder can be named
        };
        // An empty or relative XDG_DATA_HOME falls back to HOME, and an empty HOME counts as no
        // HOME.
        const Case cases[] = {
            { "/data/me", "/home/me", "/data/me/org.quillon.Quillon" },
            { nullptr, "/home/me", "/home/me/.local/share/org.quillon.Quillon" },
            { "", "/home/me", "/home/me/.local/share/org.quillon.Quillon" },
            // A relative XDG_DATA_HOME is to be ignored.
            { "relative/data", "/home/me", "/home/me/.local/share/org.quillon.Quillon" },
            { "/data/me", nullptr, "/data/me/org.quillon.Quillon" },
            { nullptr, nullptr, std::nullopt },
            { "", "", std::nullopt },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
            if (c.expected)
                EXPECT_EQ(app::desktopWorkFolder(c.xdg, c.home), fs::path(*c.expected));
            else
                EXPECT_THROW(app::desktopWorkFolder(c.xdg, c.home), std::runtime_error);
        }
    }

    TEST(WorkFolder, OnlyTheDesktopOptionTellsADesktopStart)
    {
        std::string program = "quillon";
        std::string desktop = "--desktop";
        std::string other = "-platform";
        std::string value = "offscreen";
        // Each array ends with nullptr like a real argv, and the count passed excludes it.
        // "--desktop" must be found even after other options.
        char* fromMenu[] = { program.data(), other.data(), value.data(), desktop.data(), nullptr };
        char* fromTerminal[] = { program.data(), other.data(), value.data(), nullptr };
        char* nameOnly[] = { desktop.data(), nullptr };
        EXPECT_TRUE(app::startedFromDesktop(4, fromMenu));
        EXPECT_FALSE(app::startedFromDesktop(3, fromTerminal));
        // argv[0] is the program's name, never an option.
        EXPECT_FALSE(app::startedFromDesktop(1, nameOnly));
    }

    // enterDesktopWorkFolder reads the real environment, so these tests change XDG_DATA_HOME, and
    // TearDown puts back the saved value or unsets the variable.
    class DesktopStartTest : public AppTest {
    protected:
        void TearDown() override
        {
            if (m_previousXdg)
                ::setenv("XDG_DATA_HOME", m_previousXdg->c_str(), 1);
            else
                ::unsetenv("XDG_DATA_HOME");
        }
        // Call this at most once per test. A second call would save the first test value as the
        // one to restore.
        void setXdgDataHome(const fs::path& folder)
        {
            if (const char* previous = std::getenv("XDG_DATA_HOME"))
                m_previousXdg = previous;
            ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        }
        std::optional<std::string> m_previousXdg;
    };

    TEST_F(DesktopStartTest, ADataFolderThatCannotBeMadeIsReportedInTheLocalesLanguageAndNothingStarts)
    {
        const fs::path started = fs::current_path();
        // A file where the data folder's parent should be.
        writeFile(m_dir.file("taken"), "");
        // The "taken" file is a plain file, so no data folder can be made beneath it.
        setXdgDataHome(m_dir.path() / "taken");
        // LC_ALL is saved as text, with an empty string when it is unset, and is set back after
        // the loop.
        const std::string previousLocale = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
        struct Case {
            const char* locale;
            const char* start;
        };
        const Case cases[] = {
            { "fr_FR.UTF-8", "Quillon ne peut pas créer ni ouvrir son dossier de données : " },
            { "C.UTF-8", "Quillon cannot create or open its data folder: " },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.locale);
            ::setenv("LC_ALL", c.locale, 1);
            m_modals.messages.clear();
            m_modals.icons.clear();
            // On failure the call returns false, shows one Critical message naming the path, and
            // leaves the current folder as it was.
            EXPECT_FALSE(app::enterDesktopWorkFolderOrSay());
            ASSERT_EQ(m_modals.messages.size(), 1u);
            EXPECT_TRUE(m_modals.messages.front().startsWith(QString::fromUtf8(c.start)))
                << m_modals.messages.front().toStdString();
            EXPECT_TRUE(m_modals.messages.front().contains(QString::fromStdString(m_dir.file("taken"))));
            EXPECT_EQ(m_modals.icons.front(), QMessageBox::Critical);
            EXPECT_EQ(fs::current_path(), started);
        }
        ::setenv("LC_ALL", previousLocale.c_str(), 1);
        // Nothing was written in the starting folder either.
        EXPECT_FALSE(fs::exists(started / settings::kConfigFile));
        EXPECT_FALSE(fs::exists(started / settings::kStoreFile));
    }

    TEST_F(DesktopStartTest, TheStoreAndTheLanguageFileLiveInTheDataFolderCreatedWhenMissing)
    {
        const fs::path started = fs::current_path();
        // Neither home nor data exists yet, so the nested path is created.
        const fs::path data = m_dir.path() / "home" / "data";
        setXdgDataHome(data);
        app::enterDesktopWorkFolder();
        const fs::path folder = data / "org.quillon.Quillon";
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(fs::current_path(), folder);

        // startApp writes the store and the language file relative to the current folder, which is
        // now the data folder.
        startApp();
        EXPECT_TRUE(fs::exists(folder / settings::kStoreFile));
        EXPECT_TRUE(fs::exists(folder / settings::kConfigFile));
        EXPECT_FALSE(fs::exists(started / settings::kStoreFile));
        EXPECT_FALSE(fs::exists(started / settings::kConfigFile));

        // An existing folder is used as it is, its files kept.
        m_app.reset();
        // Returning to the start first makes the second call's change of folder observable.
        fs::current_path(started);
        app::enterDesktopWorkFolder();
        EXPECT_EQ(fs::current_path(), folder);
        EXPECT_TRUE(fs::exists(folder / settings::kConfigFile));
        // The starting folder is restored so later tests do not run inside the data folder.
        fs::current_path(started);
    }

} // namespace
} // namespace quillon::test
