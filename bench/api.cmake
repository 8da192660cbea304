# Signing and form-encoding a request, the work every server call does on the main thread.
quill_bench(api_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/api_bench.cpp DEPS quill::signing quill::http)
