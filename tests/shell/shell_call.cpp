// Calls ShellExecuteA the way the program does: libbrennow_shell.so loaded by its file name,
// the function looked up by name.
//   shell_call [-o OPERATION] FILE...
// Each FILE is given in hexadecimal, so that any byte gets through; "--null" passes no file.
// Prints each result on a line. With BRENNOW_RECORDER_HOLD set, creates that file once every
// call has returned.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using ShellExecuteFn = int32_t (*)(uintptr_t, const char*, const char*, const char*, const char*,
                                   int32_t);

static std::string fromHex(const char* hex) {
  std::string bytes;
  for (const char* p = hex; p[0] && p[1]; p += 2)
    bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
  return bytes;
}

int main(int argc, char** argv) {
  void* library = dlopen("libbrennow_shell.so", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  auto shellExecute = reinterpret_cast<ShellExecuteFn>(dlsym(library, "ShellExecuteA"));
  if (!shellExecute) return 4;

  const char* operation = nullptr;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "-o") == 0) {
    operation = argv[2];
    first = 3;
  }
  for (int i = first; i < argc; ++i) {
    const bool none = std::strcmp(argv[i], "--null") == 0;
    const std::string bytes = none ? std::string() : fromHex(argv[i]);
    const char* file = none ? nullptr : bytes.c_str();
    std::printf("%d\n", static_cast<int>(shellExecute(0, operation, file, nullptr, nullptr, 1)));
    std::fflush(stdout);
  }
  if (const char* hold = std::getenv("BRENNOW_RECORDER_HOLD")) {
    const int fd = ::open(hold, O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) ::close(fd);
  }
  return 0;
}
