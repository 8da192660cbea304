# The merchant page of a reply with a huge address and introduction, shown by the Qt host: from the
# reply to the frame painted. Run: build/release/bench/merchant_bench
if(TARGET quill_host AND TARGET quill_merchant)
  quill_bench(merchant_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/merchant_bench.cpp
    DEPS quill::host quill::merchant)
endif()
