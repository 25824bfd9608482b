kirn_add_benchmark(home_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/home_bench.cpp
  DEPS kirn_screens_case kirn_composition Qt6::Test)
target_include_directories(home_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
