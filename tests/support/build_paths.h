// Where the build put the programs the tests run, and where the source tree
// is. They come from one generated file of the support library rather than
// from compiler definitions, so a test's compile command names no folder of
// this checkout and a compiler cache serves another clone of the same code.
// A program that defines one of the names itself (a benchmark) keeps its own.
#pragma once

namespace gktest {
const char *build_source_dir();
const char *build_exe_path();
const char *build_testbuild_exe_path();
const char *build_test_output_dir();
const char *build_make_synthetic_edition_exe_path();
const char *build_replay_fixture_exe_path();
}  // namespace gktest

#ifndef GK_SOURCE_DIR
#define GK_SOURCE_DIR (gktest::build_source_dir())
#endif
#ifndef GK_EXE_PATH
#define GK_EXE_PATH (gktest::build_exe_path())
#endif
#ifndef GK_TESTBUILD_EXE_PATH
#define GK_TESTBUILD_EXE_PATH (gktest::build_testbuild_exe_path())
#endif
#ifndef GK_TEST_OUTPUT_DIR
#define GK_TEST_OUTPUT_DIR (gktest::build_test_output_dir())
#endif
#ifndef GK_MAKE_SYNTHETIC_EDITION_EXE_PATH
#define GK_MAKE_SYNTHETIC_EDITION_EXE_PATH (gktest::build_make_synthetic_edition_exe_path())
#endif
#ifndef GK_REPLAY_FIXTURE_EXE_PATH
#define GK_REPLAY_FIXTURE_EXE_PATH (gktest::build_replay_fixture_exe_path())
#endif
