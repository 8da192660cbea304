# The Qt host: cold start to the first painted frame and peak memory, the demo application against a bare
# Qt window, both offscreen. A small program of its own (each start is a fresh process), not Google
# Benchmark. Run: build/release/bench/host_bench
if(TARGET quill_host)
  add_executable(host_bench ${CMAKE_CURRENT_SOURCE_DIR}/host_bench.cpp)
  target_link_libraries(host_bench PRIVATE quill::host quill::host_demo)
  quill_target_options(host_bench)
endif()
