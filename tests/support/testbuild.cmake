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
target_include_directories(gk_testbuild_catalogue PUBLIC ${GK_TESTBUILD_DIR})
target_link_libraries(gk_testbuild_catalogue PUBLIC gk_host)

get_target_property(GK_PROGRAM_SOURCES glimmerak SOURCES)
add_executable(glimmerak_testbuild ${GK_PROGRAM_SOURCES} ${GK_TESTBUILD_DIR}/testbuild_start.cpp)
set_target_properties(glimmerak_testbuild PROPERTIES OUTPUT_NAME glimmerak-testbuild)
target_link_libraries(glimmerak_testbuild PRIVATE gk_testbuild_catalogue gk_host)

target_link_libraries(gk_test_support PUBLIC gk_testbuild_catalogue)
target_compile_definitions(gk_test_support PUBLIC
  GK_TESTBUILD_EXE_PATH="$<TARGET_FILE:glimmerak_testbuild>"
  GK_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
add_dependencies(gk_test_support glimmerak_testbuild)

# Writes the synthetic edition for a person to look at
# (scripts/make-synthetic-edition.sh).
add_executable(make_synthetic_edition ${GK_TESTBUILD_DIR}/make_synthetic_edition.cpp)
set_target_properties(make_synthetic_edition PROPERTIES OUTPUT_NAME make-synthetic-edition)
target_link_libraries(make_synthetic_edition PRIVATE gk_test_support)
target_compile_definitions(gk_test_support PUBLIC
  GK_MAKE_SYNTHETIC_EDITION_EXE_PATH="$<TARGET_FILE:make_synthetic_edition>")
# The tool links the support library, so the one test that runs it waits
# for it by name.
if(TARGET test_support_tests_testbuild_testbuild_program_test)
  add_dependencies(test_support_tests_testbuild_testbuild_program_test make_synthetic_edition)
endif()
if(TARGET test_support_tests_tk2_synthetic_edition_test)
  add_dependencies(test_support_tests_tk2_synthetic_edition_test make_synthetic_edition)
endif()

if(GK_FUZZ)
  add_executable(fuzz_test_catalogue_file ${GK_TESTBUILD_DIR}/fuzz_test_catalogue_file.cpp)
  target_link_libraries(fuzz_test_catalogue_file PRIVATE gk_testbuild_catalogue)
  target_link_options(fuzz_test_catalogue_file PRIVATE -fsanitize=fuzzer)
endif()

# A stand-in that writes the program's receipts from a tiny scripted world,
# for the replay helper's own tests.
add_executable(replay_fixture_program ${GK_TESTBUILD_DIR}/replay_fixture_program.cpp)
target_compile_definitions(gk_test_support PUBLIC
  GK_REPLAY_FIXTURE_EXE_PATH="$<TARGET_FILE:replay_fixture_program>")
add_dependencies(gk_test_support replay_fixture_program)
