# The client: cold start to the home tab's first painted frame and peak memory, against a bare Qt
# window, both offscreen. A small program of its own (each start is a fresh process), not Google
# Benchmark. Run: build/release/bench/app_bench
if(TARGET quill_app AND TARGET quill_host)
  add_executable(app_bench ${CMAKE_CURRENT_SOURCE_DIR}/app_bench.cpp)
  target_link_libraries(app_bench PRIVATE quill::app quill::host)
  quill_target_options(app_bench)
endif()
