#pragma once

#include <cstdio>
#include <cstdlib>

// A failed property check: abort, so libFuzzer keeps the input that broke it.
inline void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}
