# brennow_add_test(NAME name SOURCES ... [LIBS ...] [WINDOW] [TIMEOUT s] [ENV K=V ...])
#
# A Qt Test program run by CTest. Without WINDOW it runs on Qt's offscreen platform.
# WINDOW tests need a real X server: they run on the display in DISPLAY (scripts/test.sh
# starts an Xvfb for them) and are skipped, not failed, where there is none.
function(brennow_add_test)
  cmake_parse_arguments(T "WINDOW" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    BRENNOW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BRENNOW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(env SDL_AUDIODRIVER=dummy ${T_ENV})
  if(BRENNOW_SANITIZE)
    # ASan's dlopen interceptor becomes the caller of the real dlopen, so the program's own
    # RUNPATH is not searched and the shell library, loaded by bare name, is not found beside
    # it. Name its folder instead.
    list(APPEND env LD_LIBRARY_PATH=${PROJECT_BINARY_DIR}/bin
      LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  endif()
  if(T_WINDOW)
    list(APPEND env QT_QPA_PLATFORM=xcb)
    # One X server for all of them, and real input goes to whatever has the focus: one at a time.
    set_tests_properties(${T_NAME} PROPERTIES LABELS window SKIP_RETURN_CODE 77 RESOURCE_LOCK x_display)
  else()
    list(APPEND env QT_QPA_PLATFORM=offscreen)
    set_tests_properties(${T_NAME} PROPERTIES LABELS unit)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

# Window tests call this first: exits with 77 (skipped) when no X display is there.
#   #include "window_test_guard.h"  ->  BRENNOW_REQUIRE_DISPLAY();
