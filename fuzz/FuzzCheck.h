#pragma once

// What the fuzz targets share: a check that stops the run, so that libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

namespace quillon::fuzz {

inline void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace quillon::fuzz
