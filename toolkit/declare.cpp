#include "toolkit/declare.h"

#include <dlfcn.h>

#include <utility>

#include "toolkit/errors.h"

namespace tk {

Declaration::Declaration(std::string library, std::string function)
    : library_(std::move(library)), function_(std::move(function)) {}

void* Declaration::bind() {
  if (entry_) return entry_;
  // The library stays loaded until the program ends, as the binding does.
  void* handle = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw RuntimeError::fileNotFound();
  void* entry = dlsym(handle, function_.c_str());
  if (!entry) throw RuntimeError::entryPointNotFound();
  entry_ = entry;
  return entry_;
}

}  // namespace tk
