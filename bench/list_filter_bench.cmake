kirn_add_benchmark(list_filter_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/list_filter_bench.cpp DEPS kirn_components)
target_include_directories(list_filter_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
