# Runs the leak check program (src/base/testing/leak_check.cpp) under LeakSanitizer with
# scripts/lsan.supp and checks that the suppressions hide the outside library's leak and not ours:
#   cmake -DPROGRAM=... -DSUPPRESSIONS=.../lsan.supp -P check_leak_suppressions.cmake
set(ENV{ASAN_OPTIONS} "detect_leaks=1")
set(ENV{LSAN_OPTIONS} "suppressions=${SUPPRESSIONS}")
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "no leak was reported: the project's own leak must be")
endif()
if(NOT err MATCHES "leakOwnBlock")
  message(FATAL_ERROR "the project's own leak (leakOwnBlock) is not reported")
endif()
if(err MATCHES "FcPatternCreate")
  message(FATAL_ERROR "fontconfig's leak is reported: scripts/lsan.supp does not suppress it")
endif()
