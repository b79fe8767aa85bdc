#pragma once
// Reading what the stand-in shell library recorded. It is loaded by the code under test
// through its declaration; the test opens the same file to read the record.
#include <dlfcn.h>

#include <cstdint>
#include <string>

class FakeShell {
 public:
  explicit FakeShell(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~FakeShell() {
    if (handle_) dlclose(handle_);
  }
  bool ok() const { return handle_ != nullptr; }
  void setResult(int32_t r) const { fn<void (*)(int32_t)>("fakeShellSetResult")(r); }
  int calls() const { return fn<int (*)()>("fakeShellCallCount")(); }
  std::string file(int i) const { return fn<const char* (*)(int)>("fakeShellFile")(i); }
  uintptr_t owner(int i) const { return fn<uintptr_t (*)(int)>("fakeShellOwner")(i); }
  int32_t show(int i) const { return fn<int32_t (*)(int)>("fakeShellShow")(i); }
  bool nullArgs(int i) const { return fn<int (*)(int)>("fakeShellNullArgs")(i) != 0; }
  void* entry() const { return dlsym(handle_, "ShellExecuteA"); }

 private:
  template <class F>
  F fn(const char* name) const {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  void* handle_;
};
