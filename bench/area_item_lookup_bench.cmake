kirn_add_benchmark(area_item_lookup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/area_item_lookup_bench.cpp DEPS kirn_app)
