# The sandbox's login check: a registered and an unknown mobile should cost the same.
if(TARGET quill_sandbox)
  quill_bench(sandbox_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sandbox_bench.cpp DEPS quill::sandbox)
  target_include_directories(sandbox_bench PRIVATE ${CMAKE_SOURCE_DIR}/sandbox)
endif()
