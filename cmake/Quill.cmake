# Shared settings for the project's own targets.

function(quill_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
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
