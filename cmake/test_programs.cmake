# The test programs: one per folder below tests/ (the folder's own files, not
# its subfolders), named from the folder's path: tests/tk2/runtime/*.cpp ->
# test_tk2_runtime. Linking dominated the test build when every file was a
# program of its own; a file still gets a CTest entry of its own, named from
# its path as before (tests/tk2/runtime/x_test.cpp ->
# test_tk2_runtime_x_test), which runs the folder's program on exactly that
# file's tests, in a process of its own. CI's sanitizer build runs a few
# files of a folder per entry instead (test_tk2_runtime_part3_of_5), each
# file's tests selected all the same; test_programs.txt says which entry runs
# which file.
#
# Included from the tests block of the top CMakeLists.txt, which has found
# Python.

include(${CMAKE_CURRENT_LIST_DIR}/test_suites.cmake)

# A test file costs far more to start compiling than to compile: the
# compiler's own start, the framework's precompiled header and the project's
# headers come again for every file. With GK_TEST_UNITY (CI's sanitizer
# build) a program's files are compiled a few at a time, each few as one
# source; cmake/group_units.py keeps apart the files one of which
# declares, at namespace scope, a name the other uses, or leaves a macro or
# a using-directive behind, so a file's code means in its group what it means
# alone. Configure without it to build a file alone.
option(GK_TEST_UNITY "Compile the files of a test program in groups that share no file-scope name" OFF)

# The g++ warning check compiles every test file, so that a file only one
# compiler accepts fails CI, but links and runs only the end-to-end programs
# (the plain lane, scripts/test.sh). With GK_TEST_FILES_CHECK_ONLY the files
# of every other program become slim LTO objects: the compile gives every
# diagnostic it gives without it (an unoptimised compile warns from the
# front end and the early passes, both run), and no machine code, which
# was over a quarter of the test files' compile. Those programs then
# cannot be linked.
option(GK_TEST_FILES_CHECK_ONLY "Compile the files of the test programs but the end-to-end ones to slim LTO objects (g++): every diagnostic, no machine code, not linkable" OFF)
if(GK_TEST_FILES_CHECK_ONLY AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "GK_TEST_FILES_CHECK_ONLY is for the g++ warning check")
endif()

file(GLOB_RECURSE GK_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
list(FILTER GK_TEST_SOURCES EXCLUDE REGEX "/tests/support/")
list(SORT GK_TEST_SOURCES)

# Where CI plays each end-to-end file (tests/e2e/, one entry a file): the
# files named here run in the sanitizer build (label sanitizer_lane), every
# other one in the plain build beside it (label plain_lane; the g++ build,
# unsanitized and optimised, see scripts/test.sh). Named here is each
# title's whole-game road through the program in a real window, which takes
# the host, the game view, the frame and the title's runtime through more
# of their paths together than any unit test: the sanitizers check the
# memory of those paths once per title, while the readers and rules keep
# their own tests in the sanitizer build. A new case in a file runs where
# its file runs; a new file in tests/e2e/ runs in the plain build unless
# its name is added here. The names are the files' base names.
set(GK_E2E_SANITIZED
  tk1_play_test
  rqz_play_test
  tk2_whole_game_test
  veskar_road_test
  zorva_window_test)

# Group the files into programs. A file that replaces the global allocation
# functions (to count a frame's allocations) keeps a program of its own: in a
# shared program the replacement would take over every other file's tests.
set(GK_TEST_PROGRAMS)
foreach(src IN LISTS GK_TEST_SOURCES)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${src})
  string(REGEX REPLACE "\\.cpp$" "" rel ${rel})
  string(REPLACE "/" "_" entry test_${rel})
  get_filename_component(dir ${src} DIRECTORY)
  file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR}/tests ${dir})
  if(dir STREQUAL "")
    set(program test_toplevel)
  else()
    string(REPLACE "/" "_" program test_${dir})
  endif()
  file(STRINGS ${src} replaces_new REGEX "^void[ \t]*\\*[ \t]*operator[ \t]+new[ \t]*\\(")
  if(replaces_new)
    set(program ${entry})
  endif()
  if(NOT program IN_LIST GK_TEST_PROGRAMS)
    list(APPEND GK_TEST_PROGRAMS ${program})
    set(GK_TEST_FILES_OF_${program})
  endif()
  list(APPEND GK_TEST_FILES_OF_${program} ${src})
  set(GK_TEST_ENTRY_OF_${src} ${entry})
  set(GK_TEST_PROGRAM_OF_${entry} ${program})
endforeach()

# test_programs.txt: each test file with its program and its CTest entry, for
# the check that no two files of one program define a helper of one name, and
# for scripts that build the program of a given entry.
set(GK_TEST_MANIFEST "")
set(test_env "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
# A time limit is only the net that ends a program that hangs, never a verdict
# on a slow one: it lies far beyond what any program takes on a loaded machine
# (a suite run at load average 20 spent about 500 s in the end-to-end
# program, over half of a former 900 s limit) and still inside CI's own limit.
set(timeout 2400)
foreach(program IN LISTS GK_TEST_PROGRAMS)
  if(TARGET ${program})
    message(FATAL_ERROR "test program ${program} (from ${GK_TEST_FILES_OF_${program}}) has the name of another target")
  endif()
  add_executable(${program} ${GK_TEST_FILES_OF_${program}})
  target_link_libraries(${program} PRIVATE gk_test_support)
  target_compile_options(${program} PRIVATE ${GK_TEST_FILE_OPTIONS})
  target_precompile_headers(${program} REUSE_FROM gk_test_pch)

  # Unity groups (GK_TEST_UNITY, above; gk_unity_groups in the top
  # CMakeLists.txt), made for every program when the first one comes. A file
  # that clashes with every group is compiled alone, as is a program of one
  # file (one that replaces operator new, say).
  if(GK_TEST_UNITY AND NOT unity_test_groups_made)
    set(unity_test_groups_made ON)
    set(unity_args)
    foreach(other IN LISTS GK_TEST_PROGRAMS)
      list(APPEND unity_args -- ${GK_TEST_FILES_OF_${other}})
    endforeach()
    gk_unity_groups("test files" g ${unity_args})
  endif()
  if(GK_TEST_UNITY)
    set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()

  add_dependencies(${program} glimmerak)
  if(GK_TEST_FILES_CHECK_ONLY AND NOT program MATCHES "^test_e2e(_|$)")
    target_compile_options(${program} PRIVATE -flto -fno-fat-lto-objects)
  endif()

  # The end-to-end tests (tests/e2e/) play through the program in a real
  # window under Xvfb: their own label, and one of each file's own
  # (e2e_rqz_play for tests/e2e/rqz_play_test.cpp), to run one road alone.
  set(program_labels)
  if(program MATCHES "^test_e2e(_|$)")
    set(program_labels LABELS e2e)
  endif()

  gk_test_program_filters("${GK_TEST_FILES_OF_${program}}" ${program})
  # A sanitized process start costs more than most test cases themselves
  # (and a listing run for discovery as much again), so in CI each file runs
  # once, in a process of its own, as when it was a program of its own; or
  # several files of the folder run in one process (GK_CTEST_FILES_PER_ENTRY),
  # which saves the start of all but one. An end-to-end file plays through
  # the program for half a minute or more: it keeps an entry of its own, which
  # also keeps its label. A pattern of the filter that matches no test fails
  # the entry (see tests/support/test_main.cpp), so a file's stale filter
  # still shows in a shared entry.
  set(per_entry 1)
  if(NOT program_labels AND GK_CTEST_FILES_PER_ENTRY GREATER 1)
    set(per_entry ${GK_CTEST_FILES_PER_ENTRY})
  endif()
  list(LENGTH GK_TEST_FILES_OF_${program} file_count)
  math(EXPR part_count "(${file_count} + ${per_entry} - 1) / ${per_entry}")
  set(part 0)
  set(left ${file_count})
  set(group_files)
  set(group_filter)
  foreach(src IN LISTS GK_TEST_FILES_OF_${program})
    set(filter "${GK_TEST_FILTER_OF_${src}}")
    if(filter STREQUAL "")
      message(FATAL_ERROR "${src} defines no test (no TEST, TEST_F or instantiation found)")
    endif()
    list(APPEND group_files ${src})
    list(APPEND group_filter "${filter}")
    list(LENGTH group_files in_group)
    math(EXPR left "${left} - 1")
    if(in_group LESS per_entry AND left GREATER 0)
      continue()
    endif()
    math(EXPR part "${part} + 1")
    if(in_group EQUAL 1)
      set(entry ${GK_TEST_ENTRY_OF_${src}})
    else()
      set(entry ${program}_part${part}_of_${part_count})
    endif()
    foreach(f IN LISTS group_files)
      string(APPEND GK_TEST_MANIFEST "${program}\t${entry}\t${f}\n")
    endforeach()
    list(JOIN group_filter ":" filter)
    set(group_files)
    set(group_filter)
    if(NOT GK_CTEST_PER_PROGRAM)
      continue()
    endif()
    set(labels)
    if(program_labels)
      string(REGEX REPLACE "^test_(.*)_test$" "\\1" own_label ${entry})
      get_filename_component(base ${src} NAME_WE)
      if(base IN_LIST GK_E2E_SANITIZED)
        set(lane sanitizer_lane)
        list(APPEND GK_E2E_SANITIZED_FOUND ${base})
      else()
        set(lane plain_lane)
      endif()
      set(labels LABELS "e2e\\;${lane}\\;${own_label}")
    endif()
    add_test(NAME ${entry} COMMAND ${program} --gtest_brief=1 --gtest_filter=${filter})
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${test_env}" TIMEOUT ${timeout} ${labels})
  endforeach()

  if(NOT GK_CTEST_PER_PROGRAM)
    # One CTest test per test case, listed once per program.
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 600
      PROPERTIES ENVIRONMENT "${test_env}" TIMEOUT ${timeout} ${program_labels})
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/test_programs.txt "${GK_TEST_MANIFEST}")
# A file renamed or removed must not leave its title without its road in
# the sanitizer build unnoticed.
if(GK_CTEST_PER_PROGRAM)
  foreach(base IN LISTS GK_E2E_SANITIZED)
    if(NOT base IN_LIST GK_E2E_SANITIZED_FOUND)
      message(FATAL_ERROR "GK_E2E_SANITIZED (cmake/test_programs.cmake) names ${base}, which is no file of tests/e2e/")
    endif()
  endforeach()
endif()
