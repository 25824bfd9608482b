kirn_add_benchmark(recommendations_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/recommendations_bench.cpp
  DEPS kirn_screens_editors kirn_composition)
target_include_directories(recommendations_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
