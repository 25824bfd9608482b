kirn_add_benchmark(generated_editor_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/generated_editor_bench.cpp
  DEPS kirn_screens_editors kirn_composition Qt6::Test)
target_include_directories(generated_editor_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
