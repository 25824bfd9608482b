kirn_add_benchmark(save_anchor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_anchor_bench.cpp DEPS kirn_app)
