# The test build of the program and the synthetic edition's tools (see
# tests/README.md). Included from the tests block of the top CMakeLists.txt,
# after gk_test_support is defined; built only when the tests are.
#
# glimmerak_testbuild (file glimmerak-testbuild): the program's own sources
# plus testbuild_start.cpp, which installs the catalogue file named by
# GLIMMERAK_TEST_CATALOGUE before main runs. The shipped glimmerak links
# none of this.
set(GK_TESTBUILD_DIR ${CMAKE_SOURCE_DIR}/tests/support/testbuild)

add_library(gk_testbuild_catalogue STATIC ${GK_TESTBUILD_DIR}/test_catalogue_file.cpp)
target_include_directories(gk_testbuild_catalogue PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(gk_testbuild_catalogue PUBLIC gk_host)

get_target_property(GK_PROGRAM_SOURCES glimmerak SOURCES)
list(FILTER GK_PROGRAM_SOURCES EXCLUDE REGEX "^\\$<TARGET_OBJECTS:")
# The catalogue library's objects, not the library: it brings the layered
# libraries with it, which this program takes as objects (gk_link_program).
add_executable(glimmerak_testbuild ${GK_PROGRAM_SOURCES} ${GK_TESTBUILD_DIR}/testbuild_start.cpp
  $<TARGET_OBJECTS:gk_testbuild_catalogue>)
set_target_properties(glimmerak_testbuild PROPERTIES OUTPUT_NAME glimmerak-testbuild)
target_include_directories(glimmerak_testbuild PRIVATE ${CMAKE_SOURCE_DIR}/tests)
gk_link_program(glimmerak_testbuild)

target_link_libraries(gk_test_support PUBLIC gk_testbuild_catalogue)
add_dependencies(gk_test_support glimmerak_testbuild)

# Writes the synthetic edition for a person to look at
# (scripts/make-synthetic-edition.sh).
add_executable(make_synthetic_edition ${GK_TESTBUILD_DIR}/make_synthetic_edition.cpp)
set_target_properties(make_synthetic_edition PROPERTIES OUTPUT_NAME make-synthetic-edition)
target_link_libraries(make_synthetic_edition PRIVATE gk_test_support)
# The tool links the support library, so the test programs whose tests run
# it wait for it by name.
foreach(entry IN ITEMS test_support_tests_testbuild_testbuild_program_test
    test_support_tests_tk2_synthetic_edition_test test_support_tests_rqz_fmtowns_edition_test)
  if(DEFINED GK_TEST_PROGRAM_OF_${entry})
    add_dependencies(${GK_TEST_PROGRAM_OF_${entry}} make_synthetic_edition)
  endif()
endforeach()

if(GK_FUZZ)
  add_executable(fuzz_test_catalogue_file ${GK_TESTBUILD_DIR}/fuzz_test_catalogue_file.cpp)
  target_link_libraries(fuzz_test_catalogue_file PRIVATE gk_testbuild_catalogue)
  target_link_options(fuzz_test_catalogue_file PRIVATE -fsanitize=fuzzer)
endif()

# A stand-in that writes the program's receipts from a tiny scripted world,
# for the replay helper's own tests.
add_executable(replay_fixture_program ${GK_TESTBUILD_DIR}/replay_fixture_program.cpp)
add_dependencies(gk_test_support replay_fixture_program)

# The folders above reach the tests through one generated file
# (build_paths.h), not through compiler definitions: a test's compile command
# then names no folder of this checkout, and a compiler cache keyed relative
# to the checkout serves another clone of the same code.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/generated/build_paths.cpp CONTENT
"#include \"support/build_paths.h\"
namespace gktest {
const char *build_source_dir() { return \"${CMAKE_SOURCE_DIR}\"; }
const char *build_exe_path() { return \"$<TARGET_FILE:glimmerak>\"; }
const char *build_testbuild_exe_path() { return \"$<TARGET_FILE:glimmerak_testbuild>\"; }
const char *build_test_output_dir() { return \"${CMAKE_BINARY_DIR}/test-output\"; }
const char *build_make_synthetic_edition_exe_path() { return \"$<TARGET_FILE:make_synthetic_edition>\"; }
const char *build_replay_fixture_exe_path() { return \"$<TARGET_FILE:replay_fixture_program>\"; }
}  // namespace gktest
")
target_sources(gk_test_support PRIVATE ${CMAKE_BINARY_DIR}/generated/build_paths.cpp)
