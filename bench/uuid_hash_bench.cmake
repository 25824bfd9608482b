kirn_add_benchmark(uuid_hash_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/uuid_hash_bench.cpp DEPS Qt6::Core)
target_include_directories(uuid_hash_bench PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
