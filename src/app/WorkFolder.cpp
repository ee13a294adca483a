#include "WorkFolder.h"

#include "BuildInfo.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace quillon::app {

bool startedFromDesktop(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kDesktopOption) == 0)
            return true;
    }
    return false;
}

std::filesystem::path desktopWorkFolder(const char* xdgDataHome, const char* home)
{
    std::filesystem::path base;
    if (xdgDataHome != nullptr && *xdgDataHome == '/')
        base = xdgDataHome;
    else if (home != nullptr && *home == '/')
        base = std::filesystem::path(home) / ".local" / "share";
    else
        throw std::runtime_error("neither XDG_DATA_HOME nor HOME names a folder for Quillon's data");
    return base / build::kAppId;
}

void enterDesktopWorkFolder()
{
    const std::filesystem::path folder = desktopWorkFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

} // namespace quillon::app
