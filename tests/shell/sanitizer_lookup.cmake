# Under AddressSanitizer its dlopen interceptor becomes the caller of the real dlopen, so the
# loading program's own RUNPATH is not searched and a library loaded by bare name is not found
# beside it. Tests that load the shell layer that way then name the folder in LD_LIBRARY_PATH.
set(shell_lookup_env)
if(BRENNOW_SANITIZE)
  set(shell_lookup_env LD_LIBRARY_PATH=${PROJECT_BINARY_DIR}/bin)
endif()
