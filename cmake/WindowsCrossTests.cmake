# The Windows shell-open for real: launcher/ and its tests cross-built with MinGW-w64
# (the project in launcher/tests/windows) while this build builds, and run under Wine
# as one CTest test. Only a machine without MinGW-w64 or Wine skips it.
set(_repo ${CMAKE_CURRENT_LIST_DIR}/..)
set(_test launcher.windows_shell_under_wine)

find_program(LAUNCHER_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(LAUNCHER_WINE64 wine64 PATHS /usr/lib/wine)

if(NOT LAUNCHER_MINGW_CXX OR NOT LAUNCHER_WINE64)
  add_test(NAME ${_test} COMMAND sh -c "echo 'MinGW-w64 or Wine not found: not run'; exit 77")
  set_tests_properties(${_test} PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

include(ExternalProject)
ExternalProject_Add(launcher_windows
  SOURCE_DIR ${_repo}/launcher/tests/windows
  BINARY_DIR ${CMAKE_BINARY_DIR}/mingw
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${_repo}/cmake/mingw-w64.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DLAUNCHER_WERROR=${LAUNCHER_WERROR}
  BUILD_ALWAYS ON # its sources are ours: let its own build decide what changed
  INSTALL_COMMAND ""
)

# One prefix, kept in the build folder: creating it takes seconds, reusing it nothing.
add_test(NAME ${_test} COMMAND ${LAUNCHER_WINE64} ${CMAKE_BINARY_DIR}/mingw/launcher_windows_tests.exe)
set_tests_properties(${_test} PROPERTIES
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml="
  # As in CI, whatever the developer's session: no display, so nothing can pop up.
  ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:"
  TIMEOUT 300
  # The prefix is the Windows program's tests' too; one wineserver serves one test at a time.
  RESOURCE_LOCK wine_prefix
)
