#pragma once
#include <cstdio>
#include <cstdlib>

// Window tests need a real X server; without one they report "skipped" (77) to CTest.
#define BRENNOW_REQUIRE_DISPLAY()                                  \
  do {                                                             \
    const char* d = std::getenv("DISPLAY");                        \
    if (!d || !*d) {                                               \
      std::fprintf(stderr, "no X display: window test skipped\n"); \
      return 77;                                                   \
    }                                                              \
  } while (0)
