kirn_add_benchmark(store_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp DEPS kirn_model)
