kirn_add_benchmark(object_hash_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/object_hash_bench.cpp DEPS kirn_model)
