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

# ---- What the build needs from the system; scripts/setup installs all of it. Configure stops
# when something is missing instead of building less.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(PkgConfig REQUIRED)
pkg_check_modules(YX_SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
pkg_check_modules(YX_PNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(YX_UNIFONT_HEX /usr/share/unifont/unifont.hex CACHE FILEPATH "GNU Unifont in .hex form")
set(YX_CONSOLE_FONTS /usr/share/consolefonts CACHE PATH "PC console fonts (.psf.gz)")
foreach(needed ${YX_UNIFONT_HEX} ${YX_CONSOLE_FONTS}/Uni2-VGA8.psf.gz
        ${YX_CONSOLE_FONTS}/Uni2-VGA14.psf.gz ${YX_CONSOLE_FONTS}/Uni2-VGA16.psf.gz)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "${needed} is missing (scripts/setup installs unifont and "
                        "console-setup-linux)")
  endif()
endforeach()

# ---- The layout: every folder with a CMakeLists.txt is added by name.

# yx_check_folders_listed(DIR SUB...): stops the configure when a folder of DIR holds a
# CMakeLists.txt but is not among SUB, so that a folder is never left out of the build quietly.
function(yx_check_folders_listed dir)
  file(GLOB entries RELATIVE ${dir} ${dir}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${dir}/${entry} AND EXISTS ${dir}/${entry}/CMakeLists.txt)
      if(NOT entry IN_LIST ARGN)
        file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${dir}/${entry})
        message(FATAL_ERROR "${where}/CMakeLists.txt is not added: list the folder in "
                            "${dir}/CMakeLists.txt")
      endif()
    endif()
  endforeach()
endfunction()

# yx_add_subdirectories(DIR SUB...): adds the folders SUB of DIR, after the check above.
macro(yx_add_subdirectories dir)
  yx_check_folders_listed(${dir} ${ARGN})
  foreach(sub ${ARGN})
    add_subdirectory(${sub})
  endforeach()
endmacro()

# yx_record_sources(PROPERTY FILE...): notes the files (relative to the calling folder) in a
# global property, for sources of targets that this build may not create (fuzz targets
# without YX_FUZZ).
function(yx_record_sources property)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ${property} ${abs})
  endforeach()
endfunction()

# The sources of every target defined in `dir` and below, as absolute paths, into `out`.
function(yx_collect_target_sources dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(base ${t} SOURCE_DIR)
    foreach(src IN LISTS srcs)
      if(NOT src MATCHES "^\\$<")
        get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${base})
        list(APPEND found ${abs})
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    yx_collect_target_sources(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# yx_check_sources_built(FOLDER...): stops the configure when a .cpp file under one of the
# folders is in no target: a new file left out of its folder's list would otherwise never be
# compiled, and a test file never run.
function(yx_check_sources_built)
  yx_collect_target_sources(${CMAKE_SOURCE_DIR} built)
  get_property(recorded GLOBAL PROPERTY YX_FUZZ_SOURCES)
  list(APPEND built ${recorded})
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE sources ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    foreach(f IN LISTS sources)
      if(NOT f IN_LIST built)
        file(RELATIVE_PATH where ${CMAKE_SOURCE_DIR} ${f})
        message(FATAL_ERROR "${where} is in no target: add it to the source list of one in "
                            "its folder's CMakeLists.txt")
      endif()
    endforeach()
  endforeach()
endfunction()

# yx_tool(NAME SOURCES a.cpp [LIBS lib1]): a program that makes data files at build time. All of
# them are built into ${YX_TOOLS_DIR} (build/tools), apart from the programs and never
# installed.
function(yx_tool name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${YX_TOOLS_DIR})
endfunction()

# Every test has this many seconds to run before CTest stops it as failed; each program a
# test starts has a deadline of its own (tests/support/run.h).
set(YX_TEST_TIMEOUT 300)

# yx_test(NAME SOURCES a.cpp b.cpp [LIBS lib1 lib2] [DEPENDS target1 target2])
# A GoogleTest executable registered with CTest, linked with the shared test support
# (tests/support). DEPENDS names the programs and data files the tests use, built first.
# Tests know where the built programs and data files are (YX_BIN_DIR), the build-time tools
# (YX_TOOLS_DIR), and the sources and fixtures (YX_SOURCE_DIR).
function(yx_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} yx_test_support GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  # Tests include project headers, and tests/support, by their path from the top.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE YX_BIN_DIR="${YX_BIN_DIR}"
                                             YX_TOOLS_DIR="${YX_TOOLS_DIR}"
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
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  yx_record_sources(YX_FUZZ_SOURCES ${F_SOURCES})
  if(NOT YX_FUZZ)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY YX_FUZZ_TARGETS ${name})
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()
