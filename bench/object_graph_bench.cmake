kirn_add_benchmark(object_graph_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/object_graph_bench.cpp DEPS kirn_orm)
