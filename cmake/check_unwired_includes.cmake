# Fails when a file outside title C's unwired folder (its sources, headers,
# tests, their own support files under tests/support/tk2_unwired_*, fuzz
# targets and benchmarks) includes one of its headers: those routines have
# no live caller, and the runtime's candidate forwarders are the one door to
# them.
#   cmake -DROOT=<folder holding src/, include/ and tests/> -P check_unwired_includes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
file(GLOB_RECURSE files ${ROOT}/src/*.cpp ${ROOT}/src/*.c ${ROOT}/src/*.h ${ROOT}/include/*.h
     ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h)
set(found "")
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel ${ROOT} ${f})
  if(rel MATCHES "^(src|include|tests)/tk2/unwired/" OR rel MATCHES "^tests/support/tk2_unwired_" OR
     rel STREQUAL "src/tk2/runtime/tk2_v1_runtime_candidate.cpp")
    continue()
  endif()
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](.*/)?tk2_unwired_[A-Za-z0-9_]*\\.h[\">]")
  foreach(line IN LISTS lines)
    string(APPEND found "  ${rel}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "unwired headers included outside their folder:\n${found}")
endif()
message(STATUS "unwired headers stay in their folder")
