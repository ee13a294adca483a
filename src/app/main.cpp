#include <cstdio>

int main()
{
    std::fprintf(stderr, "quillon: the window is not built yet; use quillon-cli.\n");
    return 1;
}
