# One way to add a test program in every folder, so that the CTest names, the
# offscreen platform and the shared support stay the same everywhere (CONTRIBUTING.md).
#
#   add_project_test(<target> AREA <area> SOURCES <file>... [LIBRARIES <lib>...]
#                    [DEFINITIONS <def>...] [GTEST] [PROPERTIES <test property> <value>...]
#                    [NO_TEST])
#
# A Qt Test program (or any other run whole, such as a GoogleTest program of one long
# case) becomes the test <area>.<name>, <name> being the target without "<area>_" in
# front and "_test" behind, run on the offscreen platform; NO_TEST leaves adding its
# tests to the caller (several runs of one program). A GoogleTest program (GTEST) has
# each of its cases discovered as <area>.<case>.
function(add_project_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GTEST;NO_TEST" "AREA" "SOURCES;LIBRARIES;DEFINITIONS;PROPERTIES")
  if(NOT arg_AREA OR NOT arg_SOURCES)
    message(FATAL_ERROR "add_project_test(${target}): AREA and SOURCES are required")
  endif()

  add_executable(${target} ${arg_SOURCES})
  if(TARGET Qt6::moc)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} project_options)

  if(arg_GTEST)
    gtest_discover_tests(${target} TEST_PREFIX ${arg_AREA}. NO_PRETTY_VALUES PROPERTIES ${arg_PROPERTIES}
                         DISCOVERY_TIMEOUT 30)
    return()
  endif()

  target_link_libraries(${target} PRIVATE Qt6::Test)
  if(arg_NO_TEST)
    return()
  endif()
  string(REGEX REPLACE "^${arg_AREA}_" "" name ${target})
  string(REGEX REPLACE "_test$" "" name ${name})
  add_test(NAME ${arg_AREA}.${name} COMMAND ${target})
  # Warnings are read by the tests that look for them, never turned into aborts.
  set_tests_properties(${arg_AREA}.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FATAL_WARNINGS=0"
                                                      ${arg_PROPERTIES})
endfunction()
