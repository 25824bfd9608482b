pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
kirn_add_benchmark(rest_client_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rest_client_bench.cpp
  DEPS kirn_sync PkgConfig::HTTPLIB)
