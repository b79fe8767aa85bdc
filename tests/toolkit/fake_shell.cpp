// Stands in for the shell layer: records every call and answers with a result set by the test.
#include <cstdint>
#include <string>
#include <vector>

namespace {
// The file text is copied, as the caller's pointer need not outlive the call; of the other strings
// only whether they were null is kept.
struct Call {
  uintptr_t owner;
  bool operationNull, parametersNull, directoryNull;
  std::string file;
  int32_t show;
};
// Only grows while the library is loaded. at() in the readers below throws on an index outside it.
std::vector<Call> calls;
int32_t result = 42;
}  // namespace

extern "C" {

// C linkage and default visibility let dlsym find this by its plain name.
__attribute__((visibility("default"))) int32_t ShellExecuteA(uintptr_t owner, const char* operation,
                                                             const char* file,
                                                             const char* parameters,
                                                             const char* directory, int32_t show) {
  calls.push_back({owner, operation == nullptr, parameters == nullptr, directory == nullptr,
                   file ? std::string(file) : std::string("<null>"), show});
  return result;
}

__attribute__((visibility("default"))) void fakeShellSetResult(int32_t r) { result = r; }
__attribute__((visibility("default"))) int fakeShellCallCount() { return int(calls.size()); }
// The pointer goes into the record and may dangle once another call makes the vector grow, so copy
// the text before that.
__attribute__((visibility("default"))) const char* fakeShellFile(int i) {
  return calls.at(size_t(i)).file.c_str();
}
__attribute__((visibility("default"))) uintptr_t fakeShellOwner(int i) {
  return calls.at(size_t(i)).owner;
}
__attribute__((visibility("default"))) int32_t fakeShellShow(int i) {
  return calls.at(size_t(i)).show;
}
// 1 when operation, parameters and directory were all null.
__attribute__((visibility("default"))) int fakeShellNullArgs(int i) {
  const Call& c = calls.at(size_t(i));
  return c.operationNull && c.parametersNull && c.directoryNull;
}
}
