# The parsers of data from outside, the design reader, the skin file parser and the
# launcher's own reading of D-Bus at start, and the reader of the compact design the
# program starts from, under libFuzzer: a clang build
# of their sources (the project again, with LAUNCHER_FUZZ) made while this build builds,
# and one CTest test per fuzzer that replays the seed corpus in fuzz/corpus/ and then
# fuzzes for a bounded time (LAUNCHER_FUZZ_SECONDS, 60 by default).
# Only a machine without clang's libFuzzer skips them.
set(_repo ${CMAKE_CURRENT_LIST_DIR}/..)
set(_fuzzers design_reader compact_design skin_file dbus)

find_program(LAUNCHER_CLANGXX NAMES clang++ clang++-14)
set(_runtime "")
if(LAUNCHER_CLANGXX)
  execute_process(COMMAND ${LAUNCHER_CLANGXX} -print-file-name=libclang_rt.fuzzer-x86_64.a
                  OUTPUT_VARIABLE _runtime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

if(NOT LAUNCHER_CLANGXX OR NOT IS_ABSOLUTE "${_runtime}" OR NOT EXISTS "${_runtime}")
  foreach(fuzzer IN LISTS _fuzzers)
    add_test(NAME fuzz.${fuzzer} COMMAND sh -c "echo 'clang with libFuzzer not found: not run'; exit 77")
    set_tests_properties(fuzz.${fuzzer} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
  return()
endif()

set(_targets)
foreach(fuzzer IN LISTS _fuzzers)
  list(APPEND _targets --target ${fuzzer}_fuzzer)
endforeach()

include(ExternalProject)
ExternalProject_Add(launcher_fuzzers
  SOURCE_DIR ${_repo}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${LAUNCHER_CLANGXX}
             -DCMAKE_BUILD_TYPE=RelWithDebInfo
             -DLAUNCHER_FUZZ=ON
             -DBUILD_TESTING=OFF
             -DLAUNCHER_WINDOWS_TESTS=OFF
             -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> ${_targets}
  BUILD_ALWAYS ON # its sources are ours: let its own build decide what changed
  INSTALL_COMMAND ""
)

foreach(fuzzer IN LISTS _fuzzers)
  add_test(NAME fuzz.${fuzzer}
           COMMAND ${_repo}/fuzz/run_fuzzer.sh ${CMAKE_BINARY_DIR}/fuzz/fuzz/${fuzzer}_fuzzer
                   ${_repo}/fuzz/corpus/${fuzzer} ${CMAKE_BINARY_DIR}/fuzz/runs/${fuzzer})
  # A minute of fuzzing by default; LAUNCHER_FUZZ_SECONDS asks for more.
  set_tests_properties(fuzz.${fuzzer} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
