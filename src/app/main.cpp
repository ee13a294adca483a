#include "QuillonApp.h"
#include "QuillonApplication.h"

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
    QuillonApplication application(argc, argv);
    QuillonApp windows;
    windows.show();
    return QuillonApplication::exec();
}
