# Helpers shared by every folder's CMakeLists.txt.

# Project code builds with warnings as errors; third-party headers come in as system headers.
# The fuzz build (clang) shows its warnings without failing: GCC's builds are the gate.
function(rovuvozi_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<NOT:$<BOOL:${ROVUVOZI_FUZZ}>>:-Werror>)
endfunction()

# Precompiled headers for the unoptimised (sanitizer) build, where parsing the standard, Qt and
# GoogleTest headers is a quarter to a third of a file's compile time. Not for the optimised build:
# there code generation dominates, and GCC 12 reports libstdc++'s false -Warray-bounds from a
# precompiled header as the file's own. Two are compiled, for platform (the first Qt library) and
# for testsupport; the targets above reuse them. Every file still includes what it uses
# (the release build compiles each on its own).
#   rovuvozi_precompile(<target> PRIVATE <headers...> | REUSE_FROM <target>)
set(ROVUVOZI_PCH_QT <algorithm> <array> <cmath> <cstdint> <functional> <memory> <string> <vector>
  <QObject> <QString> <QWidget>)
function(rovuvozi_precompile target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_precompile_headers(${target} ${ARGN})
  endif()
endfunction()

# One library per src/ folder, of every .cpp file in it:
#   rovuvozi_library(<folder> [PUBLIC <used by its headers>...] [PRIVATE <used by its sources only>...])
# The lists name exactly the folders (and packages) the folder includes; the layering test holds
# them against the includes.
function(rovuvozi_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  rovuvozi_warnings(${name})
endfunction()

# Embeds a version block (fixed numbers and a string table) in a target, in the ELF section
# ".rvz_version" that the file-version reader looks for.
#   rovuvozi_version_block(<target> VERSION a.b.c.d DESCRIPTION "..." [COMMENTS "..."] [ORIGINAL_NAME "..."])
function(rovuvozi_version_block target)
  cmake_parse_arguments(ARG "" "VERSION;DESCRIPTION;COMMENTS;ORIGINAL_NAME" "" ${ARGN})
  string(REPLACE "." ";" parts ${ARG_VERSION})
  list(GET parts 0 VB_MAJOR)
  list(GET parts 1 VB_MINOR)
  list(GET parts 2 VB_REVISION)
  list(GET parts 3 VB_BUILD)
  set(VB_DESCRIPTION "${ARG_DESCRIPTION}")
  set(VB_COMMENTS "${ARG_COMMENTS}")
  set(VB_ORIGINAL_NAME "${ARG_ORIGINAL_NAME}")
  if(NOT VB_ORIGINAL_NAME)
    set(VB_ORIGINAL_NAME "$<TARGET_FILE_NAME:${target}>")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionBlock.cpp.in ${out}.in @ONLY)
  file(GENERATE OUTPUT ${out} INPUT ${out}.in)
  target_sources(${target} PRIVATE ${out})
endfunction()

# One GoogleTest executable per area, of every .cpp file in the folder:
#   rovuvozi_test(<name> DEPENDS ... [QT_MAIN] [EACH_TEST] [ALONE <Suite.Test> ...] [MOUNTS <Suite.Test> ...]
#                 [SIDE_BY_SIDE <Suite.Test>+<Suite.Test>... ...] [PROPERTIES ...])
# QT_MAIN links the shared main that creates a QApplication on the offscreen platform. Leak
# detection is off for those under the sanitizer build: Qt's platform and audio plug-ins keep
# allocations until exit, which would drown any leak of ours. Paths a test needs are given to it
# relative to the test programs' folder, so that compile commands are the same in every checkout
# and the compiler cache serves them all.
function(rovuvozi_test name)
  cmake_parse_arguments(ARG "QT_MAIN;EACH_TEST" "SHARDS" "DEPENDS;PROPERTIES;ALONE;MOUNTS;SIDE_BY_SIDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_QT_MAIN)
    target_link_libraries(${name} PRIVATE testsupport_qtmain)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE testsupport GTest::gmock ${ARG_DEPENDS})
  # Qt6::Test defines the absolute source folder, so these files hit the cache only in ccache's
  # preprocessor mode, which a precompiled header (its path inside) makes miss in another checkout.
  if(NOT "Qt6::Test" IN_LIST ARG_DEPENDS)
    rovuvozi_precompile(${name} REUSE_FROM testsupport)
  endif()
  rovuvozi_warnings(${name})
  set(env "QT_QPA_PLATFORM=offscreen" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  # scripts/test gives CTest two slots a core: a test that keeps a core busy takes both, one
  # asleep most of its time (on the sound server, between blocks) says PROCESSORS 1.
  list(PREPEND ARG_PROPERTIES PROCESSORS 2)
  if(ARG_QT_MAIN)
    list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  # A test named ALONE (EACH_TEST: every TEST and TEST_F of the sources) runs in a process of its
  # own as the test "<name>.<Suite.Test>": one that can skip, since CTest shows a skip (gtest's
  # "[  SKIPPED ]") only of a process that runs that one test, and ones that run side by side.
  if(ARG_EACH_TEST)
    foreach(source ${sources})
      file(STRINGS ${source} lines REGEX "^TEST(_F)?\\([A-Za-z0-9_]+, *[A-Za-z0-9_]+\\)")
      foreach(line ${lines})
        string(REGEX REPLACE "^TEST(_F)?\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\).*" "\\2.\\3" test "${line}")
        if(NOT test MATCHES "^Screenshots\\.")
          list(APPEND ARG_ALONE ${test})
        endif()
      endforeach()
    endforeach()
  endif()
  # A test named MOUNTS runs alone too, through tests/support/may-mount: one that mounts small
  # file systems, which an ordinary user may do in a user namespace of its own where the system
  # allows one (and where not, it skips).
  # The pictures for people to look at are drawn by scripts/screenshots, not by the tests.
  set(filter "-Screenshots.*")
  # Tests joined in SIDE_BY_SIDE run at once as the test "<name>.<group>", each in a process of its
  # own (tests/support/side-by-side): ones asleep most of their time, which then share a CTest
  # slot. CTest shows the group skipped when one skipped and none failed.
  foreach(group ${ARG_SIDE_BY_SIDE})
    string(REPLACE "+" ";" members ${group})
    list(REMOVE_ITEM ARG_ALONE ${members})
    list(JOIN members ":" joined)
    string(APPEND filter ":${joined}")
    add_test(NAME ${name}.${group}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/support/side-by-side $<TARGET_FILE:${name}> ${members})
    set_tests_properties(${name}.${group} PROPERTIES ENVIRONMENT "${env}"
      SKIP_REGULAR_EXPRESSION "side-by-side: skipped" ${ARG_PROPERTIES})
  endforeach()
  # The tests run alone or side by side and their environment, for running them again otherwise.
  string(REPLACE "+" ";" members "${ARG_SIDE_BY_SIDE}")
  set(${name}_EACH ${ARG_ALONE} ${members} PARENT_SCOPE)
  set(${name}_ENVIRONMENT "${env}" PARENT_SCOPE)
  foreach(test ${ARG_ALONE} ${ARG_MOUNTS})
    string(APPEND filter ":${test}")
    set(command ${name} --gtest_filter=${test})
    if(test IN_LIST ARG_MOUNTS)
      set(command ${PROJECT_SOURCE_DIR}/tests/support/may-mount $<TARGET_FILE:${name}> --gtest_filter=${test})
    endif()
    add_test(NAME ${name}.${test} COMMAND ${command})
    set_tests_properties(${name}.${test} PROPERTIES ENVIRONMENT "${env}"
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${ARG_PROPERTIES})
  endforeach()
  if(ARG_EACH_TEST)
    return()
  endif()
  # The rest runs as SHARDS processes (gtest's own sharding), each taking its share of the tests
  # in one go: a process per test spent most of the suite's time starting up.
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test ${name})
    if(ARG_SHARDS GREATER 1)
      set(test ${name}.${shard})
    endif()
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
      "${env};GTEST_FILTER=${filter};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}" ${ARG_PROPERTIES})
  endforeach()
endfunction()

# One executable per benchmark file, built into build/bench/.
function(rovuvozi_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPENDS})
  rovuvozi_warnings(${name})
endfunction()
