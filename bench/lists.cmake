# Long lists laid out by constraints, as two screens build them from a server's reply: a merchant's set
# menus in rows, and the second-level classes in the picture grid. Run: build/release/bench/lists_bench
if(TARGET quill_merchant AND TARGET quill_catalogue)
  quill_bench(lists_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lists_bench.cpp
    DEPS quill::merchant quill::catalogue quill::ui_testing)
endif()
