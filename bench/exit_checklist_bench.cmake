kirn_add_benchmark(exit_checklist_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_checklist_bench.cpp
  DEPS kirn_screens_editors kirn_composition Qt6::Test)
target_include_directories(exit_checklist_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
