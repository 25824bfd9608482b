kirn_add_benchmark(add_items_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/add_items_bench.cpp
  DEPS kirn_screens_inventory kirn_composition Qt6::Test)
target_include_directories(add_items_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(add_items_bench PRIVATE KIRN_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
