// A library that loads but has no ShellExecuteA.
#include <cstdint>
extern "C" int32_t ShellExecuteW() { return 0; }
