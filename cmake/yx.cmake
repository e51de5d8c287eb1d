# Common flags and helpers for every folder of the project.

set(YX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
if(YX_WERROR)
  list(APPEND YX_WARNINGS -Werror)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${YX_WARNINGS}>")

if(YX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
if(YX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

find_package(GTest REQUIRED)
include(GoogleTest)

# Every test has this many seconds to run before CTest stops it as failed; each program a
# test starts has a deadline of its own (tests/support/run.h).
set(YX_TEST_TIMEOUT 300)

# yx_test(NAME SOURCES a.cpp b.cpp [LIBS lib1 lib2] [DEPENDS target1 target2])
# A GoogleTest executable registered with CTest, linked with the shared test support
# (tests/support). DEPENDS names the programs and data files the tests use, built first.
# Tests know where the built programs and data files are (YX_BIN_DIR) and where the sources
# and fixtures are (YX_SOURCE_DIR).
function(yx_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} yx_test_support GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  # Tests include project headers, and tests/support, by their path from the top.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE YX_BIN_DIR="${YX_BIN_DIR}"
                                             YX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                       PROPERTIES TIMEOUT ${YX_TEST_TIMEOUT})
endfunction()

# yx_test_program(NAME SOURCES a.cpp [LIBS lib1 lib2]): a small program that tests start,
# built beside the test executables.
function(yx_test_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# yx_script_test(NAME COMMAND ...): a test run by a script (Python), with the same time limit.
function(yx_script_test name)
  cmake_parse_arguments(S "" "" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${S_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${YX_TEST_TIMEOUT})
endfunction()

# yx_fuzz(NAME SOURCES a.cpp LIBS lib1): a libFuzzer target, built only with YX_FUZZ. Every
# target declared is listed in fuzz/targets.txt of the build, which scripts/test runs.
function(yx_fuzz name)
  if(NOT YX_FUZZ)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY YX_FUZZ_TARGETS ${name})
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
