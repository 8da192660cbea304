# The UI layer's lists: laying out and realising a screen-high table.
quill_bench(ui2_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui2_bench.cpp DEPS quill::ui)
