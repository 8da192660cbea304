# Runs the demo program once and checks its exit status and output:
#   cmake -DPROGRAM=... -DARGS="--automate;FILE" -DSTATUS=N -DOUTPUT=REGEX [-DFILE=PATH] -P check_automate.cmake
# FILE, when given, must exist afterwards (and is removed before the run).
if(FILE)
  file(REMOVE ${FILE})
endif()
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}")
endif()
if(OUTPUT AND NOT out MATCHES "${OUTPUT}")
  message(FATAL_ERROR "the output does not match: ${OUTPUT}")
endif()
if(FILE AND NOT EXISTS ${FILE})
  message(FATAL_ERROR "${FILE} was not written")
endif()
