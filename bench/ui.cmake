# The UI layer: a full constraint layout pass of a screen, and the memory a plain view takes.
quill_bench(ui_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui_bench.cpp DEPS quill::ui)
