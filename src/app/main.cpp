#include "QuillonApp.h"
#include "QuillonApplication.h"
#include "WorkFolder.h"

#include "BuildInfo.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before the application object exists: that one needs a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quillon %s\n", quillon::build::kVersion);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    const bool fromDesktop = quillon::app::startedFromDesktop(argc, argv);
    QuillonApplication application(argc, argv);
    // Working in whatever folder the menu left would scatter the store there: stop instead.
    if (fromDesktop && !quillon::app::enterDesktopWorkFolderOrSay())
        return 1;
    QuillonApp windows;
    windows.show();
    return QuillonApplication::exec();
}
