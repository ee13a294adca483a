// One application object for the whole run: the program's own, with its general error handling.

#include "app/QuillonApplication.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window remembers its choices in the user's configuration folder: the tests get one of their own.
    char configHome[] = "/tmp/quillon-app-tests-XXXXXX";
    if (::mkdtemp(configHome) == nullptr)
        return 1;
    qputenv("XDG_CONFIG_HOME", configHome);
    QuillonApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
    return result;
}
