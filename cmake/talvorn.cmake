# Helpers shared by the folders' CMakeLists.

# talvorn_sources(<out> <dir> <recurse> <patterns>...)
# The files of a folder that match the patterns; with <recurse> true, of its
# sub-folders too.
function(talvorn_sources out dir recurse)
  set(globs "")
  foreach(pattern ${ARGN})
    list(APPEND globs "${dir}/${pattern}")
  endforeach()
  if(recurse)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${globs})
  else()
    file(GLOB found CONFIGURE_DEPENDS ${globs})
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# talvorn_library(<name> [DIR <dir>] [RECURSE] [DEPS <targets>...])
# One static library from the .cpp files of a folder (with RECURSE, of its
# sub-folders too; otherwise not).
# A folder without sources yet gets an empty library, so that the link lines
# stay the same while the subsystems are built up.
function(talvorn_library name)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  talvorn_sources(sources "${ARG_DIR}" "${ARG_RECURSE}" "*.cpp" "*.c")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${empty}" "// no sources yet\n")
    set(sources "${empty}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# talvorn_tests(<name> DIR <dir> [RECURSE] LIBS <targets>...)
# One GoogleTest executable from the .cpp files of a test folder (with
# RECURSE, of its sub-folders too), registered with CTest. Every test runs
# headless and non-interactive.
function(talvorn_tests name)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "LIBS" ${ARGN})
  talvorn_sources(sources "${ARG_DIR}" "${ARG_RECURSE}" "*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} talvorn_testlib GTest::gmock GTest::gtest_main)
  add_dependencies(${name} demo_data)
  if(TARGET talvorn)
    add_dependencies(${name} talvorn)
  endif()
  talvorn_executable_defaults(${name})
  # The program tests of the running game (suites named *Program) carry the
  # label "program": the test run gives them, and only them, a second try.
  gtest_discover_tests(${name} TEST_FILTER "-*Program.*" DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  gtest_discover_tests(${name} TEST_FILTER "*Program.*" PROPERTIES LABELS program DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 60)
endfunction()

# Executables of a sanitized build carry the sanitizers' default options, so
# that a test run and the game started by hand report alike.
function(talvorn_executable_defaults name)
  if(TALVORN_SANITIZE)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp")
  endif()
endfunction()

# The fuzz build compiles the named sources of the calling folder without
# comparison tracing: for files whose compares test nothing that stands in
# an input as bytes, the tracing costs CPU and guides nothing. Their edges
# stay counted. Each caller says why its files qualify.
function(talvorn_untraced_compares)
  if(TALVORN_FUZZ)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "-fno-sanitize-coverage=trace-cmp")
  endif()
endfunction()
