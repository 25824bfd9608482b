kirn_add_benchmark(case_dashboard_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/case_dashboard_bench.cpp
  DEPS kirn_screens_case kirn_composition Qt6::Test)
target_include_directories(case_dashboard_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
