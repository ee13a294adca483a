// Every test executable runs with the same time zone, locale and Qt platform, whoever starts it.
// (Set here rather than through CTest, which cannot pass several variables to discovered tests.)

#include <cstdlib>
#include <ctime>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("TZ", "Europe/Paris", 1);
        tzset();
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
};

const TestEnvironment environment;

} // namespace
