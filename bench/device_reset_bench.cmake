kirn_add_benchmark(device_reset_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/device_reset_bench.cpp DEPS kirn_screens_case)
target_include_directories(device_reset_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tests/screens/case)
