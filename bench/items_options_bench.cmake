kirn_add_benchmark(items_options_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/items_options_bench.cpp DEPS kirn_proposal)
