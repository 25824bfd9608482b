kirn_add_benchmark(inventory_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/inventory_bench.cpp
  DEPS kirn_screens_inventory kirn_composition Qt6::Test)
target_include_directories(inventory_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
