# Model mapping and the local store.
find_package(SQLite3 REQUIRED)
quill_bench(model_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/model_bench.cpp DEPS quill::model)
