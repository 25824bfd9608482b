# The test server's routes: built here too when the tests are not.
if(NOT TARGET kirn_test_server_routes)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/server ${CMAKE_BINARY_DIR}/bench/test_server)
endif()
kirn_add_benchmark(sync_log_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync_log_bench.cpp
  DEPS kirn_screens_case kirn_composition kirn_test_server_routes)
target_include_directories(sync_log_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(sync_log_bench PRIVATE KIRN_TEST_SERVER_SEED="${PROJECT_SOURCE_DIR}/tests/server/seed")
