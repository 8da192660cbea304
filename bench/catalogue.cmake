# The home tab: launch to the home tab painted with every section filled from a sandbox on loopback, and
# peak memory, against a bare Qt window, all offscreen; then the time to paint one frame of the filled
# tab. A small program of its own (each start is a fresh process), not Google Benchmark.
# Run: build/release/bench/home_bench
if(TARGET quill_app AND TARGET quill_host AND TARGET quillmax-sandbox)
  add_executable(home_bench ${CMAKE_CURRENT_SOURCE_DIR}/home_bench.cpp)
  target_link_libraries(home_bench PRIVATE quill::app quill::host quill::catalogue)
  target_compile_definitions(home_bench PRIVATE QUILL_SANDBOX_PROGRAM="$<TARGET_FILE:quillmax-sandbox>")
  add_dependencies(home_bench quillmax-sandbox)
  quill_target_options(home_bench)
endif()
