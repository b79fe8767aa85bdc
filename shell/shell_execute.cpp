#include "shell_execute.h"

#include <gio/gio.h>

namespace {

bool isDefaultOperation(const char* operation) {
  return operation == nullptr || *operation == '\0' || g_ascii_strcasecmp(operation, "open") == 0;
}

int32_t resultFor(const GError* error) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)) return shell::kNoAssociation;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) return shell::kFileNotFound;
  return shell::kAssocIncomplete;
}

}  // namespace

// owner and show would matter only for a window of the layer's own, and it shows none.
// parameters and directory belong to starting a program by name; an address opens with
// the program registered for its scheme, which takes neither.
extern "C" __attribute__((visibility("default"))) int32_t ShellExecuteA(
    uintptr_t /*owner*/, const char* operation, const char* file, const char* /*parameters*/,
    const char* /*directory*/, int32_t /*show*/) {
  if (!isDefaultOperation(operation)) return shell::kNoAssociation;
  if (file == nullptr || *file == '\0') return shell::kFileNotFound;
  // Without a scheme it is not an address; nothing that starts with a blank or a '-' gets
  // this far, so no handler ever sees an address it could take for an option.
  if (g_uri_peek_scheme(file) == nullptr) return shell::kFileNotFound;

  // One URI, handed to the handler as one argument of its own command line; no shell runs.
  // GIO answers once the program is started and does not wait for it.
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(file, nullptr, &error)) return shell::kTaken;
  const int32_t result = resultFor(error);
  g_error_free(error);
  return result;
}
