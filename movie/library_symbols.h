#pragma once
// Functions of a library the movie loads with dlopen when it needs it rather than links.
#include <dlfcn.h>

namespace movie {

// Looks name up in lib into fn, a pointer of the function's own type; false if it is missing.
template <typename Fn>
bool bindSymbol(void* lib, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(dlsym(lib, name));
  return fn != nullptr;
}

}  // namespace movie
