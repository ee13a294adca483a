#include "QuillonApp.h"
#include "QuillonApplication.h"
#include "SingleInstance.h"
#include "StartLanguage.h"
#include "TForm1.h"
#include "WorkFolder.h"
#include "gui/WindowTexts.h"
#include "texts/LanguageFile.h"

#include "BuildInfo.h"

#include <QDir>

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
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(quillon::gui::windowTexts(quillon::localeLanguage()).usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    const bool fromDesktop = quillon::app::startedFromDesktop(argc, argv);
    QuillonApplication application(argc, argv);
    // Working in whatever folder the menu left would scatter the store there: stop instead.
    if (fromDesktop && !quillon::app::enterDesktopWorkFolderOrSay())
        return 1;
    // From the desktop, a window already open on the data folder comes to the front instead. From a
    // terminal, a folder another window holds is opened, its store left to that window.
    SingleInstance instance(QDir::currentPath());
    if (fromDesktop && instance.reachRunning(true))
        return 0;
    instance.hold();
    SingleInstance::setCurrent(&instance);
    quillon::app::loadStartLanguage(fromDesktop);
    QuillonApp windows;
    instance.setRaiseHandler([&windows] { windows.raise(); });
    windows.show();
    return QuillonApplication::exec();
}
