kirn_add_benchmark(notes_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/notes_bench.cpp
  DEPS kirn_attachments kirn_composition Qt6::Test)
target_include_directories(notes_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
