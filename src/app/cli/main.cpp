/*
 * Prints that the command-line tool is not built yet and exits with status 1.
 */
#include <cstdio>

int main()
{
    std::fprintf(stderr, "quillon-cli: not built yet.\n");
    return 1;
}
