/*
 * Decides on and enters the working folder for a desktop start. startedFromDesktop scans the
 * arguments, desktopWorkFolder computes the path from the two environment values,
 * enterDesktopWorkFolder creates and enters that folder, and enterDesktopWorkFolderOrSay turns any
 * exception into a message box.
 */
#include "WorkFolder.h"

#include "gui/DisplayText.h"
#include "gui/MessageBox.h"
#include "texts/LanguageFile.h"
#include "texts/Textes.h"

#include "BuildInfo.h"

#include <QMessageBox>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace quillon::app {

bool startedFromDesktop(int argc, char** argv)
{
    // Starts at 1 to skip the program's name; only an exact match counts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kDesktopOption) == 0)
            return true;
    }
    return false;
}

std::filesystem::path desktopWorkFolder(const char* xdgDataHome, const char* home)
{
    std::filesystem::path base;
    // A value counts only if it starts with '/'; for example XDG_DATA_HOME "data" with HOME
    // "/home/a" gives /home/a/.local/share followed by the app id.
    if (xdgDataHome != nullptr && *xdgDataHome == '/')
        base = xdgDataHome;
    else if (home != nullptr && *home == '/')
        base = std::filesystem::path(home) / ".local" / "share";
    else
        // Named as the variables, which reads the same in either language.
        throw std::runtime_error("$XDG_DATA_HOME, $HOME");
    return base / build::kAppId;
}

void enterDesktopWorkFolder()
{
    const std::filesystem::path folder = desktopWorkFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

bool enterDesktopWorkFolderOrSay()
{
    try {
        enterDesktopWorkFolder();
        return true;
    } catch (const std::exception& error) {
        // The locale's language is loaded before the message is built, so its text comes out in
        // that language.
        chargeLangue(localeLanguage());
        gui::showOkMessage(
            nullptr, gui::displayText(txtdossierdonnees) + QString::fromUtf8(error.what()), QMessageBox::Critical);
        return false;
    }
}

} // namespace quillon::app
