kirn_add_benchmark(proposal_screen_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/proposal_screen_bench.cpp
  DEPS kirn_screens_proposal kirn_composition Qt6::Test)
target_include_directories(proposal_screen_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
