#pragma once
// The one entry point of libbrennow_shell.so, with the arguments and result of the Windows
// shell call it stands in for. Callers load the library at run time and look the function up
// by name, with a declaration of their own; nothing links against it.
#include <cstdint>

namespace shell {

// Results. Above 32: the request was taken. 32 or less: the shell's error codes.
enum Result : int32_t {
  kTaken = 42,
  kFileNotFound = 2,      // no file text, a text that is no URI, a file: URI to nothing
  kAssocIncomplete = 27,  // a program is registered but could not be started
  kNoAssociation = 31,    // no program for the scheme, or an operation other than "open"
};

}  // namespace shell

extern "C" int32_t ShellExecuteA(uintptr_t owner, const char* operation, const char* file,
                                 const char* parameters, const char* directory, int32_t show);
