pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
kirn_add_benchmark(report_server_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_server_bench.cpp
  DEPS kirn_webservices PkgConfig::HTTPLIB)
target_include_directories(report_server_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
