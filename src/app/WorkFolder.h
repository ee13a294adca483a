#pragma once

// Where the window keeps its store and quillon.cfg. From a terminal: the current folder. Started
// from the desktop entry (which passes kDesktopOption), the current folder is whatever the menu
// left (often the home folder or "/"), so the window works in the user's data folder instead.

#include <filesystem>

namespace quillon::app {

// The option the installed desktop entry passes.
inline constexpr const char* kDesktopOption = "--desktop";

// True when `kDesktopOption` is among the arguments after the program's name.
bool startedFromDesktop(int argc, char** argv);

// $XDG_DATA_HOME/<app id>, or ~/.local/share/<app id> when XDG_DATA_HOME is unset, empty or not an
// absolute path (the XDG rules ignore a relative one). Null pointers stand for unset variables.
std::filesystem::path desktopWorkFolder(const char* xdgDataHome, const char* home);

// Creates the data folder of the environment when missing and makes it the current folder.
// Throws std::filesystem::filesystem_error, or std::runtime_error naming the two variables when
// neither names a folder.
void enterDesktopWorkFolder();

// The desktop start's step: enters the data folder, or says in a message why it cannot (in the
// locale's language, as no quillon.cfg can be read yet) and returns false.
bool enterDesktopWorkFolderOrSay();

} // namespace quillon::app
