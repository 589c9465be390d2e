# What a test file registers its tests under, read at configure time (the
# folders are globbed again at every build, and a changed file configures
# again). Included by test_programs.cmake; as a script it checks and prints
# the given files as if they were one program:
#   cmake -P test_suites.cmake -- a_test.cpp b_test.cpp
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The gtest filter that selects exactly the tests of one file. Sets
# <out_filter> and, in <out_keys>, the names the file registers tests under
# (suites, and prefix/suite of the instantiations), which no other file of
# its program may use.
function(gk_test_file_filter src out_filter out_keys)
  file(READ ${src} text)
  set(text "\n${text}")
  set(ws "[ \t\r\n]*")
  set(id "[A-Za-z_][A-Za-z0-9_]*")
  set(patterns)
  set(keys)
  string(REGEX MATCHALL "\n[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|GTEST_TEST)\\(${ws}${id}" found "${text}")
  foreach(m IN LISTS found)
    string(REGEX REPLACE "^\n[ \t]*([A-Z_]+)\\(${ws}(${id})$" "\\1;\\2" parts "${m}")
    list(GET parts 0 macro)
    list(GET parts 1 suite)
    list(APPEND keys ${suite})
    # A parameterised suite's tests are named after its instantiation.
    if(macro STREQUAL "TEST" OR macro STREQUAL "TEST_F" OR macro STREQUAL "GTEST_TEST")
      list(APPEND patterns "${suite}.*")
    elseif(macro STREQUAL "TYPED_TEST")
      list(APPEND patterns "${suite}/*")
    endif()
  endforeach()
  string(REGEX MATCHALL "\n[ \t]*INSTANTIATE_(TEST|TYPED_TEST)_(SUITE|CASE)_P\\(${ws}[A-Za-z0-9_]*${ws},${ws}${id}" found "${text}")
  foreach(m IN LISTS found)
    string(REGEX REPLACE "^\n[ \t]*INSTANTIATE_([A-Z_]+)_(SUITE|CASE)_P\\(${ws}([A-Za-z0-9_]*)${ws},${ws}(${id})$"
      "\\1;\\3;\\4" parts "${m}")
    list(GET parts 0 kind)
    list(GET parts 1 prefix)
    list(GET parts 2 suite)
    if(prefix STREQUAL "")
      set(name ${suite})
    else()
      set(name ${prefix}/${suite})
    endif()
    list(APPEND keys ${name})
    if(kind STREQUAL "TEST")
      list(APPEND patterns "${name}.*")
    else()
      list(APPEND patterns "${name}/*")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES patterns)
  list(REMOVE_DUPLICATES keys)
  list(JOIN patterns ":" filter)
  set(${out_filter} "${filter}" PARENT_SCOPE)
  set(${out_keys} "${keys}" PARENT_SCOPE)
endfunction()

# The filters of the files of one program, each file read once: sets
# GK_TEST_FILTER_OF_<file> for each. Two files of one program that register
# tests under one name would each run the other's tests too, their entries'
# filters could not tell them apart: that stops the configuration, naming
# both files.
function(gk_test_program_filters files program)
  foreach(src IN LISTS files)
    gk_test_file_filter(${src} filter keys)
    foreach(key IN LISTS keys)
      if(DEFINED owner_of_${key})
        message(FATAL_ERROR "test suite ${key} is defined both in ${owner_of_${key}} and in ${src}, "
          "which share the program ${program}: rename the suite in one of them")
      endif()
      set(owner_of_${key} ${src})
    endforeach()
    set(GK_TEST_FILTER_OF_${src} "${filter}" PARENT_SCOPE)
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  include(${CMAKE_CURRENT_LIST_DIR}/script_args.cmake)
  gk_script_args_after_dashes(files)
  gk_test_program_filters("${files}" "(the given files)")
  foreach(src IN LISTS files)
    get_filename_component(name ${src} NAME)
    message("${name}: ${GK_TEST_FILTER_OF_${src}}")
  endforeach()
endif()
