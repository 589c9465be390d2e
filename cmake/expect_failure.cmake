# Runs a command that must fail: passes only when it ends with a non-zero
# result (not a crash) and its output matches EXPECT.
#   cmake -DEXPECT=<regex> -P expect_failure.cmake -- <command> [args...]
include(${CMAKE_CURRENT_LIST_DIR}/script_args.cmake)
gk_script_args_after_dashes(command)
if(NOT command OR NOT DEFINED EXPECT)
  message(FATAL_ERROR "usage: cmake -DEXPECT=<regex> -P expect_failure.cmake -- <command> [args...]")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "expected a failure, got result '${rc}':\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "failed (${rc}) without the expected message '${EXPECT}':\n${out}${err}")
endif()
message(STATUS "failed as expected (${rc})")
