# Shared settings for the project's own targets.

function(quill_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC 12 (Debian 12's compiler) warns falsely with -Wrestrict inside its own std::string code, inlined
  # where optimised code adds a literal to a temporary string ("s" + std::to_string(n)): GCC bugs 105329
  # and 105651. The warning points into the library and names no fault of ours, so it is off for that
  # compiler's optimised builds only (a Debug build inlines nothing and never shows it).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
  endif()
  if(QUILL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(QUILL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# quill_library(NAME SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
# A library target quill_NAME with alias quill::NAME; headers are included as "NAME/file.h" from src/.
function(quill_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(quill_${name} STATIC ${ARG_SOURCES})
  add_library(quill::${name} ALIAS quill_${name})
  target_include_directories(quill_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(quill_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  quill_target_options(quill_${name})
endfunction()

# quill_test(NAME SOURCES ... DEPS ...): one GoogleTest binary, registered with CTest.
function(quill_test name)
  if(NOT QUILL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  quill_target_options(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUILLMAX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# quill_e2e(NAME name SCRIPT file [SHOTS name...] [SENT spec...] [SENT_ONCE spec...] [NOT_SENT spec...]
#           [ORDERS spec...] [FAULTS json...] [TIMEOUT seconds])
# An end-to-end test e2e_NAME: the automation script run by the real program offscreen against a real
# sandbox on a free port with a fresh data folder and home (src/app/e2e.cpp), with each of FAULTS
# injected first (the JSON of the sandbox's fault control). It passes when the program exits 0, each
# shot NAME.png was written (to build/.../e2e-shots/NAME/) and the sandbox's request log holds each SENT
# spec, exactly one request of each SENT_ONCE spec and none of each NOT_SENT spec: "PATH" or
# "PATH?field=value&...", a request whose path ends with PATH and whose fields include those values; and the sandbox's orders and top-ups
# match each ORDERS spec: "N" or "N:name=value&...", exactly N of them with those values (names as
# GET /__sandbox/orders gives them).
function(quill_e2e)
  if(NOT QUILL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NAME;SCRIPT;TIMEOUT" "SHOTS;SENT;SENT_ONCE;NOT_SENT;ORDERS;FAULTS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  set(args --client $<TARGET_FILE:quillmax> --script ${ARG_SCRIPT}
    --shots ${CMAKE_BINARY_DIR}/e2e-shots/${ARG_NAME} --timeout ${ARG_TIMEOUT})
  # Each list argument becomes one runner flag per value.
  foreach(kind SHOTS:--shot SENT:--sent SENT_ONCE:--sent-once NOT_SENT:--not-sent ORDERS:--orders FAULTS:--fault)
    string(REPLACE ":" ";" kind ${kind})
    list(GET kind 0 key)
    list(GET kind 1 flag)
    foreach(value IN LISTS ARG_${key})
      list(APPEND args ${flag} ${value})
    endforeach()
  endforeach()
  # The runner's own limit (TIMEOUT, scaled by QUILL_TEST_WAIT_SCALE as every wait of the tests is)
  # ends a client that hangs; CTest's --timeout, which scripts/test scales too, is the outer bound.
  add_test(NAME e2e_${ARG_NAME} COMMAND $<TARGET_FILE:quillmax-e2e> ${args})
endfunction()
