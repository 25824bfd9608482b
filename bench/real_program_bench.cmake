if(TARGET kirn_load_store AND TARGET kirn_load_seed AND TARGET kirn-test-server AND TARGET kirn
   AND TARGET kirn-screen-grabber)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  kirn_add_benchmark(real_program_bench
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/real_program_bench.cpp
      ${PROJECT_SOURCE_DIR}/tests/sync/test_server_process.cpp
      ${PROJECT_SOURCE_DIR}/tests/e2e/x_display_driver.cpp
    DEPS kirn_load_store kirn_load_seed kirn_test_fixtures Qt6::Gui PkgConfig::HTTPLIB)
  target_include_directories(real_program_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/e2e)
  target_compile_definitions(real_program_bench PRIVATE
    KIRN_TEST_SERVER_PROGRAM="$<TARGET_FILE:kirn-test-server>"
    KIRN_TEST_SERVER_SEED="${PROJECT_SOURCE_DIR}/tests/server/seed"
    KIRN_EXECUTABLE="$<TARGET_FILE:kirn>"
    KIRN_SCREEN_GRABBER="$<TARGET_FILE:kirn-screen-grabber>")
  add_dependencies(real_program_bench kirn-test-server kirn kirn-screen-grabber)
endif()
